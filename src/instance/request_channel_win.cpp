#ifndef _WIN32
#error "Windows implementation"
#endif
#include "instance/request_channel.h"

#include "os/handles_win.h"
#include "os/ipc/thread_messages.h"
#include "os/process_wait.h"
#include "os/thread.h"

namespace zev {

namespace {

// The later instance polls at this pace; a posted message or the first instance's end
// wakes it at once.
constexpr auto kPollInterval = std::chrono::milliseconds(100);

// The reply's first parameter carries a signed 32-bit answer widened with its sign.
uintptr_t WidenAnswer(int32_t value) { return static_cast<uintptr_t>(static_cast<intptr_t>(value)); }
int32_t NarrowAnswer(uintptr_t first) { return static_cast<int32_t>(static_cast<uint32_t>(first & 0xFFFFFFFFu)); }

struct Reply {
  int32_t value = 0;
  bool passed_on = false;
};

// Takes the calling thread's messages until the reply or the word that the request was
// passed on; the others are dropped.
std::optional<Reply> TakeReply(uint32_t request_id, uint32_t passed_on_id) {
  while (const auto message = os::TakeMessage()) {
    if (message->to_window) continue;
    if (message->id == request_id) return Reply{NarrowAnswer(message->first), false};
    if (message->id == passed_on_id) return Reply{0, true};
  }
  return std::nullopt;
}

// The listener thread, watched for its end: a request posted to a thread that ends before
// taking it is lost with the thread's queue, and no acknowledgement will come.
class ListenerWatch {
 public:
  explicit ListenerWatch(uint32_t thread_id) : thread_(::OpenThread(SYNCHRONIZE, FALSE, thread_id)) {}
  // A thread that could not be opened is taken as living: the first instance's end still
  // ends the wait.
  bool HasEnded() const { return thread_ && ::WaitForSingleObject(thread_.Get(), 0) == WAIT_OBJECT_0; }

