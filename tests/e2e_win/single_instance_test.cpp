// Single instance on Windows, through the launcher against the stand-in runtime: a first
// instance runs one of the scripted classes instance/VoidForm, instance/IntForm,
// instance/NoSecondary (the counterparts of tests/java/instance), later starts hand their
// arguments to it, and what secondaryMain received is read from the runtime's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "instance/shared_block.h"
#include "jvm_launch_win.h"
#include "os/thread_messages.h"

namespace zev::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

constexpr const char* kOn = "Single Instance=yes";
constexpr uint32_t kMinusFive = 0xFFFFFFFBu;
constexpr uint32_t kMinusOne = 0xFFFFFFFFu;
constexpr const char* kPrefix = "instance: ";

class InstanceApp {
 public:
  explicit InstanceApp(const std::string& main_class, const std::string& application_lines = kOn,
                       const std::string& runtime_lines = "")
      : launch_(main_class, "full", runtime_lines, application_lines) {
    auto& environment = launch_.Options().environment;
    environment[L"ZEV_INSTANCE_STOP"] = Root("stop").wstring();
    environment[L"ZEV_INSTANCE_RELEASE"] = Root("release").wstring();
  }
  ~InstanceApp() {
    Stop(0);
    Release();
    if (first_.Started() && !first_.Wait(30000)) first_.Kill();
  }
  InstanceApp(const InstanceApp&) = delete;
  InstanceApp& operator=(const InstanceApp&) = delete;

  WinProcessOptions& Options() { return launch_.Options(); }

  void StartFirst(bool wait_for_main = true) {
    first_ = launch_.Start(L"first");
    if (wait_for_main) {
      EXPECT_TRUE(WaitForLine("main [first]", seconds(30))) << launch_.Record();
    }
  }
  std::optional<uint32_t> RunLater(const std::wstring& arguments) const { return launch_.Run(arguments); }
  WinProcess StartLater(const std::wstring& arguments) const { return launch_.Start(arguments); }

  // Lets main end the VM with `code` (every instance's main) and returns the first
  // instance's exit code.
  uint32_t StopFirst(int code) {
    Stop(code);
    return FirstResult();
  }
  uint32_t FirstResult() {
    if (!first_.Wait(30000)) first_.Kill();
    return first_.ExitCode();
  }
  void Stop(int code) const { Stop(std::to_string(code)); }
  void Stop(const std::string& word) const {
    if (!fs::exists(Root("stop"))) WriteFile(Root("stop"), word);
  }
  bool FirstHasEnded() const { return first_.Wait(0); }
  const WinProcess& First() const { return first_; }
  void Release() const { WriteFile(Root("release"), ""); }

