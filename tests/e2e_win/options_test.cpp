// The option list and the environment as the launcher prepares them for the VM, observed
// in this process under Wine: a staged launcher folder with its INI file, a child process
// that inherits the environment, and message 209 in a real message box. (The example of
// C:\App\run.exe with C:\Java\jre on both targets: e2e/options_test.cpp.)
#include <gtest/gtest.h>

#include <thread>

#include "options/jvm_options.h"
#include "os/text.h"
#include "standin/standin_runtime.h"
#include "support/launch.h"
#include "support/prepared_start.h"
#include "support/runtime_folders.h"
#include "support/test_support.h"
#include "support/ui_win.h"
#include "text/error_box.h"

namespace zev::test {
namespace {

using Narrow = std::vector<std::string>;
using Texts = std::vector<std::u16string>;

constexpr char16_t kSearchPath[] = u"C:\\Windows\\system32;C:\\Windows";

// The steps of a start up to the VM: configuration, discovery, environment and options,
// with a stand-in runtime in the launcher's own runtime subfolder (jre64, or jre beside the
// 32-bit launcher).
TEST(OptionsE2E, StagedLauncherFolder) {
  const PreparationEnvironment environment(kSearchPath);
  StagedLauncher launcher("run");
  const fs::path app = launcher.Folder();
  for (const char* file : {"lib/a.jar", "lib/b.jar", "natives/x.dll"}) WriteFile(app / file, "x");
  fs::create_directories(app / "classes");
  StageRuntime(app / kOwnRuntimeSubfolder, StagedRuntime{true, {"server"}});
  ScopedEnvironmentVariable extra(u"ZEV_TEST_EXTRA", u"last");
  launcher.WriteIni(
      "[Java Runtime Environment]\nMain Class=app.Main\nJVM Type=server\n"
      "Library Path=%ZEV_JVM_HOME%\\..\\natives\nSystem Path=C:\\Tools\n"
      "Virtual Machine Parameters=-Xms:64P \"-Dapp.home=%ZEV_JVM_HOME%\" -Xss1m\n"
      "[Class Path]\nClass Path=\\lib\\*.jar;\\classes;%ZEV_JVM_HOME%\\lib\\tools.jar;lib\\a.jar\n"
      "[Application]\nError File=%ZEV_JVM_HOME%\\err.log\nError Append=Yes\nCmd=--mode \"\" %ZEV_TEST_EXTRA%\n");

  RuntimeSources sources;
  sources.launcher_folder = FolderText(app);
  const PreparedStart start = PrepareStart(launcher, sources, FolderText(app), {u"-first"});
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(start.runtime.jvm_library_path, PathText(JvmLibraryOf(app / kOwnRuntimeSubfolder, "server")));
  const JavaLaunch& launch = start.launch;
  const std::string folder = app.string();
  const std::string home = folder + "\\" + kOwnRuntimeSubfolder;
  const Narrow entries = launch.options.Entries();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0], "-Djava.library.path=" + home + "\\..\\natives;" + folder +
                            "\\;.;C:\\Windows\\system32;C:\\Windows;" + home + "\\lib");
  // The order of the pattern's matches is the file system's.
  const std::string ab = folder + "\\lib\\a.jar;" + folder + "\\lib\\b.jar;";
  const std::string ba = folder + "\\lib\\b.jar;" + folder + "\\lib\\a.jar;";
  const std::string rest = folder + "\\classes;" + home + "\\lib\\tools.jar";
  EXPECT_TRUE(entries[1] == "-Djava.class.path=" + ab + rest || entries[1] == "-Djava.class.path=" + ba + rest)
      << entries[1];
  EXPECT_EQ(entries[2], "-Xms65536K");
  EXPECT_EQ(entries[3], "-Dapp.home=" + home);
  EXPECT_EQ(entries[4], "-Xss1m");
  EXPECT_EQ(launch.java_thread_stack_size, 1u << 20);
  EXPECT_EQ(launch.output.error_file, U16(home + "\\err.log"));
  EXPECT_FALSE(launch.output.error_append);
  EXPECT_EQ(start.arguments, (Texts{u"-first", u"--mode", u"last"}));

