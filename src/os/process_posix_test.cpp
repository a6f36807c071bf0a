// Starting a child process with given arguments and reading how it ended.
#include "os/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/test_support.h"

namespace zev::os {
namespace {

TEST(ChildProcess, ExitStatusIsReturned) {
  ChildProcess child = StartWithOwnCommandLine(u"/bin/sh", {"-c", "exit 7"});
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.WaitForExitCode(), 7);
}

TEST(ChildProcess, ArgumentsArePassedAsGivenWithTheProgramFirst) {
  test::TempDir dir;
  const std::string out = (dir / "args").string();
  ChildProcess child =
      StartWithOwnCommandLine(u"/bin/sh", {"-c", "printf '%s|' \"$0\" \"$@\" > \"$1\"", "ignored0", out, "a b", ""});
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.WaitForExitCode(), 0);
  EXPECT_EQ(test::ReadFile(out), "ignored0|" + out + "|a b||");
}

TEST(ChildProcess, OnlyTheStandardStreamsAreInherited) {
  test::TempDir dir;
  const int extra = ::open((dir / "held").c_str(), O_CREAT | O_WRONLY, 0600);  // deliberately inheritable
  ASSERT_GE(extra, 3);
  ChildProcess child = StartWithOwnCommandLine(
      u"/bin/sh", {"-c", "[ -e /proc/self/fd/" + std::to_string(extra) + " ] && exit 1; [ -e /proc/self/fd/2 ]"});
  ::close(extra);
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.WaitForExitCode(), 0);
}

TEST(ChildProcess, EndedBySignalIsNotSuccess) {
  ChildProcess child = StartWithOwnCommandLine(u"/bin/sh", {"-c", "kill -9 $$"});
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.WaitForExitCode(), 128 + 9);
}

TEST(ChildProcess, MissingOrNonExecutableProgramIsNotStarted) {
  test::TempDir dir;
  test::WriteFile(dir / "script", "#!/bin/sh\nexit 3\n");  // no execute permission
  for (const std::u16string& program :
       {test::PathText(dir / "missing"), test::PathText(dir / "script"), test::PathText(dir.Path())}) {
    ChildProcess child = StartWithOwnCommandLine(program, {});
    EXPECT_FALSE(child.Started()) << test::U8(program);
    EXPECT_EQ(child.WaitForExitCode(), std::nullopt);
  }
}

}  // namespace
}  // namespace zev::os
