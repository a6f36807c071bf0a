#include "instance/single_instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <map>

#include "instance/instance_testing.h"
#include "instance/shared_block.h"
#include "os/ipc/named_mutex.h"
#include "os/ipc/shared_memory.h"
#include "os/module.h"
#include "support/test_support.h"
#ifdef _WIN32
#include "os/ipc/thread_messages.h"
#include "support/process_win.h"
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "os/ipc/local_socket.h"
extern char** environ;
#endif

namespace zev::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// Runs `work` on a thread of its own and waits up to `limit` for its result. When it takes
// longer, `rescue` is run (it must make the work end) and nothing is returned.
std::optional<int32_t> WithinTime(std::function<int32_t()> work, milliseconds limit,
                                  const std::function<void()>& rescue) {
  auto result = std::async(std::launch::async, std::move(work));
  if (result.wait_for(limit) == std::future_status::ready) return result.get();
  rescue();
  result.wait();
  return std::nullopt;
}

TEST(SingleInstanceGuard, FirstThenLaterThenFirstAgain) {
  const std::u16string name = FreshInstanceName("roles");
  auto first = std::make_unique<SingleInstanceGuard>();
  ASSERT_TRUE(first->SetUpAs(name, {}));
  EXPECT_TRUE(first->IsActive());
  EXPECT_TRUE(first->IsFirstInstance());
  EXPECT_FALSE(first->IsLaterInstance());
  {
    SingleInstanceGuard later;
    EXPECT_TRUE(later.SetUpAs(name, {u"a"})) << "acknowledged by the first instance";
    EXPECT_TRUE(later.IsActive());
    EXPECT_TRUE(later.IsLaterInstance());
  }
  first->TearDown();
  first->TearDown();  // harmless again
  SingleInstanceGuard again;
  ASSERT_TRUE(again.SetUpAs(name, {}));
  EXPECT_TRUE(again.IsFirstInstance()) << "the block went with the first instance";
}

TEST(SingleInstanceGuard, ArgumentsBeyond1040BytesEndTheLaterInstance) {
  const std::u16string name = FreshInstanceName("limit");
  SingleInstanceGuard first;
  ASSERT_TRUE(first.SetUpAs(name, {}));
  SingleInstanceGuard too_long;
  EXPECT_FALSE(too_long.SetUpAs(name, {std::u16string(519, u'x')}));
  SingleInstanceGuard just_fits;
  EXPECT_TRUE(just_fits.SetUpAs(name, {std::u16string(518, u'x')}));
}

TEST(SingleInstanceGuard, LaterInstanceGivesUpInTimeWhenNoListenerTakesItsRequest) {
  struct Case {
    const char* what;
    unsigned char head_byte;
  };
  const Case cases[] = {{"nothing published", 0x00}, {"garbage in the head", 0xAB}};
  for (const Case& c : cases) {
    const std::u16string name = FreshInstanceName("nolistener");
    os::SharedMemory block;  // a first instance that never gets as far as its listener
    ASSERT_TRUE(block.CreateOrOpen(ObjectNamesFor(name).block, kBlockSize));
    ASSERT_TRUE(block.IsOwner());
    std::memset(block.Data(), c.head_byte, kArgumentAreaOffset);
    const auto start = steady_clock::now();
    SingleInstanceGuard later;
    EXPECT_FALSE(later.SetUpAs(name, {u"a"})) << c.what;
    EXPECT_TRUE(later.IsLaterInstance()) << c.what;
    EXPECT_LT(steady_clock::now() - start, seconds(8)) << c.what;
    os::NamedMutex::RemoveName(ObjectNamesFor(name).writer_mutex);  // made by the later instance
  }
}

TEST(SingleInstanceGuard, LaterInstanceWaitsForAListenerThatIsStillStarting) {
  const std::u16string name = FreshInstanceName("starting");
  const InstanceObjectNames names = ObjectNamesFor(name);
  os::SharedMemory block;  // the first instance, created its block, listener not up yet
  ASSERT_TRUE(block.CreateOrOpen(names.block, kBlockSize));
  auto handed_over = std::async(std::launch::async, [&] {
    SingleInstanceGuard later;
    return later.SetUpAs(name, {u"early"});
  });
  std::this_thread::sleep_for(milliseconds(300));
  ListenerThread listener(names, AnswerWith([](size_t) { return std::optional<int32_t>(); }));
  ASSERT_TRUE(listener.Opened());
  StoreBlockField(block.Data(), kRequestIdOffset, listener.RequestId());
  StoreBlockField(block.Data(), kProcessIdOffset, os::CurrentProcessId());
  StoreBlockField(block.Data(), kListenerThreadOffset, listener.ThreadId());
  ASSERT_EQ(handed_over.wait_for(seconds(10)), std::future_status::ready);
  EXPECT_TRUE(handed_over.get());
  EXPECT_EQ(listener.Senders().size(), 1u);
  os::NamedMutex::RemoveName(names.writer_mutex);
}

