// The "JRE Not Found" dialog: tells the user which runtime the application needs and lets
// them browse for a runtime folder.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "config/launcher_configuration.h"
#include "runtime/installed_runtimes.h"

namespace zev {

// The page the dialog links to for downloading a runtime when the INI names none: the
// Eclipse Temurin builds of OpenJDK, current versions for every platform.
inline constexpr std::u16string_view kJavaDownloadPage = u"https://adoptium.net/temurin/releases/";

// The page behind the dialog's link for the application of `ini_path`: its "Download URL"
// when that is an http:// or https:// address (IsWebAddress), otherwise kJavaDownloadPage.
struct DownloadPage {
  std::u16string address;
  std::u16string ignored;  // a "Download URL" that is set but no such address
};
DownloadPage DownloadPageFor(const std::u16string& ini_path);

struct RuntimeFolderChoice {
  bool confirmed = false;
  std::u16string folder;   // the chosen folder, ending with a separator
  std::u16string library;  // the JVM library found in it
};

// Shows the dialog for the application of `ini_path`; where the launcher shows no windows
// (the console launcher, Linux) it tells the requirement and the download page instead
// (TellRuntimeMissing). Not confirmed when the user cancels or the dialog cannot be shown.
RuntimeFolderChoice AskUserForRuntime(const std::u16string& ini_path, const LauncherSettings& settings);

// The dialog's stand-in without windows: the message and the download page as one message
// (text/error_box.h), and the launch ends as if the dialog had been cancelled.
RuntimeFolderChoice TellRuntimeMissing(const std::u16string& message, const std::u16string& download_page);

// Which versions the application needs, from the configured limits: "latest version",
// "maximum version 1.8", "minimum version 1.8", "version 1.8 is required" or "version
// between 1.8 and 11" in the selected language. A limit that is an open bound is no limit.
std::u16string RequirementText(const JavaVersion& minimum, const JavaVersion& maximum);

// The dialog's message: the requirement text in the server-JVM wording for "JVM Type"
// "server", in the general wording otherwise.
std::u16string JreNotFoundMessage(int32_t jvm_type, const JavaVersion& minimum, const JavaVersion& maximum);

// What browsing to `path` makes of the dialog's choice: the folder with a separator appended
// unless it ends with one (a drive root keeps its single one) and the library `check` finds
// in it; not confirmed.
RuntimeFolderChoice BrowsedFolder(std::u16string_view path, int32_t jvm_type, const JvmLibraryCheck& check);

// Shows the dialog with a prepared message and the page its link opens; `check` decides
// which folders offer a library. Windows: modal, owned by the calling thread's active
// window, in the selected language; the link shows the page's address. Linux:
// TellRuntimeMissing.
RuntimeFolderChoice ShowJreNotFoundDialog(const std::u16string& message, int32_t jvm_type,
                                          const std::u16string& download_page = std::u16string(kJavaDownloadPage),
                                          const JvmLibraryCheck& check = ChooseJvmLibrary);

}  // namespace zev
