// Single instance through the launcher, on both targets: a first instance runs one of the
// programs instance.VoidForm, instance.IntForm, instance.NoSecondary (tests/java/instance
// on the installed JDK, the stand-in's scripted classes of the same names on Windows),
// later starts hand their arguments to it, and what secondaryMain received is read from the
// programs' record.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "instance/shared_block.h"
#include "support/images.h"
#include "support/instance_app.h"
#include "support/runtime_folders.h"
#include "support/target.h"

namespace zev::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

TEST(SingleInstanceE2E, OnlyExactlyYesTurnsItOnAndNeverForAService) {
  struct Case {
    const char* what{};
    std::string application_lines{};
    bool on = false;
  };
  const Case cases[] = {
      {.what = "yes", .application_lines = kSingleInstanceOn, .on = true},
      {.what = "Yes", .application_lines = "Single Instance=Yes"},
      {.what = "yes for a service", .application_lines = "Single Instance=yes\nApplication Type=service"},
      {.what = "yes in [Application+]", .application_lines = "\n[Application+]\nSingle Instance=yes", .on = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstanceApp app("instance.IntForm", {.application_lines = c.application_lines});
    app.StartFirst();
    if (c.on) {
      EXPECT_EQ(app.RunLater({"7"}).exit_code, 107u);
      EXPECT_TRUE(app.HasLine("secondary [7]")) << app.Record();
    } else {
      // An ordinary second start: a program of its own, which waits for the stop file too.
      LaunchedProcess second = app.StartLater({"7"});
      EXPECT_TRUE(app.WaitForLine("main [7]", seconds(30))) << app.Record();
      EXPECT_EQ(app.StopFirst(0).exit_code, 0u);
      const LaunchResult result = second.Finish();
      EXPECT_FALSE(result.timed_out);
      EXPECT_EQ(result.exit_code, 0u);
      EXPECT_FALSE(app.HasLine("secondary [7]"));
    }
  }
}

TEST(SingleInstanceE2E, ArgumentsArriveAsTheBlockCarriesThem) {
  const std::string x518(518, 'x'), x519(519, 'x');
  const std::string umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC";
  const std::string check = "\xE2\x9C\x93", smiley = "\xF0\x9F\x98\x80";
  struct Case {
    std::vector<std::string> sent{};
    std::string recorded{};  // empty: nothing reaches secondaryMain
    int32_t code = -5;
  };
  const Case cases[] = {
      {.sent = {}, .recorded = "secondary []"},               // one empty string
      {.sent = {"a", "", "b"}, .recorded = "secondary [a]"},  // an empty argument ends the list
      {.sent = {"", "b"}, .recorded = "secondary [] [b]"},    // unless it is the first
      {.sent = {"two words", umlauts + check}, .recorded = "secondary [two words] [" + umlauts + check + "]"},
      {.sent = {"two words", umlauts + " " + check + " " + smiley},
       .recorded = "secondary [two words] [" + umlauts + " " + check + " " + smiley + "]"},
      {.sent = {x518}, .recorded = "secondary [" + x518 + "]"},         // exactly 1040 bytes
      {.sent = {x519}, .recorded = "", .code = -1},                     // 1042 bytes: refused
      {.sent = {"-105"}, .recorded = "secondary [-105]"},               // -105 + 100
      {.sent = {"throw"}, .recorded = "secondary [throw]", .code = 0},  // the int form's result after an exception
  };
  InstanceApp app("instance.IntForm");
  app.StartFirst();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    const size_t lines_before = app.Lines().size();
    const LaunchResult later = app.RunLater(c.sent);
    EXPECT_FALSE(later.timed_out);
    EXPECT_EQ(later.exit_code, ExitCode(c.code));
    EXPECT_EQ(later.out + later.Messages(), "") << "a later instance says nothing";
    if (c.recorded.empty()) {
      EXPECT_EQ(app.Lines().size(), lines_before) << app.Record();
    } else {
      EXPECT_TRUE(app.WaitForLine(c.recorded, seconds(10))) << app.Record();
    }
  }
  const LaunchResult first = app.StopFirst(0);
  EXPECT_EQ(first.exit_code, 0u);
  EXPECT_TRUE(app.ExceptionDescribed(first, "java.lang.IllegalStateException: secondaryMain throws"))
      << first.err << app.Record();
}

