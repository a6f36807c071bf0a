// The launch trace of the Windows launcher with the stand-in runtime: what a start decided,
// one line each, in a file whose access list names the user alone.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <regex>

#include "jvm_launch_win.h"
#include "os/handles_win.h"

namespace zev::test {
namespace {

std::string TraceOf(StandinLaunch& launch, const std::wstring& arguments, std::optional<uint32_t>& exit_code) {
  const fs::path trace = launch.Launcher().Root() / "trace.txt";
  launch.Options().environment[L"ZEVLAUNCH_TRACE"] = trace.wstring();
  exit_code = launch.Run(arguments);
  return ReadFile(trace);
}

TEST(TraceWinE2E, AStartExplainsEachStepInLinesOfItsOwn) {
  StandinLaunch launch("zevtest.Hello", "full", "Virtual Machine Parameters=-Xmx64m");
  std::optional<uint32_t> exit_code;
  const std::string trace = TraceOf(launch, L"first", exit_code);
  ASSERT_EQ(exit_code, std::optional<uint32_t>(0u)) << trace;
  const std::string library = (launch.Runtime() / "bin" / "server" / "jvm.dll").string();
  for (const std::string& expected : std::vector<std::string>{
           "] launcher " + launch.Launcher().Executable().string() + "\n",
           "] java argument \"first\"\n",
           "] setting [Java Runtime Environment] Main Class = \"zevtest.Hello\" ([Java Runtime Environment] of ",
           "] runtime: " + library + "\n",
           "] jvm library loaded " + library + "\n",
           "] jvm option \"-Xmx64m\"\n",
           "] main called\n",
           "] exit 0\n",
       }) {
    EXPECT_NE(trace.find(expected), std::string::npos) << expected << "\n" << trace;
  }
  const std::regex line_form(R"(^[0-9]+\.[0-9] \[[0-9]+\] .+\r?$)");
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(std::regex_match(line, line_form)) << line;
}

TEST(TraceWinE2E, VmCreationFailureAndWhatTheVmSaidAreTraced) {
  StandinLaunch launch("zevtest.Hello", "full", "Virtual Machine Parameters=-Xzev-unknown");
  const fs::path trace_file = launch.Launcher().Root() / "trace.txt";
  launch.Options().environment[L"ZEVLAUNCH_TRACE"] = trace_file.wstring();
  const DialogSeen seen = AnswerDialog(launch.Start(), 0, IDOK);
  EXPECT_EQ(seen.exit_code, 0xFFFFFFFFu);
  const std::string trace = ReadFile(trace_file);
  EXPECT_NE(trace.find("] vm says: Unrecognized option: -Xzev-unknown\\n\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("] vm not created: JNI result -1\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("] exit -1\n"), std::string::npos) << trace;
}

// A folder, a name no file system takes: the start goes on. (A read-only file is writable
// for the root user Wine runs as here; the Linux suite covers a file that cannot be written.)
TEST(TraceWinE2E, ATraceThatCannotBeWrittenNeverStopsTheStart) {
  StandinLaunch launch("zevtest.Hello");
  for (const std::wstring& target : {launch.Launcher().Root().Path().wstring(), L"C:\\" + std::wstring(40000, L'x')}) {
    launch.Options().environment[L"ZEVLAUNCH_TRACE"] = target;
    EXPECT_EQ(launch.Run(), std::optional<uint32_t>(0u)) << target.size();
  }
}

// The SIDs an access list grants anything to.
std::vector<std::string> GrantedSids(const fs::path& file) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::vector<std::string> sids;
  if (::GetNamedSecurityInfoW(file.wstring().c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return {"(unreadable)"};
  }
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(dacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    wchar_t* text = nullptr;
    if (::ConvertSidToStringSidW(reinterpret_cast<PSID>(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart), &text)) {
      sids.push_back(U8(std::u16string(text, text + ::wcslen(text))));
      ::LocalFree(text);
    }
  }
  ::LocalFree(descriptor);
  return sids;
}

bool GrantsOthers(const std::vector<std::string>& sids) {
  for (const std::string& sid : sids) {
    // Everyone, Authenticated Users, Users.
    if (sid == "S-1-1-0" || sid == "S-1-5-11" || sid == "S-1-5-32-545") return true;
  }
  return false;
}

// The trace records arguments: a file it creates lets nobody but the user (and the system)
// in, where a file created the ordinary way lets everyone read.
TEST(TraceWinE2E, TheTraceFileIsTheUsersAlone) {
  StandinLaunch launch("zevtest.Hello");
  std::optional<uint32_t> exit_code;
  TraceOf(launch, L"", exit_code);
  ASSERT_EQ(exit_code, std::optional<uint32_t>(0u));
  const std::vector<std::string> trace = GrantedSids(launch.Launcher().Root() / "trace.txt");
  EXPECT_FALSE(trace.empty());
  EXPECT_FALSE(GrantsOthers(trace)) << testing::PrintToString(trace);
  WriteFile(launch.Launcher().Root() / "ordinary.txt", "x");
  const std::vector<std::string> ordinary = GrantedSids(launch.Launcher().Root() / "ordinary.txt");
  EXPECT_TRUE(GrantsOthers(ordinary)) << "the check must tell the two apart: " << testing::PrintToString(ordinary);
}

// A file the trace made earlier is the user's: later starts append to it.
TEST(TraceWinE2E, LaterStartsAppendToTheUsersOwnTrace) {
  StandinLaunch launch("zevtest.Hello");
  std::optional<uint32_t> exit_code;
  TraceOf(launch, L"", exit_code);
  const std::string both = TraceOf(launch, L"", exit_code);
  ASSERT_EQ(exit_code, std::optional<uint32_t>(0u));
  size_t exits = 0;
  for (size_t at = both.find("] exit 0\n"); at != std::string::npos; at = both.find("] exit 0\n", at + 1)) ++exits;
  EXPECT_EQ(exits, 2u) << both;
}

// The owner of a file, as a SID string.
std::string OwnerOf(const fs::path& file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(file.wstring().c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return "(unreadable)";
  }
  wchar_t* text = nullptr;
  std::string sid = "(none)";
  if (owner != nullptr && ::ConvertSidToStringSidW(owner, &text)) {
    sid = U8(std::u16string(text, text + ::wcslen(text)));
    ::LocalFree(text);
  }
  ::LocalFree(descriptor);
  return sid;
}

// A file someone else owns (made open to all in a shared folder, say) gets no line: they
// would read the arguments. The file is made and given to another Unix user before the
// test (Wine shows its owner as another SID; a Windows program cannot give a file away).
TEST(TraceWinE2E, AFileOfAnotherOwnerGetsNoLine) {
  const fs::path foreign = ZEV_TEST_FOREIGN_FILE;
  StandinLaunch launch("zevtest.Hello");
  std::optional<uint32_t> exit_code;
  TraceOf(launch, L"", exit_code);
  const std::string own = OwnerOf(launch.Launcher().Root() / "trace.txt");
  if (!fs::exists(foreign) || OwnerOf(foreign) == own) GTEST_SKIP() << "no file of another owner (made as root only)";
  const uintmax_t before = fs::file_size(foreign);
  launch.Options().environment[L"ZEVLAUNCH_TRACE"] = foreign.wstring();
  EXPECT_EQ(launch.Run(L"--password=hunter2"), std::optional<uint32_t>(0u));
  EXPECT_EQ(fs::file_size(foreign), before) << "the trace went into another user's file";
}

}  // namespace
}  // namespace zev::test
