// The "JRE Not Found" dialog of a launcher that finds no runtime: its texts, the real folder
// browser, which folders enable OK, and where the confirmed folder is remembered.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialog_ids.h"
#include "support/folder_browser_win.h"
#include "support/planted_libraries_win.h"
#include "support/process_win.h"
#include "support/registry_fixture_win.h"
#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev::test {
namespace {

constexpr int kPathBox = ZEV_IDC_JRE_PATH, kBrowse = ZEV_IDC_JRE_BROWSE, kMessage = ZEV_IDC_JRE_MESSAGE,
              kIcon = ZEV_IDC_JRE_ICON, kLink = ZEV_IDC_JRE_LINK, kHint = ZEV_IDC_JRE_HINT;
constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

bool IsJreDialog(HWND window) { return ClassName(window) == L"#32770" && Control(window, kBrowse) != nullptr; }

// Whether a library is the common controls of version 6: the side-by-side assembly
// "Microsoft.Windows.Common-Controls" 6.x, which the manifest names.
bool IsCommonControls6(const std::wstring& path) {
  return path.find(L"\\winsxs\\") != std::wstring::npos &&
         path.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.") != std::wstring::npos &&
         path.ends_with(L"\\comctl32.dll");
}

class JreNotFoundE2E : public testing::Test {
 protected:
  void SetUp() override { options_.environment[L"APPDATA"] = appdata_.Path().wstring(); }

  // The INI beside the launcher: the given runtime settings, a product for the per-user path.
  void WriteIni(const std::string& runtime_lines, const std::string& application_lines = "") {
    launcher_.WriteIni(
        "[Product Information]\r\nProduct Name=Zev Test\r\nProduct Code=P1\r\n"
        "[Java Runtime Environment]\r\nMain Class=app.Main\r\n" +
        runtime_lines + "[Application]\r\n" + application_lines);
  }

  // Starts the launcher and waits for its dialog; the test fails when none appears.
  HWND Start(WinProcess& process) {
    process = StartProcess(launcher_.Executable(), L"", options_);
    EXPECT_TRUE(process.Started());
    HWND dialog = WaitForWindow(process.Handle(), process.Id(), IsJreDialog, 30000);
    EXPECT_NE(dialog, nullptr) << "no JRE Not Found dialog appeared";
    return dialog;
  }

  // After the dialog: closes whatever message box the launcher shows next and returns its
  // exit code. Messages seen are collected.
  uint32_t Finish(WinProcess& process) {
    const ULONGLONG deadline = ::GetTickCount64() + 30000;
    while (!process.Wait(50)) {
      for (HWND window : TopLevelWindows(process.Id())) {
        if (ClassName(window) != L"#32770") continue;
        if (IsJreDialog(window)) {
          ADD_FAILURE() << "the dialog is still open";
          PressButton(window, IDCANCEL);
          continue;
        }
        later_messages_.push_back(MessageBoxText(window));
        PressButton(window, IDOK);
      }
      if (::GetTickCount64() > deadline) {
        process.Kill();
        ADD_FAILURE() << "the launcher did not end";
        break;
      }
    }
    return process.ExitCode();
  }

  // Starts the launcher, confirms `folder` in its dialog and waits for the end.
  void ConfirmInDialog(const fs::path& folder) {
    WinProcess process;
    HWND dialog = Start(process);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(BrowseFromDialog(process.Handle(), process.Id(), dialog, kBrowse, folder));
    ASSERT_TRUE(IsControlEnabled(Control(dialog, IDOK)));
    PressButton(dialog, IDOK);
    Finish(process);
  }

  fs::path PerUserFile(const std::string& executable) const {
    return appdata_ / "Zev Test" / "P1" / (executable + ".ini");
  }
  std::string JrePathIn(const fs::path& ini) const {
    wchar_t value[1024] = {};
    ::GetPrivateProfileStringW(L"Java Runtime Environment", L"JRE Path", L"", value, 1024, ini.c_str());
    return U8(std::u16string(reinterpret_cast<const char16_t*>(value)));
  }

