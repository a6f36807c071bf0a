// The UTF-8 process code page (zevlaunch-brand --code-page utf-8): a launcher in a folder
// named in Cyrillic and CJK letters, with an INI saved as UTF-8 without byte-order mark (as
// Notepad saves it), gives the runtime its class path, library path and -D paths as they
// are, and main its arguments as written. The launcher as built keeps the system's code
// page: the same folder's paths reach the runtime in their short form.
#include <gtest/gtest.h>

#include "standin/standin_runtime.h"
#include "support/brand_tool_win.h"
#include "support/inspector.h"
#include "support/process_win.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

// A folder name no Western ANSI code page holds.
const char kFolder[] = "Приложение 漢字";

std::string Utf8Path(const fs::path& path) { return U8(PathText(path)); }

// The launcher "tool" in `kFolder`, its runtime, a jar in its lib folder, and an INI in
// UTF-8: without byte-order mark for the UTF-8 code page, with one for the system's (which
// reads a file without it in the ANSI code page, and would not find the runtime).
class CodePageLaunch {
 public:
  explicit CodePageLaunch(bool utf8) : launcher_("tool", fs::path(U16(kFolder))) {
    if (utf8) {
      EXPECT_TRUE(BrandInPlace(launcher_.Executable(), {L"--code-page", L"utf-8"}));
    }
    StageStandinRuntime(Runtime());
    fs::create_directories(Folder() / U16("lib") / U16("библиотеки"));
    WriteFile(Folder() / "lib" / U16("Grüße.jar"), "");
    fs::create_directories(Data());
    launcher_.WriteIni(std::string(utf8 ? "" : "\xEF\xBB\xBF") +
                       "[Java Runtime Environment]\nMain Class=zevtest.Arguments\nJRE Path=" + Utf8Path(Runtime()) +
                       "\\\nLibrary Path=" + Utf8Path(Folder() / U16("lib") / U16("библиотеки")) +
                       "\nVirtual Machine Parameters=-Dapp.data=\"" + Utf8Path(Data()) +
                       "\"\n[Class Path]\nClass Path=\\lib\\*.jar\n"
                       "[Application]\nCmd=--greeting Grüße \"Привет мир\" 漢字\n");
    options_.environment[L"ZEV_STANDIN_RECORD"] = (launcher_.Root() / "record.txt").wstring();
    options_.environment[L"APPDATA"] = (launcher_.Root() / "appdata").wstring();
    options_.environment[L"ZEVLAUNCH_TRACE"] = (launcher_.Root() / "trace.txt").wstring();
  }

  const StagedLauncher& Launcher() const { return launcher_; }
  fs::path Folder() const { return launcher_.Folder(); }
  fs::path Runtime() const { return Folder() / U16("среда"); }
  fs::path Data() const { return Folder() / U16("данные 数据"); }
  std::optional<uint32_t> Run() const { return RunToExit(launcher_.Executable(), L"", options_, 30000); }
  std::string Record() const { return ReadFile(launcher_.Root() / "record.txt"); }
  std::string Trace() const { return ReadFile(launcher_.Root() / "trace.txt"); }

 private:
  StagedLauncher launcher_;
  WinProcessOptions options_;
};

TEST(CodePage, Utf8PassesEveryPathAndArgumentAsItIs) {
  CodePageLaunch launch(true);
  ASSERT_EQ(launch.Run(), 0u) << launch.Trace();
  const std::string record = launch.Record();
  EXPECT_TRUE(RecordHas(record, "process acp=65001 ")) << record;
  const std::string folder = Utf8Path(launch.Folder());
  EXPECT_TRUE(RecordHas(record, "option -Djava.library.path=" + folder + "\\lib\\библиотеки;" + folder + "\\;.;"))
      << record;
  EXPECT_TRUE(RecordHas(record, "option -Djava.class.path=" + folder + "\\lib\\Grüße.jar extra=null\n")) << record;
  EXPECT_TRUE(RecordHas(record, "option -Dapp.data=" + Utf8Path(launch.Data()) + " extra=null\n")) << record;
  for (const char* argument : {"--greeting", "Grüße", "Привет мир", "漢字"}) {
    EXPECT_TRUE(RecordHas(record, "argument [" + std::string(argument) + "]\n")) << record;
  }
  EXPECT_TRUE(RecordHas(record, "main zevtest/Arguments count=4 ")) << record;
  EXPECT_TRUE(RecordHas(launch.Trace(), "code page UTF-8")) << launch.Trace();
  EXPECT_FALSE(RecordHas(launch.Trace(), "option path ")) << "no path needed its short form";
  // The inspector knows the manifest's code page: the file without byte-order mark is read
  // as meant, so there is no advice on its encoding; the launcher as built gets it.
  const std::string encoding_problem = "\"kind\": \"encoding\"";
  EXPECT_EQ(InspectStaged(launch.Launcher()).out.find(encoding_problem), std::string::npos);
  fs::copy_file(LauncherBinary(), launch.Launcher().Executable(), fs::copy_options::overwrite_existing);
  EXPECT_NE(InspectStaged(launch.Launcher()).out.find(encoding_problem), std::string::npos);
}

// As today: the paths that the ANSI code page lacks letters for go in their short form
// (Wine gives every file one).
TEST(CodePage, TheSystemCodePageStaysWithoutTheOption) {
  CodePageLaunch launch(false);
  ASSERT_EQ(launch.Run(), 0u) << launch.Trace();
  const std::string record = launch.Record();
  EXPECT_TRUE(RecordHas(record, "process acp=")) << record;
  EXPECT_FALSE(RecordHas(record, "process acp=65001 ")) << record;
  EXPECT_TRUE(RecordHas(record, "option -Djava.class.path=")) << record;
  EXPECT_FALSE(RecordHas(record, U8(PathText(launch.Folder())))) << "every path of the folder in its short form";
  EXPECT_TRUE(RecordHas(launch.Trace(), "code page the ANSI code page ")) << launch.Trace();
  EXPECT_TRUE(RecordHas(launch.Trace(), "option path ")) << launch.Trace();
}

}  // namespace
}  // namespace zev::test