// A first instance that hands its start over to the paired launcher gives its role up. The
// later instance it had taken (the first instance has no VM here, so nothing is served)
// learns that its request was passed on, and the next start is a first instance.
TEST(SingleInstanceGuard, GivingTheRoleUpPassesTakenRequestsOnAndFreesTheName) {
  const std::u16string name = FreshInstanceName("giveup");
  SingleInstanceGuard first;  // never ready: it serves nothing
  ASSERT_TRUE(first.SetUpAs(name, {}));
  ASSERT_TRUE(first.IsFirstInstance());
  // Each later start hands over and waits on a thread of its own, as a launcher's main
  // thread does (replies go to the thread that handed over).
  std::atomic<int> taken{0};
  std::vector<std::future<std::pair<int32_t, bool>>> outcomes;
  for (const char16_t* argument : {u"one", u"two"}) {
    outcomes.push_back(std::async(std::launch::async, [&, argument] {
      SingleInstanceGuard later;
      if (!later.SetUpAs(name, {argument})) return std::make_pair(-100, false);
      ++taken;
      const int32_t answer = later.WaitForAnswer();
      return std::make_pair(answer, later.WasPassedOn());  // the block goes with `later`
    }));
  }
  for (int i = 0; i < 1000 && taken < 2; ++i) std::this_thread::sleep_for(milliseconds(10));
  ASSERT_EQ(taken, 2);
  first.GiveUpFirstInstance();
  EXPECT_FALSE(first.IsActive());
  for (auto& outcome : outcomes) {
    ASSERT_EQ(outcome.wait_for(seconds(10)), std::future_status::ready) << "still waiting for an answer";
    EXPECT_EQ(outcome.get(), std::make_pair(0, true));
  }
  SingleInstanceGuard next;
  ASSERT_TRUE(next.SetUpAs(name, {}));
  EXPECT_TRUE(next.IsFirstInstance());
}

// A later start that meets a block whose first instance gave its role up waits for the
// block to go and then starts afresh, as the first instance itself here.
TEST(SingleInstanceGuard, LaterStartThatFindsAGivenUpBlockBecomesTheFirstInstance) {
  const std::u16string name = FreshInstanceName("givenup");
  auto block = std::make_unique<os::SharedMemory>();  // held a moment longer, as by a later start on its way out
  ASSERT_TRUE(block->CreateOrOpen(ObjectNamesFor(name).block, kBlockSize));
  StoreBlockField(block->Data(), kProcessIdOffset, os::CurrentProcessId());
  StoreBlockField(block->Data(), kListenerThreadOffset, 0xFFFFFFF0u);  // the ended listener
  StoreBlockField(block->Data(), kRequestIdOffset, kRequestIdGivenUp);
  auto started = std::async(std::launch::async, [&] {
    SingleInstanceGuard start;
    const bool set_up = start.SetUpAs(name, {u"a"});
    return std::make_pair(set_up, start.IsFirstInstance());
  });
  std::this_thread::sleep_for(milliseconds(300));
  block.reset();
  ASSERT_EQ(started.wait_for(seconds(10)), std::future_status::ready);
  EXPECT_EQ(started.get(), std::make_pair(true, true));
  os::NamedMutex::RemoveName(ObjectNamesFor(name).writer_mutex);
}