  RuntimeRegistryFixture registry_;  // no registered runtime may be found
  TempDir appdata_;
  BrowsableDir runtimes_;  // the folders the tests browse to
  StagedLauncher launcher_{"tool"};
  WinProcessOptions options_;
  std::vector<std::wstring> later_messages_;
};

TEST_F(JreNotFoundE2E, RequirementTextForEachCombinationOfLimits) {
  struct Case {
    std::string lines;
    std::wstring message;
  };
  const std::wstring kPlain = L"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (";
  const std::wstring kServer =
      L"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE with a server JVM (";
  const Case cases[] = {
      {"", kPlain + L"latest version) from:"},
      {"Minimum Version=any\r\nMaximum Version=any\r\n", kPlain + L"latest version) from:"},
      {"Minimum Version=1.8\r\nMaximum Version=any\r\n", kPlain + L"minimum version 1.8) from:"},
      {"Minimum Version=any\r\nMaximum Version=1.8\r\n", kPlain + L"maximum version 1.8) from:"},
      {"Minimum Version=1.8.0.0\r\nMaximum Version=1.8.0.0\r\n", kPlain + L"version 1.8 is required) from:"},
      {"Minimum Version=1.8\r\nMaximum Version=1.8\r\n", kPlain + L"version between 1.8 and 1.8) from:"},
      {"Minimum Version=11\r\nMaximum Version=17.0.2\r\nJVM Type=server\r\n",
       kServer + L"version between 11.0 and 17.0.2) from:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteIni(c.lines);
    WinProcess process;
    HWND dialog = Start(process);
    if (dialog == nullptr) return;
    EXPECT_EQ(WindowText(dialog), L"JRE Not Found");
    EXPECT_EQ(WindowText(Control(dialog, kMessage)), c.message);
    EXPECT_EQ(WindowText(Control(dialog, kLink)), L"https://adoptium.net/temurin/releases/");
    EXPECT_EQ(WindowText(Control(dialog, kHint)), L"If you have a JRE installed you can browse for it below:");
    EXPECT_NE(::SendMessageW(Control(dialog, kIcon), STM_GETICON, 0, 0), 0);
    EXPECT_EQ(WindowText(Control(dialog, kPathBox)), L"");
    EXPECT_FALSE(IsControlEnabled(Control(dialog, IDOK)));
    EXPECT_EQ(OwnerOf(dialog), nullptr);
    PressButton(dialog, IDCANCEL);
    EXPECT_EQ(Finish(process), kMinusOne);
  }
  EXPECT_FALSE(fs::exists(appdata_ / "Zev Test"));
}

// In place of the browser, a command that writes the address it is given into a file: the
// machine's http and https handlers (Wine's shell reads them from HKEY_CLASSES_ROOT, which
// is the machine's; the user's classes are not consulted), restored at the end.
class AddressRecorder {
 public:
  explicit AddressRecorder(const fs::path& record) {
    const std::wstring command = L"C:\\windows\\system32\\cmd.exe /c echo %1>\"" + record.wstring() + L"\"";
    for (Handler& handler : handlers_) {
      wchar_t value[1024] = {};
      DWORD size = sizeof value;
      if (::RegGetValueW(HKEY_CLASSES_ROOT, handler.key, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) ==
          ERROR_SUCCESS) {
        handler.previous = value;
      }
      Set(handler.key, command);
    }
  }
  ~AddressRecorder() {
    for (const Handler& handler : handlers_) Set(handler.key, handler.previous);
  }
  AddressRecorder(const AddressRecorder&) = delete;
  AddressRecorder& operator=(const AddressRecorder&) = delete;

 private:
  struct Handler {
    const wchar_t* key;
    std::wstring previous;
  };
  static void Set(const wchar_t* key, const std::wstring& command) {
    ::RegSetKeyValueW(HKEY_CLASSES_ROOT, key, nullptr, REG_SZ, command.c_str(),
                      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  }
  Handler handlers_[2] = {{L"http\\shell\\open\\command", {}}, {L"https\\shell\\open\\command", {}}};
};

// The link shows the page it opens, and a click opens exactly that page: the application's
// own "Download URL", or the current OpenJDK page when there is none or the value is no
// http(s) address.
TEST_F(JreNotFoundE2E, LinkShowsAndOpensTheDownloadPage) {
  struct Case {
    std::string lines;
    std::wstring page;
  };
  const std::wstring kDefault = L"https://adoptium.net/temurin/releases/";
  const Case cases[] = {
      {"", kDefault},
      {"Download URL=https://downloads.example.com/app/java?v=21\r\n", L"https://downloads.example.com/app/java?v=21"},
      {"Download URL=http://mirror.intranet/jre\r\n", L"http://mirror.intranet/jre"},
      {"Download URL=javascript:alert(1)\r\n", kDefault},
      {"Download URL=C:\\Windows\\notepad.exe\r\n", kDefault},
  };
  TempDir records;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const fs::path record = records / "opened.txt";
    fs::remove(record);
    const AddressRecorder recorder(record);
    WriteIni(c.lines);
    WinProcess process;
    HWND dialog = Start(process);
    if (dialog == nullptr) return;
    HWND link = Control(dialog, kLink);
    EXPECT_EQ(WindowText(link), c.page);
    ::PostMessageW(link, WM_LBUTTONUP, 0, 0);
    std::string opened;
    for (int i = 0; i < 500 && opened.find('\n') == std::string::npos; ++i) {
      ::Sleep(20);
      opened = ReadFile(record);
    }
    while (!opened.empty() && (opened.back() == '\n' || opened.back() == '\r' || opened.back() == ' '))
      opened.pop_back();
    EXPECT_EQ(opened, U8(std::u16string(c.page.begin(), c.page.end())));
    PressButton(dialog, IDCANCEL);
    EXPECT_EQ(Finish(process), kMinusOne);
  }
}

// The dialog's common controls are those of the manifest, version 6, loaded as the dialog
// is about to be shown: from the system, never a library of that name beside the launcher.
TEST_F(JreNotFoundE2E, DialogGetsTheSystemsCommonControlsOfVersion6) {
  StagedLauncher planted_launcher("planted");
  planted_launcher.WriteIni("[Java Runtime Environment]\r\nMain Class=app.Main\r\n");
  const PlantedLibraries planted(planted_launcher.Executable(), {L"comctl32.dll", L"gdiplus.dll"});
  WinProcess process = StartProcess(planted_launcher.Executable(), L"", options_);
  HWND dialog = WaitForWindow(process.Handle(), process.Id(), IsJreDialog, 30000);
  ASSERT_NE(dialog, nullptr) << "no dialog; exit code " << process.ExitCode();
  const std::vector<std::wstring> modules = LoadedModules(process.Handle());
  const std::wstring common_controls = ModuleNamed(modules, L"comctl32.dll");
  EXPECT_TRUE(IsCommonControls6(common_controls)) << common_controls;
  std::wstring folder = planted_launcher.Folder().wstring();
  for (auto& c : folder) c = static_cast<wchar_t>(::towlower(c));
  for (const std::wstring& path : modules) {
    if (path.ends_with(L".dll")) {
      EXPECT_NE(path.substr(0, path.rfind(L'\\')), folder) << "loaded " << path;
    }
  }
  PressButton(dialog, IDCANCEL);
  EXPECT_EQ(Finish(process), kMinusOne) << "77: a planted library was loaded";
}

TEST_F(JreNotFoundE2E, OkFollowsTheLibraryOfTheConfiguredTypeAndTheChoiceIsRemembered) {
  MakeRuntimeFolder(runtimes_ / "client-only", {"client"});
  MakeRuntimeFolder(runtimes_ / "server", {"server"});
  WriteIni("JVM Type=server\r\n");
  WinProcess process;
  HWND dialog = Start(process);
  ASSERT_NE(dialog, nullptr);
  const DWORD pid = process.Id();
  // The browser belongs to the dialog and carries the title text; cancelling it changes nothing.
  PressButton(dialog, kBrowse);
  HWND browser = WaitForFolderBrowser(process.Handle(), pid, dialog);
  ASSERT_NE(browser, nullptr);
  std::vector<std::wstring> texts;
  for (HWND child : ChildWindows(browser)) texts.push_back(WindowText(child));
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"Browse for JRE folder"), texts.end());
  PressButton(browser, IDCANCEL);
  for (int i = 0; i < 250 && ::IsWindow(browser); ++i) ::Sleep(20);
  EXPECT_EQ(WindowText(Control(dialog, kPathBox)), L"");
  ASSERT_TRUE(BrowseFromDialog(process.Handle(), pid, dialog, kBrowse, runtimes_ / "client-only"));
  EXPECT_EQ(WindowText(Control(dialog, kPathBox)), (runtimes_ / "client-only").wstring());
  EXPECT_FALSE(IsControlEnabled(Control(dialog, IDOK))) << "a client library is no server library";
  ASSERT_TRUE(BrowseFromDialog(process.Handle(), pid, dialog, kBrowse, runtimes_ / "server"));
  EXPECT_EQ(WindowText(Control(dialog, kPathBox)), (runtimes_ / "server").wstring());
  EXPECT_TRUE(IsControlEnabled(Control(dialog, IDOK)));
  ASSERT_TRUE(BrowseFromDialog(process.Handle(), pid, dialog, kBrowse, runtimes_ / "client-only"));
  EXPECT_FALSE(IsControlEnabled(Control(dialog, IDOK)));
  ASSERT_TRUE(BrowseFromDialog(process.Handle(), pid, dialog, kBrowse, runtimes_ / "server"));
  EXPECT_TRUE(IsControlEnabled(Control(dialog, IDOK)));
  SaveWindowScreenshot(dialog, ScreenshotFolder() / "jre-not-found-en.bmp");
  PressButton(dialog, IDOK);
  // The stand-in library is an empty file, so the launch itself fails after the choice.
  EXPECT_EQ(Finish(process), kMinusOne);
  EXPECT_EQ(JrePathIn(PerUserFile("tool")), U8(PathText(runtimes_ / "server")) + "\\");
  EXPECT_FALSE(fs::exists(launcher_.Folder() / "tool32.ini"));
  EXPECT_EQ(JrePathIn(launcher_.Ini()), "");

