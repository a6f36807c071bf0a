// The frames of the single-instance request channel (Linux), over real local sockets.
// Listener side: whatever a connection sends, the listener takes a request only when its
// first frame names the listener's request id and a sender, and it keeps serving: a
// well-formed request sent after it is taken. Sender side: whatever the listener answers,
// the hand-over counts as accepted exactly when the first frame acknowledges or tells the
// exit code, and the answer is the value of the first answer or exit-code frame after an
// acknowledgement (-1 without one), or 0 and "passed on" when a passed-on frame comes first;
// nothing waits longer than its time-outs.
//
// Input: the first byte chooses the side; the rest is what the other end sends.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "fuzz_input.h"
#include "instance/request_channel.h"
#include "os/ipc/local_socket.h"
#include "os/thread.h"
#include "util/strings.h"

namespace zev::fuzz {
namespace {

constexpr uint32_t kSender = 0xC0FFEE;
constexpr size_t kMaxSent = 64;

InstanceObjectNames NamesFor(const char* what) {
  return ObjectNamesFor(u"zevfuzz_" + Ascii(what) + u"_" + ToDecimalUnsigned(static_cast<unsigned>(::getpid())));
}

uint32_t Field(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// --- listener side ---------------------------------------------------------------------------

RequestListener& Listener() {
  static RequestListener* const listener = [] {
    auto* opened = new RequestListener;
    if (opened->Open(NamesFor("listener")) != ListenResult::kListening) std::abort();
    return opened;
  }();
  return *listener;
}

void SendAndClose(std::string_view bytes) {
  const os::FileDescriptor connection = os::ConnectLocal(NamesFor("listener").socket);
  Check(connection.IsValid(), "the listener takes connections");
  os::SendAll(connection.Get(), bytes.data(), bytes.size(), std::chrono::seconds(1));
}

void ListenerSide(std::string_view sent) {
  RequestListener& listener = Listener();
  SendAndClose(sent);
  uint32_t frame[2] = {listener.RequestId(), kSender};
  SendAndClose(std::string_view(reinterpret_cast<const char*>(frame), sizeof frame));
  const bool well_formed = sent.size() >= 8 && Field(sent, 0) == listener.RequestId() && Field(sent, 4) != 0;
  std::optional<ForwardedRequest> request = listener.Next();
  Check(request.has_value(), "the listener keeps serving");
  if (well_formed) {
    Check(request->SenderThread() == Field(sent, 4), "a well-formed request is taken");
    request->Answer(0);
    request = listener.Next();
    Check(request.has_value(), "the listener keeps serving");
  }
  Check(request->SenderThread() == kSender, "nothing else is taken for a request");
  request->Answer(0);
}

// --- sender side ---------------------------------------------------------------------------

// A listener of this test's own that answers each connection with the bytes it is given.
class ScriptedListener {
 public:
  ScriptedListener() {
    if (!listener_.Listen(NamesFor("sender").socket)) std::abort();
    std::thread([this] { Serve(); }).detach();
  }

  void Answer(std::string_view reply) {
    std::lock_guard lock(mutex_);
    reply_ = reply;
  }

 private:
  void Serve() {
    for (;;) {
      os::FileDescriptor connection = listener_.Accept();
      if (!connection) continue;
      uint32_t request[2];
      os::ReceiveAll(connection.Get(), request, sizeof request, std::chrono::seconds(1));
      std::string reply;
      {
        std::lock_guard lock(mutex_);
        reply = reply_;
      }
      os::SendAll(connection.Get(), reply.data(), reply.size(), std::chrono::seconds(1));
    }
  }

  os::LocalListener listener_;
  std::mutex mutex_;
  std::string reply_;
};

enum FrameKind : uint32_t { kAcknowledged = 1, kAnswer = 2, kExitCode = 3, kPassedOn = 4 };

void SenderSide(std::string_view reply) {
  static ScriptedListener* const scripted = new ScriptedListener;
  scripted->Answer(reply);
  RequestSender sender;
  Check(sender.Open(NamesFor("sender")), "the sender opens");
  const SendResult result = sender.TrySend(1, 7, static_cast<uint32_t>(::getpid()), std::chrono::milliseconds(500));
  if (reply.size() < 8) {
    Check(result == SendResult::kUnreachable, "a reply cut short is no acknowledgement");
    return;
  }
  const uint32_t kind = Field(reply, 0);
  if (kind != kAcknowledged && kind != kExitCode) {
    Check(result == SendResult::kRefused, "a reply of another kind refuses the request");
    return;
  }
  Check(result == SendResult::kAccepted, "an acknowledgement or an exit code accepts the request");
  int32_t expected = static_cast<int32_t>(Field(reply, 4));
  bool passed_on = false;
  if (kind == kAcknowledged) {
    expected = -1;
    for (size_t at = 8; at + 8 <= reply.size(); at += 8) {
      const uint32_t next = Field(reply, at);
      if (next == kAnswer || next == kExitCode || next == kPassedOn) {
        passed_on = next == kPassedOn;
        expected = passed_on ? 0 : static_cast<int32_t>(Field(reply, at + 4));
        break;
      }
    }
  }
  Check(sender.WaitForAnswer() == expected, "the answer is the first answer or exit code");
  Check(sender.PassedOn() == passed_on, "passed on exactly when the first such frame says so");
}

}  // namespace
}  // namespace zev::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev::fuzz;
  if (size == 0) return 0;
  const std::string_view sent(reinterpret_cast<const char*>(data) + 1, std::min(size - 1, kMaxSent));
  if (data[0] & 1) {
    SenderSide(sent);
  } else {
    ListenerSide(sent);
  }
  return 0;
}