#ifdef _WIN32
TEST(SingleInstanceGuard, LaterInstanceRetriesAListenerPublishedBeforeItHasAQueue) {
  const std::u16string name = FreshInstanceName("noqueue");
  const InstanceObjectNames names = ObjectNamesFor(name);
  os::SharedMemory block;
  ASSERT_TRUE(block.CreateOrOpen(names.block, kBlockSize));
  RequestListener listener;
  ASSERT_EQ(listener.Open(names), ListenResult::kListening);
  std::atomic<uint32_t> listener_thread{0};
  std::atomic<bool> served{false};
  std::atomic<bool> done{false};
  // Publishes its id at once, as a thread creation that stores the id would, and gets its
  // queue only later: posts fail until then.
  std::thread slow([&] {
    listener_thread = os::CurrentThreadId();
    std::this_thread::sleep_for(milliseconds(300));
    listener.PrepareThread();
    if (auto request = listener.Next()) {
      request->Acknowledge();
      served = true;
    }
    done = true;
  });
  while (listener_thread == 0) std::this_thread::yield();
  StoreBlockField(block.Data(), kRequestIdOffset, listener.RequestId());
  StoreBlockField(block.Data(), kProcessIdOffset, os::CurrentProcessId());
  StoreBlockField(block.Data(), kListenerThreadOffset, listener_thread);
  ASSERT_FALSE(os::PostToThread(listener_thread, WM_USER, 0, 0)) << "the thread has no queue yet";
  SingleInstanceGuard later;
  EXPECT_TRUE(later.SetUpAs(name, {u"early"}));
  while (!done) {
    listener.Stop(listener_thread);
    std::this_thread::sleep_for(milliseconds(1));
  }
  slow.join();
  EXPECT_TRUE(served);
  os::NamedMutex::RemoveName(names.writer_mutex);
}
#endif

// Requests a hostile or broken local process might send to the listener.
void SendMalformedRequests(const InstanceObjectNames& names, const void* block) {
  const uint32_t listener = LoadBlockField(block, kListenerThreadOffset);
  const uint32_t id = LoadBlockField(block, kRequestIdOffset);
#ifdef _WIN32
  os::PostToThread(listener, id, 0, 0);                                                      // sender 0
  os::PostToThread(listener, os::RegisterMessage(names.request_message + u"_other"), 1, 0);  // unregistered id
  os::PostToThread(listener, id, 0xFFFFFFF0u, 0);                                            // no such sender
  os::PostToThread(listener, WM_USER + 7, 0xFFFFFFFFu, -1);
#else
  (void)listener;
  const uint32_t frames[][2] = {{id, 0}, {id ^ 1u, 77}, {0, 0}, {id, 0xFFFFFFF0u}};
  for (const auto& frame : frames) {
    const os::FileDescriptor connection = os::ConnectLocal(names.socket);
    ASSERT_TRUE(connection.IsValid());
    os::SendAll(connection.Get(), frame, sizeof frame, seconds(1));
  }
  const os::FileDescriptor half = os::ConnectLocal(names.socket);  // a frame cut short
  os::SendAll(half.Get(), "abc", 3, seconds(1));
  const os::FileDescriptor silent = os::ConnectLocal(names.socket);  // closes without a word
#endif
}

TEST(SingleInstanceGuard, MalformedRequestsAndAGarbledAreaLeaveTheFirstInstanceServing) {
  const std::u16string name = FreshInstanceName("hostile");
  SingleInstanceGuard first;
  ASSERT_TRUE(first.SetUpAs(name, {}));
  os::SharedMemory hostile;
  ASSERT_TRUE(hostile.CreateOrOpen(ObjectNamesFor(name).block, kBlockSize));
  ASSERT_FALSE(hostile.IsOwner());
  // No terminators anywhere in the area.
  std::memset(static_cast<unsigned char*>(hostile.Data()) + kArgumentAreaOffset, 0xAB, kArgumentAreaSize);
  SendMalformedRequests(ObjectNamesFor(name), hostile.Data());
  const auto start = steady_clock::now();
  SingleInstanceGuard later;
  EXPECT_TRUE(later.SetUpAs(name, {u"after"}));
  EXPECT_LT(steady_clock::now() - start, seconds(5));
}