// The launcher that hands its start over to its pair gives its first-instance role up, so
// that the pair, where the program runs, is the first instance: a later start of the same
// launcher hands over too, and its arguments reach secondaryMain through the pair, whose
// answer comes back. The pair is the same launcher beside it as "tool32"; the runtime that
// "tool" names is one only a launcher of the other bitness can load.
TEST(SingleInstanceE2E, LaterStartsOfALauncherThatHandsOverReachThePairedProgram) {
  InstanceApp app("instance.IntForm");
  const StagedLauncher& launcher = app.Launcher();
  const std::string pair = "tool32" + Target().executable_suffix;
  fs::copy_file(launcher.Executable(), launcher.Folder() / pair);
  fs::copy_file(launcher.Ini(), launcher.Folder() / "tool32.ini");
  StageRuntime(launcher.Root() / "other", StagedRuntime{true, {"server"}, OtherBitnessLibrary()});
  launcher.WriteIni(
      "[Java Runtime Environment]\nMain Class=instance.IntForm\nJRE Path=" + (launcher.Root() / "other").string() +
      "\n[Application]\n" + kSingleInstanceOn + "\nPair Product=" + pair + "\nPair Return Code=Yes\n");
  app.StartFirst();
  const LaunchResult later = app.RunLater({"7"});
  EXPECT_FALSE(later.timed_out) << "the later start waited for the application to end";
  EXPECT_EQ(later.exit_code, 107u);
  EXPECT_TRUE(app.HasLine("secondary [7]")) << app.Record();
  EXPECT_EQ(app.StopFirst(5).exit_code, 5u) << "the program's code through both launchers";
  const std::vector<std::string> lines = app.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "main [first]"), 1) << app.Record();
}

TEST(SingleInstanceE2E, VoidFormAnswersZeroAsTheCallStarts) {
  InstanceApp app("instance.VoidForm");
  app.StartFirst();
  EXPECT_EQ(app.RunLater({"hold", "x"}).exit_code, 0u);
  // The answer came just before the call, so the call may only now be starting.
  EXPECT_TRUE(app.WaitForLine("secondary [hold] [x]", seconds(10))) << app.Record();
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_FALSE(app.HasLine("returned [hold] [x]")) << "the call is still held";
  app.Release();
  EXPECT_TRUE(app.WaitForLine("returned [hold] [x]", seconds(10))) << app.Record();
  EXPECT_EQ(app.StopFirst(0).exit_code, 0u);
}

TEST(SingleInstanceE2E, IntFormAnswersWithItsResultOnceItReturned) {
  InstanceApp app("instance.IntForm");
  app.StartFirst();
  LaunchedProcess later = app.StartLater({"hold"});
  EXPECT_TRUE(app.WaitForLine("secondary [hold]", seconds(10))) << app.Record();
  EXPECT_FALSE(later.Ended(seconds(1))) << "answered before the method returned";
  app.Release();
  EXPECT_EQ(later.Finish().exit_code, ExitCode(-5));
  EXPECT_TRUE(app.HasLine("returned -5"));
}

TEST(SingleInstanceE2E, WithoutSecondaryMainTheLaterInstanceEndsWithTheFirstInstanceCode) {
  // 259 is what a running Windows process reports: the later instance must still notice
  // the end.
  for (const int code : {7, 259}) {
    SCOPED_TRACE(code);
    InstanceApp app("instance.NoSecondary");
    app.StartFirst();
    LaunchedProcess later = app.StartLater({"x"});
    EXPECT_FALSE(later.Ended(seconds(2))) << "nothing to answer with";
    EXPECT_TRUE(app.BlockExists());
    const LaunchResult first = app.StopFirst(code);
    EXPECT_EQ(first.exit_code, ExitCode(code));
    EXPECT_TRUE(app.ExceptionDescribed(first, "java.lang.NoSuchMethodError")) << first.err << app.Record();
    const LaunchResult result = later.Finish();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, ExitCode(code));
    // The program ended the VM itself, past the launcher's tear-down: its objects went all
    // the same.
    EXPECT_FALSE(app.BlockExists());
    EXPECT_FALSE(app.WriterMutexExists());
  }
}

TEST(SingleInstanceE2E, LaterInstanceDuringTheRuntimeStartIsAnsweredAfterMainBegan) {
  InstanceApp app("instance.IntForm", {.slow_runtime_start = true});
  app.StartFirst(false);
  // The first instance's block exists once its guard is set up, well before its runtime.
  const auto limit = steady_clock::now() + seconds(20);
  while (!app.BlockExists() && steady_clock::now() < limit) std::this_thread::sleep_for(milliseconds(5));
  ASSERT_TRUE(app.BlockExists());
  EXPECT_FALSE(app.HasLine("runtime started"));
  EXPECT_EQ(app.RunLater({"early"}).exit_code, ExitCode(-5));
  EXPECT_EQ(app.Lines(),
            (std::vector<std::string>{"runtime started", "main [first]", "secondary [early]", "returned -5"}));
}