 private:
  os::KernelHandle thread_;
};

}  // namespace

InstanceObjectNames ObjectNamesFor(std::u16string_view instance_name) {
  const std::u16string name(instance_name);
  InstanceObjectNames names;
  names.block = name;
  names.ready_event = name + u"_upr_evt";
  names.writer_mutex = name + u"_upr_mtx";
  names.request_message = name;
  names.ack_message = name + u"_upr_ack";
  names.passed_on_message = name + u"_upr_pass";
  return names;
}

// --- first instance -----------------------------------------------------------------------

struct ForwardedRequest::State {
  uint32_t sender = 0;
  uint32_t request_id = 0;
  uint32_t ack_id = 0;
  uint32_t passed_on_id = 0;
  bool answered = false;
};

ForwardedRequest::ForwardedRequest() = default;
ForwardedRequest::ForwardedRequest(std::unique_ptr<State> state) : state_(std::move(state)) {}
ForwardedRequest::~ForwardedRequest() = default;
ForwardedRequest::ForwardedRequest(ForwardedRequest&&) noexcept = default;
ForwardedRequest& ForwardedRequest::operator=(ForwardedRequest&&) noexcept = default;

uint32_t ForwardedRequest::SenderThread() const { return state_ ? state_->sender : 0; }

void ForwardedRequest::Acknowledge() {
  if (state_) os::PostToThread(state_->sender, state_->ack_id, os::CurrentThreadId(), 0);
}

void ForwardedRequest::Answer(int32_t value) {
  if (!state_ || state_->answered) return;
  state_->answered = true;
  // A sender that has gone meanwhile makes the post fail; nobody is left to tell.
  os::PostToThread(state_->sender, state_->request_id, WidenAnswer(value), 0);
}

void ForwardedRequest::PassOn() {
  if (!state_ || state_->answered) return;
  state_->answered = true;
  os::PostToThread(state_->sender, state_->passed_on_id, 0, 0);
}

struct RequestListener::State {
  uint32_t request_id = 0;
  uint32_t ack_id = 0;
  uint32_t passed_on_id = 0;
};

RequestListener::RequestListener() : state_(std::make_unique<State>()) {}
RequestListener::~RequestListener() = default;

ListenResult RequestListener::Open(const InstanceObjectNames& names) {
  state_->request_id = os::RegisterMessage(names.request_message);
  state_->ack_id = os::RegisterMessage(names.ack_message);
  state_->passed_on_id = os::RegisterMessage(names.passed_on_message);
  const bool registered = state_->request_id != 0 && state_->ack_id != 0 && state_->passed_on_id != 0;
  return registered ? ListenResult::kListening : ListenResult::kFailed;
}

uint32_t RequestListener::RequestId() const { return state_->request_id; }

void RequestListener::PrepareThread() { os::EnsureMessageQueue(); }

std::optional<ForwardedRequest> RequestListener::Next() {
  while (const auto message = os::WaitForMessage()) {
    if (message->to_window || message->id != state_->request_id) continue;
    const auto sender = static_cast<uint32_t>(message->first & 0xFFFFFFFFu);
    if (sender == 0) continue;  // nobody to answer
    auto request = std::make_unique<ForwardedRequest::State>();
    request->sender = sender;
    request->request_id = state_->request_id;
    request->ack_id = state_->ack_id;
    request->passed_on_id = state_->passed_on_id;
    return ForwardedRequest(std::move(request));
  }
  return std::nullopt;
}

void RequestListener::Stop(uint32_t listener_thread) { os::PostQuit(listener_thread); }

// --- later instance -----------------------------------------------------------------------

struct RequestSender::State {
  uint32_t request_id = 0;
  uint32_t ack_id = 0;
  uint32_t passed_on_id = 0;
  os::ProcessWatch first;
  std::optional<Reply> early_reply;  // a reply that came with the acknowledgement
  bool passed_on = false;
};

RequestSender::RequestSender() : state_(std::make_unique<State>()) {}
RequestSender::~RequestSender() = default;

bool RequestSender::Open(const InstanceObjectNames& names) {
  os::EnsureMessageQueue();
  state_->request_id = os::RegisterMessage(names.request_message);
  state_->ack_id = os::RegisterMessage(names.ack_message);
  state_->passed_on_id = os::RegisterMessage(names.passed_on_message);
  return state_->request_id != 0 && state_->ack_id != 0 && state_->passed_on_id != 0;
}

SendResult RequestSender::TrySend(uint32_t listener_thread, uint32_t request_id, uint32_t first_process,
                                  std::chrono::milliseconds ack_timeout) {
  // Every process of the session that registers the name gets the same id: a block that
  // names another one was not written by a first instance of this executable.
  if (request_id != state_->request_id) return SendResult::kRefused;
  if (!state_->first.IsOpen()) state_->first.Open(first_process);
  const ListenerWatch listener(listener_thread);
  if (!os::PostToThread(listener_thread, request_id, os::CurrentThreadId(), 0)) return SendResult::kUnreachable;
  const auto deadline = std::chrono::steady_clock::now() + ack_timeout;
  for (;;) {
    // Looked at before the messages: whatever the thread posted before it ended is there.
    const bool listener_ended = listener.HasEnded();
    while (const auto message = os::TakeMessage()) {
      if (message->to_window) continue;
      if (message->id == state_->ack_id) return SendResult::kAccepted;
      if (message->id == state_->request_id || message->id == state_->passed_on_id) {
        state_->early_reply = Reply{NarrowAnswer(message->first), message->id == state_->passed_on_id};
        return SendResult::kAccepted;
      }
    }
    const auto now = std::chrono::steady_clock::now();
    // A first instance that ended has taken the request or never will; its exit code
    // is the answer either way.
    if (state_->first.WaitForEnd(std::chrono::milliseconds(0))) return SendResult::kAccepted;
    // Its listener ended while the first instance lives on (it gave its role up): the
    // block is worth reading again.
    if (listener_ended) return SendResult::kUnreachable;
    if (now >= deadline) return SendResult::kRefused;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    os::WaitForPostOrEnd(state_->first.IsOpen() ? &state_->first : nullptr, std::min(left, kPollInterval));
  }
}

int32_t RequestSender::WaitForAnswer() {
  const auto taken = [this](const Reply& reply) {
    state_->passed_on = reply.passed_on;
    return reply.value;
  };
  if (state_->early_reply) return taken(*state_->early_reply);
  if (!state_->first.IsOpen()) return 0;
  for (;;) {
    if (const auto reply = TakeReply(state_->request_id, state_->passed_on_id)) return taken(*reply);
    // The process handle, not the exit code alone, tells whether the first instance has
    // ended: one that ended with 259 reads exactly like one that still runs.
    if (state_->first.WaitForEnd(std::chrono::milliseconds(0))) {
      // A reply posted just before the end still wins.
      if (const auto reply = TakeReply(state_->request_id, state_->passed_on_id)) return taken(*reply);
      const auto code = state_->first.ExitCode();
      return code ? static_cast<int32_t>(*code) : -1;
    }
    os::WaitForPostOrEnd(&state_->first, kPollInterval);
  }
}

bool RequestSender::PassedOn() const { return state_->passed_on; }

}  // namespace zev