// The first instance of this test is the test itself, with a listener that copies the area
// as the launcher's does and answers each request with a number made from its argument.
TEST(SingleInstanceGuard, OverlappingLaterInstancesKeepTheirOwnArgumentsAndAnswers) {
  const std::u16string name = FreshInstanceName("overlap");
  const InstanceObjectNames names = ObjectNamesFor(name);
  os::SharedMemory block;
  ASSERT_TRUE(block.CreateOrOpen(names.block, kBlockSize));
  ASSERT_TRUE(block.IsOwner());
  std::mutex mutex;
  std::map<uint32_t, std::vector<std::u16string>> received;  // by sender thread
  const auto answer_for = [](const std::u16string& argument) { return 1000 - 3 * std::stoi(U8(argument.substr(4))); };
  ListenerThread listener(names, [&](size_t, ForwardedRequest& request) {
    std::vector<std::u16string> arguments = ReadForwardedArguments(CopyArgumentArea(block.Data()).data());
    request.Acknowledge();
    const int32_t answer = arguments.size() == 2 ? answer_for(arguments[0]) : -1;
    {
      std::lock_guard lock(mutex);
      received[request.SenderThread()] = std::move(arguments);
    }
    request.Answer(answer);
  });
  ASSERT_TRUE(listener.Opened());
  StoreBlockField(block.Data(), kRequestIdOffset, listener.RequestId());
  StoreBlockField(block.Data(), kProcessIdOffset, os::CurrentProcessId());
  StoreBlockField(block.Data(), kListenerThreadOffset, listener.ThreadId());

  struct Outcome {
    uint32_t thread = 0;
    bool handed_over = false;
    int32_t answer = 0;
  };
  constexpr int kLater = 24;
  std::vector<std::future<Outcome>> outcomes;
  for (int i = 0; i < kLater; ++i) {
    outcomes.push_back(std::async(std::launch::async, [&, i] {
      Outcome outcome;
      outcome.thread = os::CurrentThreadId();
      SingleInstanceGuard later;
      const std::u16string number = ToDecimal(i);
      outcome.handed_over = later.SetUpAs(name, {u"arg-" + number, u"second " + number});
      if (outcome.handed_over) outcome.answer = later.WaitForAnswer();
      return outcome;
    }));
  }
  for (int i = 0; i < kLater; ++i) {
    ASSERT_EQ(outcomes[i].wait_for(seconds(60)), std::future_status::ready) << "later instance " << i << " hangs";
    const Outcome outcome = outcomes[i].get();
    const std::u16string number = ToDecimal(i);
    EXPECT_TRUE(outcome.handed_over) << i;
    EXPECT_EQ(outcome.answer, 1000 - 3 * i) << i;
    std::lock_guard lock(mutex);
    EXPECT_EQ(received[outcome.thread], (std::vector<std::u16string>{u"arg-" + number, u"second " + number})) << i;
  }
  EXPECT_EQ(received.size(), static_cast<size_t>(kLater));
  EXPECT_EQ(listener.Senders().size(), static_cast<size_t>(kLater)) << "every request taken exactly once";
  os::NamedMutex::RemoveName(names.writer_mutex);
}

// --- a first instance in a process of its own ------------------------------------------------
// The test program itself, started with a filter that runs only the helper below: a first
// instance without a VM, so no request is ever answered, that ends with a given code when
// told to.

constexpr const char* kHelperName = "ZEV_TEST_FIRST_INSTANCE";
constexpr const char* kHelperFolder = "ZEV_TEST_FIRST_FOLDER";
constexpr const char* kHelperExitCode = "ZEV_TEST_FIRST_EXIT";

TEST(FirstInstanceHelper, ServesUntilTold) {
  const char* name = std::getenv(kHelperName);
  if (name == nullptr) GTEST_SKIP() << "runs only as a helper process of the single-instance tests";
  const fs::path folder = fs::path(U16(std::getenv(kHelperFolder)));
  const int exit_code = std::atoi(std::getenv(kHelperExitCode));
  SingleInstanceGuard guard;
  ASSERT_TRUE(guard.SetUpAs(U16(name), {}));
  ASSERT_TRUE(guard.IsFirstInstance());
  WriteFile(folder / "serving", "");
  const auto limit = steady_clock::now() + seconds(60);
  while (!fs::exists(folder / "finish") && steady_clock::now() < limit) std::this_thread::sleep_for(milliseconds(20));
  std::exit(exit_code);  // as the launcher ends: without tearing the guard down first
}

