#include "instance/single_instance.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "config/settings_readers.h"
#include "instance/request_channel.h"
#include "instance/shared_block.h"
#include "os/detached_thread.h"
#include "os/ipc/event.h"
#include "os/ipc/named_mutex.h"
#include "os/ipc/shared_memory.h"
#include "os/ipc/shared_memory_probe.h"
#include "os/process_wait.h"
#include "os/thread.h"
#include "os/trace.h"

namespace zev {

namespace {

using std::chrono::steady_clock;

// A later instance waits this long for the writers' mutex; each holder keeps it only until
// the listener has copied its arguments.
constexpr auto kWriterLockTimeout = std::chrono::seconds(30);
// How long a later instance keeps trying to reach a listener that is not there yet (a
// first instance still setting up), and the pause between tries.
constexpr auto kListenerSearchTime = std::chrono::seconds(5);
constexpr auto kRetryPause = std::chrono::milliseconds(10);
// The listener acknowledges as soon as it has copied the arguments.
constexpr auto kAckTimeout = std::chrono::seconds(5);
// Starting and stopping the listener take a moment; this bounds them.
constexpr auto kListenerStartStop = std::chrono::seconds(5);

// What the request workers share with the guard. It lives as long as the last of them, so
// a worker that outlives the guard touches nothing freed.
struct WorkerContext {
  os::Event ready;
  SecondaryMainServer server;  // written once, before `ready` is set
  std::atomic<bool> stopping{false};
  // The requests taken and not yet served, by serial number. Whoever takes one out serves
  // it: its worker once the program is ready, or the guard that gives its role up, which
  // passes them on.
  std::mutex mutex;
  std::map<uint64_t, ForwardedRequest> waiting;
  uint64_t next_serial = 0;
};

struct WorkerTask {
  std::shared_ptr<WorkerContext> context;
  std::vector<std::u16string> arguments;
  uint64_t serial = 0;
};

std::optional<ForwardedRequest> TakeWaiting(WorkerContext& context, uint64_t serial) {
  std::lock_guard lock(context.mutex);
  const auto entry = context.waiting.find(serial);
  if (entry == context.waiting.end()) return std::nullopt;
  ForwardedRequest request = std::move(entry->second);
  context.waiting.erase(entry);
  return request;
}

void RequestWorker(void* argument) {
  const std::unique_ptr<WorkerTask> task(static_cast<WorkerTask*>(argument));
  WorkerContext& context = *task->context;
  context.ready.Wait();
  std::optional<ForwardedRequest> request = TakeWaiting(context, task->serial);
  if (!request || context.stopping || !context.server) return;
  context.server(std::move(task->arguments), [&request](int32_t value) { request->Answer(value); });
}

// Hands the request to the listener the block names, trying again until `deadline` when
// there is none yet. The arguments are in the block already. kUnreachable when the time ran
// out; nothing when the first instance has given its role up, so that nobody will take
// requests through this block.
std::optional<SendResult> ReachListener(RequestSender& sender, const void* block, steady_clock::time_point deadline) {
  for (;;) {
    // The listener's id is published last, so a non-zero one comes with the others.
    const uint32_t listener_thread = LoadBlockField(block, kListenerThreadOffset);
    const uint32_t request_id = LoadBlockField(block, kRequestIdOffset);
    const uint32_t first_process = LoadBlockField(block, kProcessIdOffset);
    if (request_id == kRequestIdGivenUp) return std::nullopt;
    if (listener_thread != 0 && request_id != 0) {
      const SendResult result = sender.TrySend(listener_thread, request_id, first_process, kAckTimeout);
      if (result != SendResult::kUnreachable) return result;
    }
    if (steady_clock::now() >= deadline) return SendResult::kUnreachable;
    std::this_thread::sleep_for(kRetryPause);
  }
}

SingleInstanceProblem BlockProblem(os::SharedObjectError error) {
  return error == os::SharedObjectError::kForeign ? SingleInstanceProblem::kBlockForeign
                                                  : SingleInstanceProblem::kBlockUnavailable;
}

}  // namespace

struct SingleInstanceGuard::FirstInstance {
  InstanceObjectNames names;
  std::unique_ptr<os::SharedMemory> block;
  RequestListener listener;
  os::Thread thread;
  os::Event published;
  std::shared_ptr<WorkerContext> context = std::make_shared<WorkerContext>();
};

struct SingleInstanceGuard::LaterInstance {
  InstanceObjectNames names;
  std::unique_ptr<os::SharedMemory> block;
  RequestSender sender;
};

namespace {

// The listener thread: one worker per request, each with its own copy of the arguments.
uint32_t ListenerRoutine(void* argument) {
  auto& first = *static_cast<SingleInstanceGuard::FirstInstance*>(argument);
  // The queue exists before the id is published, so a request posted at once is kept.
  first.listener.PrepareThread();
  StoreBlockField(first.block->Data(), kListenerThreadOffset, os::CurrentThreadId());
  first.published.Set();
  while (std::optional<ForwardedRequest> request = first.listener.Next()) {
    // Copied before the acknowledgement lets the next later instance write the area; no
    // worker ever reads the block.
    const std::vector<unsigned char> area = CopyArgumentArea(first.block->Data());
    request->Acknowledge();
    WorkerContext& context = *first.context;
    auto task = std::make_unique<WorkerTask>(WorkerTask{first.context, ReadForwardedArguments(area.data()), 0});
    {
      std::lock_guard lock(context.mutex);
      task->serial = context.next_serial++;
      context.waiting.emplace(task->serial, std::move(*request));
    }
    // Without a worker the request goes unanswered, like one the program cannot take (or
    // is passed on when the role is given up).
    if (os::StartDetachedThread(RequestWorker, task.get())) {
      static_cast<void>(task.release());
    } else {
      TakeWaiting(context, task->serial);
    }
  }
  return 0;
}

// False when the listener did not end in time.
bool StopListenerThread(SingleInstanceGuard::FirstInstance& first) {
  if (!first.thread.IsStarted()) return true;
  const auto deadline = steady_clock::now() + kListenerStartStop;
  while (first.thread.IsRunning()) {
    if (steady_clock::now() >= deadline) return false;
    first.listener.Stop(first.thread.Id());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  first.thread.Join();
  return true;
}

// False when the listener did not end in time.
bool StopListener(SingleInstanceGuard::FirstInstance& first) {
  WorkerContext& context = *first.context;
  context.stopping = true;
  context.ready.Set();  // workers still waiting leave without a reply
  return StopListenerThread(first);
}

bool HasWaiting(WorkerContext& context) {
  std::lock_guard lock(context.mutex);
  return !context.waiting.empty();
}

// The requests nobody has served yet learn that the start was handed over, and their
// senders start the paired launcher themselves.
void PassOnWaiting(WorkerContext& context) {
  std::map<uint64_t, ForwardedRequest> waiting;
  {
    std::lock_guard lock(context.mutex);
    waiting.swap(context.waiting);
  }
  for (auto& [serial, request] : waiting) request.PassOn();
}

}  // namespace

bool FirstInstanceRunning(const LaunchContext& context) {
  return os::SharedMemoryIsHeld(ObjectNamesFor(InstanceNameOf(context.module_path)).block);
}

std::u16string_view DescribeSingleInstanceProblem(SingleInstanceProblem problem) {
  switch (problem) {
    case SingleInstanceProblem::kNone: return u"";
    case SingleInstanceProblem::kBlockForeign:
      return u"the shared block's name is held by an object of another user, or one open to others";
    case SingleInstanceProblem::kBlockUnavailable: return u"the shared block could not be made";
    case SingleInstanceProblem::kChannelNameTaken:
      return u"the request channel's name is taken (by another user's socket, perhaps)";
    case SingleInstanceProblem::kChannelUnavailable: return u"the request channel could not be opened";
    case SingleInstanceProblem::kListenerNotStarted: return u"the listener thread could not be started";
    case SingleInstanceProblem::kWriterMutexForeign:
      return u"the writers' mutex name is held by an object of another user, or one open to others";
    case SingleInstanceProblem::kListenerForeign:
      return u"the request socket under the first instance's name belongs to another user";
    case SingleInstanceProblem::kArgumentsTooLong: return u"the arguments need more than 1040 bytes";
    case SingleInstanceProblem::kWriterMutexUnavailable:
      return u"the writers' mutex could not be opened or taken in time";
    case SingleInstanceProblem::kListenerUnreachable: return u"no listener took the request in time";
    case SingleInstanceProblem::kRequestRefused: return u"the first instance's listener refused the request";
  }
  return u"";
}

SingleInstanceGuard::SingleInstanceGuard() = default;
SingleInstanceGuard::~SingleInstanceGuard() { TearDown(); }

bool SingleInstanceGuard::SetUp(const LaunchContext& context, const std::vector<std::u16string>& java_arguments) {
  wanted_ = context.ini_path && ReadSingleInstanceWanted(*context.ini_path);
  if (!wanted_) {
    os::Trace(u"single instance: off");
    return true;
  }
  const bool handed_over = SetUpAs(InstanceNameOf(context.module_path), java_arguments);
  const std::u16string_view why = DescribeSingleInstanceProblem(problem_);
  if (!active_) {
    os::Trace(u"single instance: running as an ordinary launcher: ", why);
  } else if (first_) {
    os::Trace(u"single instance: first instance");
  } else {
    os::Trace(u"single instance: later instance, arguments handed over: ", handed_over ? u"yes" : u"no",
              handed_over ? u"" : u" (", why, handed_over ? u"" : u")");
  }
  return handed_over;
}

bool SingleInstanceGuard::Probe(const LaunchContext& context, const std::vector<std::u16string>& java_arguments) {
  TearDown();
  problem_ = SingleInstanceProblem::kNone;
  wanted_ = context.ini_path && ReadSingleInstanceWanted(*context.ini_path);
  active_ = wanted_;
  first_ = active_ && !FirstInstanceRunning(context);
  if (IsLaterInstance() && EncodedArgumentsSize(java_arguments) > kRequestLimit) {
    return Fail(SingleInstanceProblem::kArgumentsTooLong);
  }
  return true;
}

bool SingleInstanceGuard::SetUpAs(std::u16string_view instance_name,
                                  const std::vector<std::u16string>& java_arguments) {
  TearDown();
  const InstanceObjectNames names = ObjectNamesFor(instance_name);
  const auto deadline = steady_clock::now() + kListenerSearchTime;
  for (;;) {
    active_ = true;
    problem_ = SingleInstanceProblem::kNone;
    auto block = std::make_unique<os::SharedMemory>();
    if (const os::SharedObjectResult opened = block->CreateOrOpen(names.block, kBlockSize); !opened) {
      return FallBack(BlockProblem(opened.error));
    }
    first_ = block->IsOwner();
    if (first_) return BecomeFirstInstance(names, std::move(block));
    later_instance_ = std::make_unique<LaterInstance>();
    later_instance_->names = names;
    later_instance_->block = std::move(block);
    if (const std::optional<bool> handed = HandOver(java_arguments, deadline)) return *handed;
    // Its first instance handed the start over to the paired launcher and gave its role
    // up. Once no process holds that block any more (Windows keeps a name while any
    // handle is open), the next start makes a fresh one: perhaps this start.
    later_instance_.reset();
    if (steady_clock::now() >= deadline) return Fail(SingleInstanceProblem::kListenerUnreachable);
    std::this_thread::sleep_for(kRetryPause);
  }
}

bool SingleInstanceGuard::BecomeFirstInstance(const InstanceObjectNames& names,
                                              std::unique_ptr<os::SharedMemory> block) {
  first_instance_ = std::make_unique<FirstInstance>();
  first_instance_->names = names;
  first_instance_->block = std::move(block);
  const SingleInstanceProblem problem = StartFirstInstance();
  if (problem != SingleInstanceProblem::kNone) {
    // The block goes, so the next start can be first.
    first_instance_.reset();
    return FallBack(problem);
  }
  return true;
}

bool SingleInstanceGuard::FallBack(SingleInstanceProblem problem) {
  later_instance_.reset();
  active_ = false;
  first_ = false;
  problem_ = problem;
  return true;
}

bool SingleInstanceGuard::Fail(SingleInstanceProblem problem) {
  problem_ = problem;
  return false;
}

SingleInstanceProblem SingleInstanceGuard::StartFirstInstance() {
  FirstInstance& first = *first_instance_;
  void* block = first.block->Data();
  first.context->ready.Create(true, first.names.ready_event);  // without it, no request is served
  // The name may still belong to the event of a first instance that is just ending, which
  // it has set; this first instance's program is not ready yet.
  first.context->ready.Reset();
  // A block taken over from a first instance that ended without closing it still names
  // that one's listener.
  StoreBlockField(block, kListenerThreadOffset, 0);
  switch (first.listener.Open(first.names)) {
    case ListenResult::kListening: break;
    case ListenResult::kNameTaken: return SingleInstanceProblem::kChannelNameTaken;
    case ListenResult::kFailed: return SingleInstanceProblem::kChannelUnavailable;
  }
  StoreBlockField(block, kRequestIdOffset, first.listener.RequestId());
  StoreBlockField(block, kProcessIdOffset, os::CurrentProcessId());
  first.published.Create(true);
  if (!first.thread.Start(ListenerRoutine, &first, 0)) return SingleInstanceProblem::kListenerNotStarted;
  first.published.Wait(kListenerStartStop);
  // A Java program may end the process itself, past the tear-down; the names still go.
  os::RemoveNameAtExit(first.names.block);
  os::RemoveNameAtExit(first.names.writer_mutex);
  return SingleInstanceProblem::kNone;
}

std::optional<bool> SingleInstanceGuard::HandOver(const std::vector<std::u16string>& java_arguments,
                                                  steady_clock::time_point deadline) {
  LaterInstance& later = *later_instance_;
  if (EncodedArgumentsSize(java_arguments) > kRequestLimit) return Fail(SingleInstanceProblem::kArgumentsTooLong);
  if (!later.sender.Open(later.names)) return Fail(SingleInstanceProblem::kChannelUnavailable);
  // Held from writing the area until the listener has copied it, so that later instances
  // started together cannot overwrite each other's arguments.
  os::NamedMutex writers;
  const os::SharedObjectResult opened = writers.Open(later.names.writer_mutex);
  // Another user could hold that lock for as long as they like.
  if (opened.error == os::SharedObjectError::kForeign) return FallBack(SingleInstanceProblem::kWriterMutexForeign);
  if (!opened || !writers.Lock(kWriterLockTimeout)) return Fail(SingleInstanceProblem::kWriterMutexUnavailable);
  WriteArguments(later.block->Data(), java_arguments);
  const std::optional<SendResult> sent = ReachListener(later.sender, later.block->Data(), deadline);
  if (!sent) return std::nullopt;
  switch (*sent) {
    case SendResult::kAccepted: return true;
    // The first instance's listener is gone and another user took its name.
    case SendResult::kForeign: return FallBack(SingleInstanceProblem::kListenerForeign);
    case SendResult::kRefused: return Fail(SingleInstanceProblem::kRequestRefused);
    case SendResult::kUnreachable: break;
  }
  return Fail(SingleInstanceProblem::kListenerUnreachable);
}

int32_t SingleInstanceGuard::WaitForAnswer() { return later_instance_ ? later_instance_->sender.WaitForAnswer() : -1; }

bool SingleInstanceGuard::WasPassedOn() const { return later_instance_ && later_instance_->sender.PassedOn(); }

void SingleInstanceGuard::GiveUpFirstInstance(std::chrono::milliseconds head_start) {
  if (!first_instance_) return;
  FirstInstance& first = *first_instance_;
  os::Trace(u"single instance: the start is handed over; giving the first instance's role up");
  // Written before the listener stops, so that a later start that finds no listener from
  // now on also finds the word to start afresh.
  StoreBlockField(first.block->Data(), kRequestIdOffset, kRequestIdGivenUp);
  // No request is taken after this; those taken are passed on before the workers learn
  // that nothing will be served.
  StopListenerThread(first);
  if (HasWaiting(*first.context)) std::this_thread::sleep_for(head_start);
  PassOnWaiting(*first.context);
  TearDown();
  active_ = false;
  first_ = false;
}

void SingleInstanceGuard::SetReady(SecondaryMainServer server) {
  if (!first_instance_) return;
  first_instance_->context->server = std::move(server);
  first_instance_->context->ready.Set();
}

void SingleInstanceGuard::TearDown() {
  later_instance_.reset();
  if (!first_instance_) return;
  if (!StopListener(*first_instance_)) {
    // The listener still runs and reads the block: leave all it uses in place for the
    // rest of the process.
    static_cast<void>(first_instance_.release());
    return;
  }
  const InstanceObjectNames names = first_instance_->names;
  os::NamedMutex::RemoveName(names.writer_mutex);
  first_instance_.reset();  // removes the block's name
  // Removed now; at exit the names may belong to the next first instance.
  os::CancelRemovalAtExit(names.block);
  os::CancelRemovalAtExit(names.writer_mutex);
}

}  // namespace zev