  // A program the Java program starts sees the runtime's variables and the new Path.
  TempDir out;
  const std::string listing = (out / "set.txt").string();
  ASSERT_EQ(Launch("C:\\windows\\system32\\cmd.exe", {.raw_arguments = "/c set > \"" + listing + "\""}).exit_code, 0u);
  const std::string variables = ReadFile(out / "set.txt");
  EXPECT_NE(variables.find("ZEV_JVM_HOME=" + home + "\r\n"), std::string::npos) << variables;
  EXPECT_NE(variables.find("ZEV_JVM_PATH=" + home + "\\bin\\server\\jvm.dll\r\n"), std::string::npos);
  EXPECT_NE(variables.find("=C:\\Tools;C:\\Windows\\system32;C:\\Windows;" + home + "\\bin\r\n"), std::string::npos);
}

// Without a class path the launcher shows message 209 in an error box without owner and
// reads nothing else.
TEST(OptionsE2E, EmptyClassPathShowsMessage209) {
  const PreparationEnvironment environment(kSearchPath);
  TempDir root;
  WriteFile(root / "run.ini", "[Application]\nCmd=word\nOutput File=out.log\n");
  std::wstring text;
  HWND owner = reinterpret_cast<HWND>(1);
  std::thread watcher([&] {
    HWND box = WaitForDialog(nullptr, ::GetCurrentProcessId(), 30000);
    if (!box) return;
    // The box may be found before its dialog procedure has filled in the text.
    for (int i = 0; i < 500 && text.empty(); ++i, ::Sleep(10)) text = MessageBoxText(box);
    owner = OwnerOf(box);
    SaveScreenshot(ScreenshotFolder() / "no-class-path-209.bmp");
    PressButton(box, IDOK);
  });
  JavaLaunch launch;
  Texts arguments;
  // The assembly returns the failure; showing it is the spine's part, done here the same way.
  const std::optional<Failure> failure =
      AssembleJvmOptionsFrom({PathText(root / "run.ini"), PathText(root / "run.exe"), {}}, launch, arguments);
  if (failure) ShowFailure(*failure);
  watcher.join();
  EXPECT_TRUE(failure);
  EXPECT_EQ(text, L"Java Class Path was not specified in INI file.");
  EXPECT_EQ(owner, nullptr);
  EXPECT_TRUE(launch.options.Empty());
  EXPECT_TRUE(arguments.empty());
  EXPECT_EQ(launch.output.output_file, u"");
}

// The value of the first recorded option that starts with `prefix`, in the ANSI code page as
// the VM got it, widened again.
std::optional<std::wstring> RecordedOption(const std::string& record, const std::string& prefix) {
  const std::string line = "option " + prefix;
  const size_t at = record.find(line);
  if (at == std::string::npos) return std::nullopt;
  const size_t start = at + line.size();
  const std::u16string value = os::FromNarrow(record.substr(start, record.find(" extra=", start) - start));
  return std::wstring(value.begin(), value.end());
}

std::vector<std::wstring> Entries(const std::wstring& list) {
  std::vector<std::wstring> entries;
  for (size_t start = 0;;) {
    const size_t end = list.find(L';', start);
    entries.push_back(list.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) return entries;
    start = end + 1;
  }
}

