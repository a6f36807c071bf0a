// The string table, the language it is read in, and the message templates.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zev {

// Ids of the string table.
enum StringId : uint16_t {
  kStrWindowsException = 202,  // "Windows exception: %s (errno = %d).\n"
  kStrJniException = 203,      // "JNI exception: %s\nReason: %s.\n"
  kStrJreNotFoundServer = 206,
  kStrJreNotFound = 207,
  kStrNoModulePath = 208,
  kStrNoClassPath = 209,
  kStrNoMainClass = 210,
  kStrMainClassNotLoaded = 211,
  kStrNoCreateJavaVm = 212,
  kStrVmNotCreated = 213,
  kStrBrowseForJre = 214,
  kStrMainClassNotFound = 215,
  kStrNoMainMethod = 216,
  kStrLatestVersion = 217,
  kStrMaximumVersion = 218,
  kStrMinimumVersion = 219,
  kStrVersionRequired = 220,
  kStrVersionBetween = 221,
  kStrVmLibraryNotLoaded = 222,
  kStrReasonUnknown = 225,
  kStrReasonDetached = 226,
  kStrReasonVersion = 227,
  kStrReasonMemory = 228,
  kStrReasonExists = 229,
  kStrReasonArguments = 230,
  kStrPathNotPassable = 232,  // "%s\n\nThe name of this path cannot be passed to the Java runtime: ..."
  // A runtime fetched on consent: the question, the progress window, the failures.
  kStrFetchQuestionSized = 233,  // requirement, host, size
  kStrFetchQuestion = 234,       // requirement, host
  kStrSizeMegabytes = 235,
  kStrSizeKilobytes = 236,
  kStrFetchDownloading = 237,  // host
  kStrFetchBytesOf = 238,      // done, total
  kStrFetchWaiting = 239,
  kStrFetchUnpacking = 240,
  kStrFetchCancel = 241,
  kStrFetchNoConnection = 242,  // host
  kStrFetchHttpStatus = 243,    // host, status
  kStrFetchRedirect = 244,      // host
  kStrFetchTooLarge = 245,      // bound
  kStrFetchHashMismatch = 246,
  kStrFetchBadArchive = 247,
  kStrFetchBadRuntime = 248,  // requirement
  kStrFetchDiskFull = 249,
  kStrFetchStoreUnusable = 250,  // store folder
  kStrFetchUnavailable = 251,
  kStrFetchPromptHint = 252,      // "[y/N]"
  kStrFetchYesAnswers = 253,      // "y|yes": the answers a terminal prompt takes as Yes
  kStrPressAnyKey = 254,          // the console launcher's prompt before it closes its window
  kStrFetchElsewhere = 255,       // archive address, SHA-256: where a console without input may fetch it
  kStrServicePairRefused = 260,   // a service's runtime needs the paired launcher: register that one as the service
  kStrServiceStopTimedOut = 261,  // a service's program did not end within the stop timeout
};

// The eight languages of the string table and the dialogs, as Windows language ids.
inline constexpr uint16_t kLanguages[] = {1030, 1031, 1033, 1035, 1036, 1043, 1044, 1053};
inline constexpr uint16_t kEnglish = 1033;

// The table language for a Windows language id: the one of the eight with the same primary
// language (German (Austria) reads German), English for any other.
uint16_t TableLanguageFor(uint16_t language);

// The language every text is read in: TableLanguageFor the calling thread's locale, which
// the process entry has set to the system default.
uint16_t SelectedLanguage();

// The whole text of a string-table entry in the selected language (English when the entry
// is missing there); empty when the id is not in the table.
std::u16string LoadText(uint16_t id);

// The text of an entry in one given language, empty when it is missing there.
std::u16string LoadTextIn(uint16_t id, uint16_t language);

// One value for a placeholder: text for %s, a signed 32-bit number for %d.
using FormatArgument = std::variant<std::u16string, int32_t>;

// The template with its %s and %d placeholders filled in order. A placeholder without an
// argument of its kind left is dropped; any other '%' stays as written.
std::u16string FormatTemplate(std::u16string_view text, std::initializer_list<FormatArgument> arguments);
std::u16string FormatTemplate(std::u16string_view text, const std::vector<FormatArgument>& arguments);

// FormatTemplate(LoadText(id), arguments).
std::u16string FormatText(uint16_t id, std::initializer_list<FormatArgument> arguments);

}  // namespace zev