  // The next start uses the remembered runtime and shows no dialog.
  WinProcess again = StartProcess(launcher_.Executable(), L"", options_);
  EXPECT_EQ(WaitForWindow(again.Handle(), again.Id(), IsJreDialog, 5000), nullptr);
  Finish(again);
}

TEST_F(JreNotFoundE2E, PairedLauncherGetsTheChoiceInItsPerUserFileToo) {
  MakeRuntimeFolder(runtimes_ / "jre", {"client"});
  WriteIni("", "Pair Product=" + (launcher_.Folder() / "tool32.exe").string() + "\r\n");
  ConfirmInDialog(runtimes_ / "jre");
  const std::string expected = U8(PathText(runtimes_ / "jre")) + "\\";
  EXPECT_EQ(JrePathIn(PerUserFile("tool")), expected);
  EXPECT_EQ(JrePathIn(PerUserFile("tool32")), expected);
}

TEST_F(JreNotFoundE2E, ServiceRemembersInTheIniFilesBesideBothLaunchers) {
  MakeRuntimeFolder(runtimes_ / "jre", {"client"});
  WriteIni("", "Application Type=service\r\nPair Product=" + (launcher_.Folder() / "tool32.exe").string() + "\r\n");
  ConfirmInDialog(runtimes_ / "jre");
  const std::string expected = U8(PathText(runtimes_ / "jre")) + "\\";
  EXPECT_EQ(JrePathIn(launcher_.Ini()), expected);
  EXPECT_EQ(JrePathIn(launcher_.Folder() / "tool32.ini"), expected);
  EXPECT_FALSE(fs::exists(appdata_ / "Zev Test"));
}