TEST(SingleInstanceE2E, StormOfOneHundredLaterInstances) {
  InstanceApp app("instance.IntForm");
  app.StartFirst();
  constexpr int kLater = 100;
  const auto start = steady_clock::now();
  std::vector<LaunchedProcess> later;
  for (int i = 0; i < kLater; ++i) later.push_back(app.StartLater({std::to_string(i), "storm " + std::to_string(i)}));
  for (int i = 0; i < kLater; ++i) {
    ASSERT_TRUE(later[i].Started()) << i;
    const LaunchResult result = later[i].Finish();
    EXPECT_FALSE(result.timed_out) << "later instance " << i << " hangs";
    EXPECT_EQ(result.exit_code, ExitCode(i + 100)) << "later instance " << i;
  }
  const auto took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
  std::multiset<std::string> calls;
  for (const std::string& line : app.Lines()) {
    if (line.rfind("secondary ", 0) == 0) calls.insert(line);
  }
  std::multiset<std::string> expected;
  for (int i = 0; i < kLater; ++i)
    expected.insert("secondary [" + std::to_string(i) + "] [storm " + std::to_string(i) + "]");
  EXPECT_EQ(calls, expected);
  std::cout << "storm: " << kLater << " later instances in " << took.count() << " ms\n";
  RecordProperty("storm_ms", static_cast<int>(took.count()));
  EXPECT_EQ(app.StopFirst(0).exit_code, 0u);
}

// With IBM runtimes admitted the Java main thread stays attached after main; a worker that
// ended attached as well would keep the VM's destruction waiting for ever.
TEST(SingleInstanceE2E, ServedRequestsDoNotKeepTheProgramFromEnding) {
  for (const char* provider : {"", "any"}) {
    SCOPED_TRACE(provider);
    InstanceApp app("instance.IntForm", {.runtime_lines = std::string("VM Provider=") + provider});
    app.StartFirst();
    EXPECT_EQ(app.RunLater({"1"}).exit_code, 101u);
    app.Stop("return");  // main returns; no other thread of the program is left
    const LaunchResult first = app.FirstResult();
    EXPECT_FALSE(first.timed_out);
    EXPECT_EQ(first.exit_code, 0u) << first.err << app.Record();
    EXPECT_FALSE(app.BlockExists());
  }
}

TEST(SingleInstanceE2E, HostileBlockAndRequestsNeverBringTheFirstInstanceDown) {
  InstanceApp app("instance.IntForm");
  app.StartFirst();
  const BlockView block(app);
  ASSERT_NE(block.Data(), nullptr);
  // An area without a single terminator, then requests that are not well formed.
  std::memset(block.Data() + kArgumentAreaOffset, 0xAB, kArgumentAreaSize);
  SendMalformedRequests(app, block);
  EXPECT_EQ(app.RunLater({"5"}).exit_code, 105u) << "a later instance writes the area afresh";
  EXPECT_TRUE(app.HasLine("secondary [5]")) << app.Record();
  // A bogus value in the block's head: later starts give up in bounded time.
  for (const size_t offset : CheckedBlockFields()) {
    SCOPED_TRACE(offset);
    const uint32_t saved = LoadBlockField(block.Data(), offset);
    StoreBlockField(block.Data(), offset, 0x01020304u);
    const auto start = steady_clock::now();
    EXPECT_EQ(app.RunLater({"6"}).exit_code, ExitCode(-1));
    EXPECT_LT(steady_clock::now() - start, seconds(10));
    StoreBlockField(block.Data(), offset, saved);
  }
  EXPECT_FALSE(app.FirstHasEnded());
  EXPECT_EQ(app.RunLater({"8"}).exit_code, 108u) << "still serving";
  EXPECT_EQ(app.StopFirst(0).exit_code, 0u);
}

TEST(SingleInstanceE2E, KilledFirstInstanceEndsEveryWaitingLaterInstance) {
  InstanceApp app("instance.NoSecondary");
  app.StartFirst();
  std::vector<LaunchedProcess> later;
  for (int i = 0; i < 3; ++i) later.push_back(app.StartLater({"waiting"}));
  std::this_thread::sleep_for(seconds(1));
  {
    const BlockView block(app);
    ASSERT_NE(block.Data(), nullptr);
    EXPECT_EQ(LoadBlockField(block.Data(), kProcessIdOffset), app.First().Id()) << "the block names the first instance";
  }
  const auto killed = steady_clock::now();
  app.First().Kill();
  for (LaunchedProcess& waiting : later) {
    const LaunchResult result = waiting.Finish();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, Target().later_code_when_the_first_is_killed);
  }
  EXPECT_LT(steady_clock::now() - killed, seconds(5));
  EXPECT_EQ(app.FirstResult().exit_code, KilledExitCode());
  // The next start takes the block over, where it is still there, and runs the program
  // itself.
  EXPECT_EQ(app.BlockExists(), Target().block_outlives_a_killed_instance);
  LaunchedProcess next = app.StartLater({"next"});
  EXPECT_TRUE(app.WaitForLine("main [next]", seconds(30))) << app.Record();
  app.Stop(0);
  EXPECT_EQ(next.Finish().exit_code, 0u);
}

}  // namespace
}  // namespace zev::test
