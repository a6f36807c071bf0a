// The JRE-not-found dialog shown in this process and driven from a second thread, with the
// real folder browser and a library check that accepts folders named "good".
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "runtime/jre_not_found_dialog.h"
#include "support/folder_browser_win.h"
#include "support/test_support.h"
#include "support/ui_win.h"

namespace zev {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr int kPathBox = 201, kBrowse = 202, kMessage = 203, kIcon = 204, kLink = 205;

LibraryChoice GoodFoldersOnly(std::u16string_view folder, int32_t) {
  if (folder.find(u"good") == std::u16string_view::npos) return {};
  return {std::u16string(folder) + u"bin\\server\\jvm.dll", true};
}

// Runs `drive` on a second thread against the dialog while this thread shows it. Whatever
// the driver leaves open is cancelled, so a failing test cannot hang.
RuntimeFolderChoice ShowAndDrive(const std::u16string& message, const std::function<void(HWND)>& drive) {
  std::thread driver([&] {
    HWND dialog = WaitForWindow(
        nullptr, ::GetCurrentProcessId(), [](HWND w) { return ClassName(w) == L"#32770"; }, 20000);
    EXPECT_NE(dialog, nullptr) << "the dialog did not appear";
    if (dialog == nullptr) return;
    drive(dialog);
    for (HWND left : TopLevelWindows(::GetCurrentProcessId())) {
      if (left != dialog && OwnerOf(left) == dialog) ::PostMessageW(left, WM_COMMAND, IDCANCEL, 0);
    }
    if (::IsWindow(dialog)) PressButton(dialog, IDCANCEL);
  });
  RuntimeFolderChoice choice =
      ShowJreNotFoundDialog(message, kJvmTypeAny, std::u16string(kJavaDownloadPage), GoodFoldersOnly);
  driver.join();
  return choice;
}

bool Browse(HWND dialog, const fs::path& folder) {
  return BrowseFromDialog(::GetCurrentProcess(), ::GetCurrentProcessId(), dialog, kBrowse, folder);
}

std::wstring Expected(const fs::path& folder) { return folder.wstring(); }

TEST(JreNotFoundDialogWin, ShowsTheMessageAndEnablesOkOnlyForAFolderWithALibrary) {
  BrowsableDir temp;
  fs::create_directories(temp / "good");
  fs::create_directories(temp / "empty");
  const std::u16string message = u"Needs a runtime, version 1.8 or later:";
  struct Seen {
    std::wstring message, link, path_after_good, path_after_empty;
    bool icon = false, ok_at_first = true, ok_after_good = false, ok_after_empty = true, ok_after_good_again = false;
    bool centred = false;
  } seen;
  const RuntimeFolderChoice choice = ShowAndDrive(message, [&](HWND dialog) {
    seen.message = WindowText(Control(dialog, kMessage));
    seen.link = WindowText(Control(dialog, kLink));
    seen.icon = ::SendMessageW(Control(dialog, kIcon), STM_GETICON, 0, 0) != 0;
    seen.ok_at_first = IsControlEnabled(Control(dialog, IDOK));
    // Enter while OK is disabled does not end the dialog.
    ::SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(::IsWindow(dialog));
    ASSERT_TRUE(Browse(dialog, temp / "good"));
    seen.path_after_good = WindowText(Control(dialog, kPathBox));
    seen.ok_after_good = IsControlEnabled(Control(dialog, IDOK));
    ASSERT_TRUE(Browse(dialog, temp / "empty"));
    seen.path_after_empty = WindowText(Control(dialog, kPathBox));
    seen.ok_after_empty = IsControlEnabled(Control(dialog, IDOK));
    ASSERT_TRUE(Browse(dialog, temp / "good"));
    seen.ok_after_good_again = IsControlEnabled(Control(dialog, IDOK));
    PressButton(dialog, IDOK);
    for (int i = 0; i < 250 && ::IsWindow(dialog); ++i) ::Sleep(20);
  });
  EXPECT_EQ(seen.message, L"Needs a runtime, version 1.8 or later:");
  EXPECT_EQ(seen.link, L"https://adoptium.net/temurin/releases/");
  EXPECT_TRUE(seen.icon);
  EXPECT_FALSE(seen.ok_at_first);
  EXPECT_EQ(seen.path_after_good, Expected(temp / "good"));
  EXPECT_TRUE(seen.ok_after_good);
  EXPECT_EQ(seen.path_after_empty, Expected(temp / "empty"));
  EXPECT_FALSE(seen.ok_after_empty);
  EXPECT_TRUE(seen.ok_after_good_again);
  EXPECT_TRUE(choice.confirmed);
  EXPECT_EQ(choice.folder, PathText(temp / "good") + u"\\");
  EXPECT_EQ(choice.library, PathText(temp / "good") + u"\\bin\\server\\jvm.dll");
}

TEST(JreNotFoundDialogWin, CloseBoxAfterBrowsingIsNotConfirmed) {
  BrowsableDir temp;
  fs::create_directories(temp / "good");
  const RuntimeFolderChoice choice = ShowAndDrive(u"message", [&](HWND dialog) {
    ASSERT_TRUE(Browse(dialog, temp / "good"));
    ASSERT_TRUE(IsControlEnabled(Control(dialog, IDOK)));
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    for (int i = 0; i < 250 && ::IsWindow(dialog); ++i) ::Sleep(20);
  });
  EXPECT_FALSE(choice.confirmed);
}

TEST(JreNotFoundDialogWin, CancellingTheBrowserChangesNothing) {
  BrowsableDir temp;
  fs::create_directories(temp / "good");
  bool ok_after = true;
  std::wstring path_after;
  ShowAndDrive(u"message", [&](HWND dialog) {
    ASSERT_TRUE(
        BrowseFromDialog(::GetCurrentProcess(), ::GetCurrentProcessId(), dialog, kBrowse, temp / "good", false));
    ok_after = IsControlEnabled(Control(dialog, IDOK));
    path_after = WindowText(Control(dialog, kPathBox));
  });
  EXPECT_FALSE(ok_after);
  EXPECT_EQ(path_after, L"");
}

}  // namespace
}  // namespace zev