  // The program's own lines of the runtime's record, without their prefix, and the line
  // with which the runtime reports its creation.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(launch_.Record());
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(kPrefix, 0) == 0) lines.push_back(line.substr(std::string(kPrefix).size()));
      if (line == "JNI_CreateJavaVM returns 0") lines.push_back("runtime started");
    }
    return lines;
  }
  std::string Record() const { return launch_.Record(); }
  bool HasLine(const std::string& line) const {
    const auto lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool WaitForLine(const std::string& line, milliseconds limit) const {
    const auto end = steady_clock::now() + limit;
    while (!HasLine(line)) {
      if (steady_clock::now() > end) return false;
      std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
  }

  // The instance name the launcher forms from its path.
  std::wstring InstanceName() const {
    std::wstring name = launch_.Launcher().Executable().wstring();
    std::replace(name.begin(), name.end(), L'\\', L'_');
    return name;
  }

 private:
  fs::path Root(const char* name) const { return launch_.Launcher().Root() / name; }

  StandinLaunch launch_;
  WinProcess first_;
};

TEST(SingleInstanceE2E, OnlyExactlyYesTurnsItOnAndNeverForAService) {
  struct Case {
    const char* what;
    std::string application_lines;
    bool on;
  };
  const Case cases[] = {
      {"yes", kOn, true},
      {"Yes", "Single Instance=Yes", false},
      {"yes for a service", "Single Instance=yes\nApplication Type=service", false},
  };
  for (const Case& c : cases) {
    InstanceApp app("instance/IntForm", c.application_lines);
    app.StartFirst();
    if (c.on) {
      EXPECT_EQ(app.RunLater(L"7"), std::optional<uint32_t>(107)) << c.what;
      EXPECT_TRUE(app.HasLine("secondary [7]")) << c.what << "\n" << app.Record();
    } else {
      const WinProcess second = app.StartLater(L"7");
      EXPECT_TRUE(app.WaitForLine("main [7]", seconds(30))) << c.what << "\n" << app.Record();
      EXPECT_EQ(app.StopFirst(0), 0u) << c.what;
      EXPECT_TRUE(second.Wait(30000)) << c.what;
      EXPECT_EQ(second.ExitCode(), 0u) << c.what;
      EXPECT_FALSE(app.HasLine("secondary [7]")) << c.what;
    }
  }
}

TEST(SingleInstanceE2E, ArgumentsArriveAsTheBlockCarriesThem) {
  const std::wstring x518(518, L'x'), x519(519, L'x');
  struct Case {
    std::wstring sent;
    std::string recorded;  // empty: nothing reaches secondaryMain
    uint32_t exit_code;
  };
  const Case cases[] = {
      {L"", "secondary []", kMinusFive},
      {L"a \"\" b", "secondary [a]", kMinusFive},
      {L"\"\" b", "secondary [] [b]", kMinusFive},
      {L"\"two words\" \u00e4\u00f6\u00fc\u2713", "secondary [two words] [\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x9C\x93]", kMinusFive},
      {x518, "secondary [" + std::string(518, 'x') + "]", kMinusFive},
      {x519, "", kMinusOne},
      {L"-105", "secondary [-105]", kMinusFive},
      {L"throw", "secondary [throw]", 0},
  };
  InstanceApp app("instance/IntForm");
  app.StartFirst();
  for (const Case& c : cases) {
    const size_t lines_before = app.Lines().size();
    EXPECT_EQ(app.RunLater(c.sent), std::optional<uint32_t>(c.exit_code)) << c.recorded;
    if (c.recorded.empty()) {
      EXPECT_EQ(app.Lines().size(), lines_before) << app.Record();
    } else {
      EXPECT_TRUE(app.WaitForLine(c.recorded, seconds(10))) << app.Record();
    }
  }
  EXPECT_EQ(app.StopFirst(0), 0u);
  EXPECT_NE(app.Record().find("ExceptionDescribe java/lang/IllegalStateException"), std::string::npos);
}

TEST(SingleInstanceE2E, VoidFormAnswersZeroAsTheCallStarts) {
  InstanceApp app("instance/VoidForm");
  app.StartFirst();
  EXPECT_EQ(app.RunLater(L"hold x"), std::optional<uint32_t>(0));
  EXPECT_TRUE(app.WaitForLine("secondary [hold] [x]", seconds(10))) << app.Record();
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_FALSE(app.HasLine("returned [hold] [x]")) << "the call is still held";
  app.Release();
  EXPECT_TRUE(app.WaitForLine("returned [hold] [x]", seconds(10))) << app.Record();
  EXPECT_EQ(app.StopFirst(0), 0u);
}

TEST(SingleInstanceE2E, IntFormAnswersWithItsResultOnceItReturned) {
  InstanceApp app("instance/IntForm");
  app.StartFirst();
  const WinProcess later = app.StartLater(L"hold");
  EXPECT_TRUE(app.WaitForLine("secondary [hold]", seconds(10))) << app.Record();
  EXPECT_FALSE(later.Wait(1000)) << "answered before the method returned";
  app.Release();
  EXPECT_TRUE(later.Wait(30000));
  EXPECT_EQ(later.ExitCode(), kMinusFive);
  EXPECT_TRUE(app.HasLine("returned -5"));
}

TEST(SingleInstanceE2E, WithoutSecondaryMainTheLaterInstanceEndsWithTheFirstInstanceCode) {
  // 259 is what a running process reports: the later instance must still notice the end.
  for (const int code : {7, 259}) {
    InstanceApp app("instance/NoSecondary");
    app.StartFirst();
    const WinProcess later = app.StartLater(L"x");
    EXPECT_FALSE(later.Wait(2000)) << "nothing to answer with";
    EXPECT_EQ(app.StopFirst(code), static_cast<uint32_t>(code));
    EXPECT_TRUE(later.Wait(10000)) << code;
    EXPECT_EQ(later.ExitCode(), static_cast<uint32_t>(code));
    EXPECT_NE(app.Record().find("ExceptionDescribe java/lang/NoSuchMethodError"), std::string::npos);
  }
}

TEST(SingleInstanceE2E, LaterInstanceDuringTheRuntimeStartIsAnsweredAfterMainBegan) {
  InstanceApp app("instance/IntForm");
  app.Options().environment[L"ZEV_STANDIN_CREATE_DELAY"] = L"1500";
  app.StartFirst(false);
  // The first instance's block exists once its guard is set up, well before its runtime.
  const std::wstring name = app.InstanceName();
  const auto limit = steady_clock::now() + seconds(20);
  for (;;) {
    HANDLE mapping = ::OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (mapping != nullptr) {
      ::CloseHandle(mapping);
      break;
    }
    ASSERT_LT(steady_clock::now(), limit);
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_FALSE(app.HasLine("runtime started"));
  EXPECT_EQ(app.RunLater(L"early"), std::optional<uint32_t>(kMinusFive));
  EXPECT_EQ(app.Lines(), (std::vector<std::string>{"runtime started", "main [first]", "secondary [early]", "returned -5"}));
}

TEST(SingleInstanceE2E, StormOfOneHundredLaterInstances) {
  InstanceApp app("instance/IntForm");
  app.StartFirst();
  constexpr int kLater = 100;
  const auto start = steady_clock::now();
  std::vector<WinProcess> later;
  for (int i = 0; i < kLater; ++i) {
    later.push_back(app.StartLater(std::to_wstring(i) + L" \"storm " + std::to_wstring(i) + L"\""));
  }
  for (int i = 0; i < kLater; ++i) {
    ASSERT_TRUE(later[i].Started()) << i;
    EXPECT_TRUE(later[i].Wait(120000)) << "later instance " << i << " hangs";
    EXPECT_EQ(later[i].ExitCode(), static_cast<uint32_t>(i + 100)) << "later instance " << i;
  }
  const auto took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
  std::multiset<std::string> calls;
  for (const std::string& line : app.Lines()) {
    if (line.rfind("secondary ", 0) == 0) calls.insert(line);
  }
  std::multiset<std::string> expected;
  for (int i = 0; i < kLater; ++i) expected.insert("secondary [" + std::to_string(i) + "] [storm " + std::to_string(i) + "]");
  EXPECT_EQ(calls, expected);
  std::cout << "storm: " << kLater << " later instances in " << took.count() << " ms\n";
  RecordProperty("storm_ms", static_cast<int>(took.count()));
  EXPECT_EQ(app.StopFirst(0), 0u);
}

// With IBM runtimes admitted the Java main thread stays attached after main; a worker that
// ended attached as well would keep the VM's destruction waiting for ever.
TEST(SingleInstanceE2E, ServedRequestsDoNotKeepTheProgramFromEnding) {
  for (const char* provider : {"", "any"}) {
    InstanceApp app("instance/IntForm", kOn, std::string("VM Provider=") + provider);
    app.StartFirst();
    EXPECT_EQ(app.RunLater(L"1"), std::optional<uint32_t>(101)) << provider;
    app.Stop("return");  // main returns; no other thread of the program is left
    EXPECT_EQ(app.FirstResult(), 0u) << provider << "\n" << app.Record();
  }
}

TEST(SingleInstanceE2E, KilledFirstInstanceEndsEveryWaitingLaterInstance) {
  InstanceApp app("instance/NoSecondary");
  app.StartFirst();
  std::vector<WinProcess> later;
  for (int i = 0; i < 3; ++i) later.push_back(app.StartLater(L"waiting"));
  std::this_thread::sleep_for(seconds(1));
  const auto killed = steady_clock::now();
  app.First().Kill();  // TerminateProcess with 0xDEAD
  for (const WinProcess& waiting : later) {
    EXPECT_TRUE(waiting.Wait(10000));
    EXPECT_EQ(waiting.ExitCode(), 0xDEADu);
  }
  EXPECT_LT(steady_clock::now() - killed, seconds(5));
}

// The first instance's block, opened as any process of the session can.
class HostileView {
 public:
  explicit HostileView(const std::wstring& name) {
    mapping_ = ::OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name.c_str());
    if (mapping_) view_ = static_cast<unsigned char*>(::MapViewOfFile(mapping_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kBlockSize));
  }
  ~HostileView() {
    if (view_) ::UnmapViewOfFile(view_);
    if (mapping_) ::CloseHandle(mapping_);
  }
  unsigned char* Data() const { return view_; }

 private:
  HANDLE mapping_ = nullptr;
  unsigned char* view_ = nullptr;
};

TEST(SingleInstanceE2E, HostileBlockAndRequestsNeverBringTheFirstInstanceDown) {
  InstanceApp app("instance/IntForm");
  app.StartFirst();
  const HostileView block(app.InstanceName());
  ASSERT_NE(block.Data(), nullptr);
  std::memset(block.Data() + kArgumentAreaOffset, 0xAB, kArgumentAreaSize);  // no terminators
  const uint32_t listener = LoadBlockField(block.Data(), kListenerThreadOffset);
  const uint32_t id = LoadBlockField(block.Data(), kRequestIdOffset);
  os::PostToThread(listener, id, 0, 0);                                           // sender thread 0
  os::PostToThread(listener, id, 0xFFFFFFF0u, 0);                                 // no such thread
  const std::wstring other = app.InstanceName() + L"_x";
  os::PostToThread(listener, os::RegisterMessage(std::u16string(other.begin(), other.end())), ::GetCurrentThreadId(), 0);
  os::PostToThread(listener, WM_USER + 1, 0xFFFFFFFFu, -1);
  EXPECT_EQ(app.RunLater(L"5"), std::optional<uint32_t>(105)) << "a later instance writes the area afresh";
  EXPECT_TRUE(app.HasLine("secondary [5]")) << app.Record();
  // A bogus request id or listener in the block: later starts give up in bounded time.
  for (const size_t offset : {kRequestIdOffset, kListenerThreadOffset}) {
    const uint32_t saved = LoadBlockField(block.Data(), offset);
    StoreBlockField(block.Data(), offset, 0x01020304u);
    const auto start = steady_clock::now();
    EXPECT_EQ(app.RunLater(L"6"), std::optional<uint32_t>(kMinusOne)) << offset;
    EXPECT_LT(steady_clock::now() - start, seconds(10)) << offset;
    StoreBlockField(block.Data(), offset, saved);
  }
  EXPECT_FALSE(app.FirstHasEnded());
  EXPECT_EQ(app.RunLater(L"8"), std::optional<uint32_t>(108)) << "still serving";
  EXPECT_EQ(app.StopFirst(0), 0u);
}

}  // namespace
}  // namespace zev::test