std::wstring ShortForm(const fs::path& path) {
  wchar_t buffer[MAX_PATH];
  const DWORD length = ::GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

// A launcher folder named in letters the Western code page lacks: the VM is given the short
// forms of the class path, the library path and a -D folder, and each names what it should.
TEST(OptionsE2E, FolderOutsideTheCodePageReachesTheVmInItsShortForm) {
  ASSERT_FALSE(FitsNarrowText(u"Приложение Ωμέγα")) << "the system's code page holds Cyrillic and Greek";
  StagedLauncher launcher("tool", fs::path(L"Приложение Ωμέγα"));
  const fs::path folder = launcher.Folder();
  StageStandinRuntime(folder / kOwnRuntimeSubfolder);
  fs::create_directories(folder / kOwnRuntimeSubfolder / "lib");
  WriteFile(folder / "app.jar", "");
  WriteFile(folder / "lib" / "Ж.jar", "");
  fs::create_directories(folder / "natives");
  const std::string utf8_folder = U8(PathText(folder));
  launcher.WriteIni("\xEF\xBB\xBF[Java Runtime Environment]\nMain Class=zevtest.Hello\nLibrary Path=" + utf8_folder +
                    "\\natives\nVirtual Machine Parameters=\"-Dapp.home=" + utf8_folder +
                    "\" -Dapp.title=Привет\n[Class Path]\nClass Path=\\app.jar;\\lib\\*.jar\n");
  const TempDir record_folder;
  const LaunchResult result =
      Launch(launcher, {.environment = {{"ZEV_STANDIN_RECORD", (record_folder / "record.txt").string()}}});
  ASSERT_EQ(result.exit_code, 0u) << result.AllTexts();
  const std::string record = ReadFile(record_folder / "record.txt");

  const std::optional<std::wstring> class_path = RecordedOption(record, "-Djava.class.path=");
  ASSERT_TRUE(class_path) << record;
  EXPECT_EQ(Entries(*class_path),
            (std::vector<std::wstring>{ShortForm(folder / "app.jar"), ShortForm(folder / "lib" / "Ж.jar")}));
  const std::optional<std::wstring> library_path = RecordedOption(record, "-Djava.library.path=");
  ASSERT_TRUE(library_path) << record;
  const std::vector<std::wstring> libraries = Entries(*library_path);
  ASSERT_GE(libraries.size(), 4u);
  EXPECT_EQ(libraries.front(), ShortForm(folder / "natives"));
  EXPECT_EQ(libraries[1], ShortForm(folder) + L"\\");
  EXPECT_EQ(libraries.back(), ShortForm(folder / kOwnRuntimeSubfolder / "lib"));
  for (const std::wstring& entry : {libraries.front(), libraries[1], libraries.back()}) {
    EXPECT_TRUE(fs::exists(entry)) << U8(PathText(entry));
  }
  EXPECT_EQ(RecordedOption(record, "-Dapp.home="), ShortForm(folder));
  for (const std::wstring& entry : Entries(*class_path)) EXPECT_TRUE(fs::exists(entry)) << U8(PathText(entry));
  // A value that names no file is text, narrowed as always.
  EXPECT_NE(record.find("option -Dapp.title=" + os::ToNarrow(u"Привет") + " extra"), std::string::npos) << record;
}

// On a volume that keeps no short names (Wine gives every file one, so the volume's answer is
// staged: the path comes back long) the path cannot be passed: message 232 names it.
TEST(OptionsE2E, PathWithoutShortNameShowsMessage232) {
  TempDir root;
  const fs::path jar = root / L"Ωμέγα.jar";
  WriteFile(jar, "");
  WriteFile(root / "run.ini", "\xEF\xBB\xBF[Class Path]\nClass Path=" + U8(PathText(jar)) + "\n");
  std::wstring text;
  std::thread watcher([&] {
    HWND box = WaitForDialog(nullptr, ::GetCurrentProcessId(), 30000);
    if (!box) return;
    for (int i = 0; i < 500 && text.empty(); ++i, ::Sleep(10)) text = MessageBoxText(box);
    SaveScreenshot(ScreenshotFolder() / "path-not-passable-232.bmp");
    PressButton(box, IDOK);
  });
  OptionSources sources{PathText(root / "run.ini"), PathText(root / "run.exe"), {}};
  sources.narrowing.short_form = [](std::u16string_view path) { return std::optional<std::u16string>(path); };
  JavaLaunch launch;
  Texts arguments;
  const std::optional<Failure> failure = AssembleJvmOptionsFrom(sources, launch, arguments);
  if (failure) ShowFailure(*failure);
  watcher.join();
  ASSERT_TRUE(failure);
  EXPECT_FALSE(StartGoesOn(*failure));
  EXPECT_EQ(text, jar.wstring() +
                      L"\n\nThe name of this path cannot be passed to the Java runtime: it contains "
                      L"characters that the system's code page for non-Unicode programs lacks, and the "
                      L"path has no short name.");
  EXPECT_TRUE(launch.options.Empty());
}

}  // namespace
}  // namespace zev::test