TEST_F(JreNotFoundE2E, CancelAfterBrowsingWritesNothing) {
  MakeRuntimeFolder(runtimes_ / "jre", {"client"});
  WriteIni("", "Pair Product=" + (launcher_.Folder() / "tool32.exe").string() + "\r\n");
  const std::string ini_before = ReadFile(launcher_.Ini());
  WinProcess process;
  HWND dialog = Start(process);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(BrowseFromDialog(process.Handle(), process.Id(), dialog, kBrowse, runtimes_ / "jre"));
  ASSERT_TRUE(IsControlEnabled(Control(dialog, IDOK)));
  PressButton(dialog, IDCANCEL);
  EXPECT_EQ(Finish(process), kMinusOne);
  EXPECT_TRUE(later_messages_.empty()) << "no runtime may be loaded after Cancel";
  EXPECT_FALSE(fs::exists(appdata_ / "Zev Test"));
  EXPECT_EQ(ReadFile(launcher_.Ini()), ini_before);
  EXPECT_FALSE(fs::exists(launcher_.Folder() / "tool32.ini"));
}

TEST_F(JreNotFoundE2E, DriveRootKeepsASingleSeparator) {
  // A runtime at the root of drive C: of the prefix.
  const fs::path root_library = fs::path(L"C:\\bin\\client\\jvm.dll");
  ASSERT_FALSE(fs::exists(L"C:\\bin")) << "C:\\bin is in the way";
  WriteFile(root_library, "");
  struct Cleanup {
    ~Cleanup() { fs::remove_all(L"C:\\bin"); }
  } cleanup;
  WriteIni("");
  ConfirmInDialog(L"C:\\");
  EXPECT_EQ(JrePathIn(PerUserFile("tool")), "C:\\");
}

TEST_F(JreNotFoundE2E, GermanSystemLocaleShowsTheGermanDialog) {
  ASSERT_EQ(PRIMARYLANGID(LANGIDFROMLCID(::GetSystemDefaultLCID())), LANG_GERMAN)
      << "this run needs Wine started with LC_ALL=de_DE.UTF-8";
  MakeRuntimeFolder(runtimes_ / "jre", {"client"});
  WriteIni("Minimum Version=11\r\n");
  WinProcess process;
  HWND dialog = Start(process);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(WindowText(dialog), L"JRE nicht gefunden");
  EXPECT_EQ(WindowText(Control(dialog, kMessage)),
            L"Die Java-Laufzeitumgebung (JRE) wurde nicht gefunden. Bitte laden Sie eine JRE (mindestens Version "
            L"11.0) von folgender Adresse herunter und installieren Sie sie:");
  EXPECT_EQ(WindowText(Control(dialog, kBrowse)), L"Durchsuchen...");
  EXPECT_EQ(WindowText(Control(dialog, IDCANCEL)), L"Abbrechen");
  ASSERT_TRUE(BrowseFromDialog(process.Handle(), process.Id(), dialog, kBrowse, runtimes_ / "jre"));
  SaveWindowScreenshot(dialog, ScreenshotFolder() / "jre-not-found-de.bmp");
  PressButton(dialog, IDCANCEL);
  EXPECT_EQ(Finish(process), kMinusOne);
}

}  // namespace
}  // namespace zev::test
