#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "instance/request_channel.h"

#include <poll.h>
#include <stdlib.h>

#include <cerrno>

#include <map>
#include <mutex>
#include <random>

#include "instance/shared_block.h"
#include "os/ipc/local_socket.h"
#include "os/process_wait.h"
#include "os/thread.h"

namespace zev {

// The frames on a request's connection, in host byte order (both ends are this machine):
//   later instance -> listener: request id, sender thread id (2 x 32 bits), once;
//   listener -> later instance: kind and value (2 x 32 bits): first "acknowledged", then
//   either the answer, "passed on" (the first instance handed its start over to the paired
//   launcher), or, when the first instance ends before answering, its exit code.
// A request that is dropped (wrong id, sender 0, another user) has its connection closed
// without a frame.
namespace {

struct RequestFrame {
  uint32_t request_id;
  uint32_t sender_thread;
};

enum FrameKind : uint32_t { kAcknowledged = 1, kAnswer = 2, kExitCode = 3, kPassedOn = 4 };

struct ReplyFrame {
  uint32_t kind;
  int32_t value;
};

// A peer on this machine writes one small frame in one go; this covers a busy machine.
constexpr auto kFrameTimeout = std::chrono::seconds(1);
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// The connections of requests that were taken and are not answered yet, by a serial number
// of their own (a descriptor closed here may come back as another request's). Only a
// parent can read a process's exit status on Linux, so the first instance tells its exit
// code to each of them itself as it ends. Never destroyed: the exit handler runs while
// static objects are being torn down.
struct Unanswered {
  std::mutex mutex;
  std::map<uint64_t, os::FileDescriptor> connections;
  uint64_t next_serial = 1;
};

Unanswered& UnansweredRequests() {
  static Unanswered* const table = new Unanswered;
  return *table;
}

// Registered with on_exit, which hands over the status given to exit(): the launcher's
// own return from main and a System.exit of the Java program both end there.
void TellExitCode(int status, void*) {
  Unanswered& table = UnansweredRequests();
  std::lock_guard lock(table.mutex);
  const ReplyFrame frame{kExitCode, status};
  for (const auto& [serial, connection] : table.connections) {
    os::SendAll(connection.Get(), &frame, sizeof frame, std::chrono::milliseconds(0));
  }
}

// Closes the connections whose senders have gone (ended or given up).
void DropDepartedSenders() {
  Unanswered& table = UnansweredRequests();
  std::lock_guard lock(table.mutex);
  for (auto it = table.connections.begin(); it != table.connections.end();) {
    pollfd entry{it->second.Get(), POLLIN, 0};
    if (::poll(&entry, 1, 0) > 0) {
      it = table.connections.erase(it);
    } else {
      ++it;
    }
  }
}

uint32_t RandomRequestId() {
  std::random_device source;
  const uint32_t id = source();
  return id != 0 && id != kRequestIdGivenUp ? id : 1;
}

}  // namespace

InstanceObjectNames ObjectNamesFor(std::u16string_view instance_name) {
  const std::u16string base = PosixObjectBase(instance_name, os::CurrentUserId());
  InstanceObjectNames names;
  names.block = base;
  names.ready_event = base + u"_upr_evt";
  names.writer_mutex = base + u"_upr_mtx";
  names.socket = base.substr(1) + u"_upr_sck";
  return names;
}

// --- first instance -----------------------------------------------------------------------

struct ForwardedRequest::State {
  uint64_t serial = 0;  // in the table of unanswered requests until answered
  uint32_t sender = 0;
  bool answered = false;
};

ForwardedRequest::ForwardedRequest() = default;
ForwardedRequest::ForwardedRequest(std::unique_ptr<State> state) : state_(std::move(state)) {}
ForwardedRequest::~ForwardedRequest() = default;
ForwardedRequest::ForwardedRequest(ForwardedRequest&&) noexcept = default;
ForwardedRequest& ForwardedRequest::operator=(ForwardedRequest&&) noexcept = default;

uint32_t ForwardedRequest::SenderThread() const { return state_ ? state_->sender : 0; }

void ForwardedRequest::Acknowledge() {
  if (!state_) return;
  Unanswered& table = UnansweredRequests();
  std::lock_guard lock(table.mutex);  // frames never interleave with the exit code's
  const auto entry = table.connections.find(state_->serial);
  if (entry == table.connections.end()) return;  // its sender has gone
  const ReplyFrame frame{kAcknowledged, 0};
  os::SendAll(entry->second.Get(), &frame, sizeof frame, kFrameTimeout);
}

namespace {

// The last frame of a request's connection, which then closes.
void SendFinalFrame(uint64_t serial, const ReplyFrame& frame) {
  Unanswered& table = UnansweredRequests();
  std::lock_guard lock(table.mutex);
  const auto entry = table.connections.find(serial);
  if (entry == table.connections.end()) return;
  os::SendAll(entry->second.Get(), &frame, sizeof frame, kFrameTimeout);
  table.connections.erase(entry);
}

}  // namespace

void ForwardedRequest::Answer(int32_t value) {
  if (!state_ || state_->answered) return;
  state_->answered = true;
  SendFinalFrame(state_->serial, ReplyFrame{kAnswer, value});
}

void ForwardedRequest::PassOn() {
  if (!state_ || state_->answered) return;
  state_->answered = true;
  SendFinalFrame(state_->serial, ReplyFrame{kPassedOn, 0});
}

struct RequestListener::State {
  os::LocalListener listener;
  uint32_t request_id = 0;
};

RequestListener::RequestListener() : state_(std::make_unique<State>()) {}
RequestListener::~RequestListener() = default;

ListenResult RequestListener::Open(const InstanceObjectNames& names) {
  static std::once_flag exit_handler;
  std::call_once(exit_handler, [] { ::on_exit(TellExitCode, nullptr); });
  state_->request_id = RandomRequestId();
  if (state_->listener.Listen(names.socket)) return ListenResult::kListening;
  return errno == EADDRINUSE ? ListenResult::kNameTaken : ListenResult::kFailed;
}

uint32_t RequestListener::RequestId() const { return state_->request_id; }

void RequestListener::PrepareThread() {}

std::optional<ForwardedRequest> RequestListener::Next() {
  for (;;) {
    os::FileDescriptor connection = state_->listener.Accept();
    if (!connection) return std::nullopt;
    DropDepartedSenders();
    // The local namespace is shared by all users of the machine; only this user's
    // processes may hand over arguments.
    const auto peer = os::PeerOf(connection.Get());
    if (!peer || peer->user_id != os::CurrentUserId()) continue;
    RequestFrame frame{};
    if (os::ReceiveAll(connection.Get(), &frame, sizeof frame, kFrameTimeout) != os::ReceiveResult::kReceived) continue;
    if (frame.request_id != state_->request_id || frame.sender_thread == 0) continue;
    auto request = std::make_unique<ForwardedRequest::State>();
    request->sender = frame.sender_thread;
    Unanswered& table = UnansweredRequests();
    std::lock_guard lock(table.mutex);
    request->serial = table.next_serial++;
    table.connections.emplace(request->serial, std::move(connection));
    return ForwardedRequest(std::move(request));
  }
}

void RequestListener::Stop(uint32_t) { state_->listener.Stop(); }

// --- later instance -----------------------------------------------------------------------

struct RequestSender::State {
  std::u16string socket;
  os::FileDescriptor connection;
  os::ProcessWatch first;
  std::optional<int32_t> early_answer;  // the exit code, when it came instead of the acknowledgement
  bool passed_on = false;
};

RequestSender::RequestSender() : state_(std::make_unique<State>()) {}
RequestSender::~RequestSender() = default;

bool RequestSender::Open(const InstanceObjectNames& names) {
  state_->socket = names.socket;
  return true;
}

SendResult RequestSender::TrySend(uint32_t, uint32_t request_id, uint32_t, std::chrono::milliseconds ack_timeout) {
  os::FileDescriptor connection = os::ConnectLocal(state_->socket);
  if (!connection) return SendResult::kUnreachable;
  // Anybody may bind a name in the abstract namespace: hand arguments only to this user.
  const auto peer = os::PeerOf(connection.Get());
  if (!peer) return SendResult::kRefused;
  if (peer->user_id != os::CurrentUserId()) return SendResult::kForeign;
  const RequestFrame request{request_id, os::CurrentThreadId()};
  if (!os::SendAll(connection.Get(), &request, sizeof request, kFrameTimeout)) return SendResult::kUnreachable;
  ReplyFrame reply{};
  switch (os::ReceiveAll(connection.Get(), &reply, sizeof reply, ack_timeout)) {
    case os::ReceiveResult::kReceived: break;
    case os::ReceiveResult::kClosed:
      // Dropped: the block named an id that is no longer the listener's, or the first
      // instance is ending. The block is read afresh for the next try.
      return SendResult::kUnreachable;
    default: return SendResult::kRefused;
  }
  if (reply.kind == kExitCode) {
    state_->early_answer = reply.value;
  } else if (reply.kind != kAcknowledged) {
    return SendResult::kRefused;
  }
  state_->first.Open(peer->process_id);
  state_->connection = std::move(connection);
  return SendResult::kAccepted;
}

int32_t RequestSender::WaitForAnswer() {
  if (state_->early_answer) return *state_->early_answer;
  if (!state_->connection) return -1;
  for (;;) {
    const os::WaitResult woke = os::WaitReadableOrEnd(state_->connection.Get(), &state_->first, kPollInterval);
    if (woke == os::WaitResult::kTimedOut) continue;
    // Readable, or the first instance has ended and whatever it sent is there by now.
    const auto limit = woke == os::WaitResult::kReadable ? kFrameTimeout : std::chrono::milliseconds(0);
    ReplyFrame reply{};
    if (os::ReceiveAll(state_->connection.Get(), &reply, sizeof reply, limit) != os::ReceiveResult::kReceived) {
      return -1;  // ended without telling its code
    }
    if (reply.kind == kPassedOn) {
      state_->passed_on = true;
      return 0;
    }
    if (reply.kind == kAnswer || reply.kind == kExitCode) return reply.value;
  }
}

bool RequestSender::PassedOn() const { return state_->passed_on; }

}  // namespace zev