class FirstInstanceProcess {
 public:
  FirstInstanceProcess(const std::u16string& name, int32_t exit_code) {
    const fs::path self = fs::path(*os::ModuleFileName());
    const std::string code = std::to_string(exit_code);
#ifdef _WIN32
    WinProcessOptions options;
    options.environment[L"ZEV_TEST_FIRST_INSTANCE"] = fs::path(name).wstring();
    options.environment[L"ZEV_TEST_FIRST_FOLDER"] = folder_.Path().wstring();
    options.environment[L"ZEV_TEST_FIRST_EXIT"] = fs::path(code).wstring();
    process_ = StartProcess(self, L"--gtest_filter=FirstInstanceHelper.*", options);
#else
    std::vector<std::string> variables = {std::string(kHelperName) + "=" + U8(name),
                                          std::string(kHelperFolder) + "=" + folder_.Path().string(),
                                          std::string(kHelperExitCode) + "=" + code};
    for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = self.string(), filter = "--gtest_filter=FirstInstanceHelper.*";
    char* argv[] = {program.data(), filter.data(), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = 0;
#endif
  }

  ~FirstInstanceProcess() {
    Kill();
#ifdef _WIN32
    process_.Wait(30000);
#else
    if (pid_ != 0) ::waitpid(pid_, nullptr, 0);
#endif
  }

  bool WaitUntilServing() const {
    const auto limit = steady_clock::now() + seconds(30);
    while (!fs::exists(folder_ / "serving")) {
      if (steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
  }

  void Finish() const { WriteFile(folder_ / "finish", ""); }

  void Kill() const {
#ifdef _WIN32
    process_.Kill();
#else
    if (pid_ != 0) ::kill(pid_, SIGKILL);
#endif
  }

 private:
  TempDir folder_;
#ifdef _WIN32
  WinProcess process_;
#else
  pid_t pid_ = 0;
#endif
};

// How a killed first instance shows to a waiting later instance: Windows reads the code
// the killer gave (the test helper's 0xDEAD); on Linux the first instance had no say.
#ifdef _WIN32
constexpr int32_t kKilledAnswer = 0xDEAD;
#else
constexpr int32_t kKilledAnswer = -1;
#endif

// Ends a later-instance wait that missed the first instance's end: Windows posts it a
// reply; on Linux the first instance's end always shows on the connection.
void UnblockWait(const std::u16string& name, uint32_t waiting_thread) {
#ifdef _WIN32
  os::PostToThread(waiting_thread, os::RegisterMessage(ObjectNamesFor(name).request_message), 12345, 0);
#else
  (void)name;
  (void)waiting_thread;
#endif
}

TEST(SingleInstanceGuard, UnansweredLaterInstanceEndsWithTheFirstInstanceExitCode) {
  // 259 is the code a still-running process reports on Windows: the wait must not take it
  // for "still running" once the process has ended.
  for (const int32_t exit_code : {259, 3, -1}) {
    const std::u16string name = FreshInstanceName("exitcode");
    FirstInstanceProcess first(name, exit_code);
    ASSERT_TRUE(first.WaitUntilServing()) << exit_code;
    SingleInstanceGuard later;
    ASSERT_TRUE(later.SetUpAs(name, {u"x"})) << exit_code;
    first.Finish();
    std::atomic<uint32_t> waiting_thread{0};
    const auto answer = WithinTime(
        [&] {
          waiting_thread = os::CurrentThreadId();
          return later.WaitForAnswer();
        },
        seconds(20), [&] { UnblockWait(name, waiting_thread); });
    EXPECT_EQ(answer, std::optional<int32_t>(exit_code)) << "first instance ending with " << exit_code;
  }
}

TEST(SingleInstanceGuard, KilledFirstInstanceReleasesEveryWaitingLaterInstance) {
  const std::u16string name = FreshInstanceName("killed");
  FirstInstanceProcess first(name, 0);
  ASSERT_TRUE(first.WaitUntilServing());
  constexpr int kLater = 3;
  std::atomic<int> handed_over{0};
  std::vector<std::future<std::optional<int32_t>>> answers;
  for (int i = 0; i < kLater; ++i) {
    answers.push_back(std::async(std::launch::async, [&]() -> std::optional<int32_t> {
      SingleInstanceGuard later;
      if (!later.SetUpAs(name, {u"y"})) return std::nullopt;
      ++handed_over;
      return later.WaitForAnswer();
    }));
  }
  const auto limit = steady_clock::now() + seconds(30);
  while (handed_over < kLater && steady_clock::now() < limit) std::this_thread::sleep_for(milliseconds(10));
  ASSERT_EQ(handed_over, kLater);
  std::this_thread::sleep_for(milliseconds(200));  // all of them waiting now
  const auto killed = steady_clock::now();
  first.Kill();
  for (auto& answer : answers) {
    ASSERT_EQ(answer.wait_for(seconds(10)), std::future_status::ready);
    EXPECT_EQ(answer.get(), std::optional<int32_t>(kKilledAnswer));
  }
  EXPECT_LT(steady_clock::now() - killed, seconds(5));
  // The killed first instance closed nothing (Linux: its block is still there, unlocked);
  // the next start is a first instance all the same.
  SingleInstanceGuard next;
  ASSERT_TRUE(next.SetUpAs(name, {}));
  EXPECT_TRUE(next.IsFirstInstance());
  SingleInstanceGuard after_next;
  EXPECT_TRUE(after_next.SetUpAs(name, {u"z"})) << "the new first instance serves";
}

}  // namespace
}  // namespace zev::test
