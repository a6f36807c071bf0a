#include "runtime/jre_not_found_dialog.h"

#include "config/settings_readers.h"
#include "os/files/file_system.h"
#include "os/trace.h"
#include "text/error_box.h"
#include "text/message_sink.h"
#include "text/messages.h"
#include "util/web_address.h"

namespace zev {

std::u16string RequirementText(const JavaVersion& minimum, const JavaVersion& maximum) {
  const bool minimum_open = minimum.IsOpenBound();
  const bool maximum_open = maximum.IsOpenBound();
  if (minimum_open && maximum_open) return LoadText(kStrLatestVersion);
  if (minimum_open) return FormatText(kStrMaximumVersion, {maximum.Format()});
  if (maximum_open) return FormatText(kStrMinimumVersion, {minimum.Format()});
  if (minimum == maximum) return FormatText(kStrVersionRequired, {minimum.Format()});
  return FormatText(kStrVersionBetween, {minimum.Format(), maximum.Format()});
}

std::u16string JreNotFoundMessage(int32_t jvm_type, const JavaVersion& minimum, const JavaVersion& maximum) {
  const uint16_t id = jvm_type == kJvmTypeServer ? kStrJreNotFoundServer : kStrJreNotFound;
  return FormatText(id, {RequirementText(minimum, maximum)});
}

RuntimeFolderChoice BrowsedFolder(std::u16string_view path, int32_t jvm_type, const JvmLibraryCheck& check) {
  RuntimeFolderChoice choice;
  choice.folder = path;
  if (choice.folder.empty() || choice.folder.back() != os::kPathSeparator) choice.folder.push_back(os::kPathSeparator);
  choice.library = check(choice.folder, jvm_type).path;
  return choice;
}

RuntimeFolderChoice TellRuntimeMissing(const std::u16string& message, const std::u16string& download_page) {
  ShowError(message + u"\n" + download_page);
  return {};
}

DownloadPage DownloadPageFor(const std::u16string& ini_path) {
  std::u16string configured = ReadDownloadUrl(ini_path);
  if (IsWebAddress(configured)) return {.address = std::move(configured), .ignored = {}};
  return {.address = std::u16string(kJavaDownloadPage), .ignored = std::move(configured)};
}

RuntimeFolderChoice AskUserForRuntime(const std::u16string& ini_path, const LauncherSettings& settings) {
  const std::u16string message =
      JreNotFoundMessage(settings.jvm_type, settings.minimum_version, settings.maximum_version);
  const DownloadPage page = DownloadPageFor(ini_path);
  if (!page.ignored.empty()) {
    os::Trace(u"Download URL ", os::Quoted(page.ignored), u" ignored: not an http:// or https:// address");
  }
  if (!MessagesShowWindows()) return TellRuntimeMissing(message, page.address);
  os::Trace(u"dialog: JRE Not Found, its link opens ", page.address);
  return ShowJreNotFoundDialog(message, settings.jvm_type, page.address);
}

}  // namespace zev
