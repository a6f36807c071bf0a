// How a request and its answer travel between a later instance and the first instance.
// Windows: thread messages. The request is the message registered under the instance name,
// posted to the listener thread with the sender's thread id as its first parameter; the
// reply is the same message posted back with the answer (sign-widened) as its first
// parameter; the acknowledgement is the message registered under the instance name
// followed by "_upr_ack", and the word that the request was passed on (below) the one
// followed by "_upr_pass". Linux: one connection per request over a local socket, the same
// fields as fixed frames (see request_channel_posix.cpp).
//
// A first instance that hands its start over to the paired launcher gives up its role and
// passes the requests it has taken but not served on: their senders start the paired
// launcher themselves, which is where the application runs.
//
// The acknowledgement tells the sender that the listener has copied the argument area, so
// that the next later instance may write it.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zev {

// The names of the objects of one instance name.
struct InstanceObjectNames {
  std::u16string block;              // the shared block
  std::u16string ready_event;        // Windows: set just before main
  std::u16string writer_mutex;       // held by a later instance from writing the area until its request is acknowledged
  std::u16string request_message;    // Windows: the registered request message
  std::u16string ack_message;        // Windows: the registered acknowledgement message
  std::u16string passed_on_message;  // Windows: the registered message that a request was passed on
  std::u16string socket;             // Linux: the listener's abstract socket name
};

// Windows: the instance name itself, and the name followed by "_upr_evt", "_upr_mtx",
// "_upr_ack", "_upr_pass". Linux: PosixObjectBase of the instance name for the shared memory objects,
// the same without its '/' for the socket, with the same suffixes.
InstanceObjectNames ObjectNamesFor(std::u16string_view instance_name);

// One request the listener took: answered at most once by the worker that serves it.
class ForwardedRequest {
 public:
  ForwardedRequest();
  ~ForwardedRequest();  // an unanswered request stays unanswered (see Answer)
  ForwardedRequest(ForwardedRequest&&) noexcept;
  ForwardedRequest& operator=(ForwardedRequest&&) noexcept;

  uint32_t SenderThread() const;

  // Tells the sender its arguments were copied.
  void Acknowledge();

  // Sends the answer. A request that is never answered leaves its sender waiting until
  // the first instance ends (Linux: its connection is kept for the exit code, which the
  // first instance sends to every unanswered sender as it ends).
  void Answer(int32_t value);

  // Instead of an answer: tells the sender that this first instance has handed its start
  // over to the paired launcher and will not serve the request. At most once, and never
  // after Answer.
  void PassOn();

  struct State;
  explicit ForwardedRequest(std::unique_ptr<State> state);

 private:
  std::unique_ptr<State> state_;
};

enum class ListenResult {
  kListening,
  kNameTaken,  // Linux: the socket's name is bound already (by a listener of another user, perhaps)
  kFailed,
};

// The first instance's end of the channel.
class RequestListener {
 public:
  RequestListener();
  ~RequestListener();
  RequestListener(const RequestListener&) = delete;
  RequestListener& operator=(const RequestListener&) = delete;

  // Windows: registers the request and acknowledgement messages. Linux: binds the socket
  // and picks a request id.
  ListenResult Open(const InstanceObjectNames& names);
  uint32_t RequestId() const;

  // On the listener thread, before its id is published: Windows gives the thread its
  // message queue, so that no request can be posted before there is a queue to take it.
  void PrepareThread();

  // On the listener thread: waits for the next request. Requests that are not well formed
  // (another message id, sender thread 0, Linux: another user or a broken frame) are
  // dropped here without an answer. Nothing once Stop was called.
  std::optional<ForwardedRequest> Next();

  // Any thread: makes Next return nothing on the listener thread `listener_thread`.
  // Windows posts the quit message, which can fail while the thread is still starting:
  // the caller repeats until the thread has ended.
  void Stop(uint32_t listener_thread);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

enum class SendResult {
  kAccepted,     // the listener copied the arguments (or the first instance ended meanwhile)
  kUnreachable,  // no listener could take the request yet; worth another try
  kRefused,      // the block names something that will not take it
  kForeign,      // Linux: the socket under the name is another user's; nothing was sent to it
};

// A later instance's end of the channel.
class RequestSender {
 public:
  RequestSender();
  ~RequestSender();
  RequestSender(const RequestSender&) = delete;
  RequestSender& operator=(const RequestSender&) = delete;

  // Windows: gives this thread its message queue (replies go there) and registers the
  // messages. False when that fails.
  bool Open(const InstanceObjectNames& names);

  // One attempt to hand the request to the listener the block's head names, waiting up
  // to `ack_timeout` for the acknowledgement (Windows: only while the listener thread
  // lives; one that ends without acknowledging is unreachable).
  SendResult TrySend(uint32_t listener_thread, uint32_t request_id, uint32_t first_process,
                     std::chrono::milliseconds ack_timeout);

  // After kAccepted: waits for the answer, or for the end of the first instance.
  //   Windows: 0 when the first instance's process cannot be opened; its exit code when it
  //   ends first (also 259), -1 when that code cannot be read.
  //   Linux: the exit code that the first instance sends as it ends; -1 when it ends
  //   without one (killed, or ended through _exit).
  // 0 when the first instance passed the request on (see PassedOn).
  int32_t WaitForAnswer();

  // After WaitForAnswer: the first instance handed its start over to the paired launcher
  // and passed this request on unserved.
  bool PassedOn() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zev
