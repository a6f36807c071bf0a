// What an application manifest says about the process, read and changed in the manifest's
// text: the execution level it requests (asInvoker, highestAvailable,
// requireAdministrator), and its window settings (the process code page, DPI awareness).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "text/result.h"

namespace zev::brand {

// The manifest with `level` as the "level" attribute of its requestedExecutionLevel
// element; every other byte stays as it was. An element without the attribute gets it; a
// manifest without the element gets a trustInfo block before its closing assembly tag.
// Fails when the text has no such element and no closing assembly tag, or has a trustInfo
// block without the element (a second block would make the manifest invalid).
Result<std::string> SetExecutionLevel(std::string_view manifest, std::string_view level);

// The level the manifest requests; nothing when it names none.
std::optional<std::string> ExecutionLevel(std::string_view manifest);

// The process code page: the system's ANSI code page (no activeCodePage element), or UTF-8
// (Windows 10 1903 and later).
enum class CodePage { kSystem, kUtf8 };

// How Windows scales the process's windows: unaware (bitmap-scaled everywhere), system
// (the primary monitor's DPI at start), per-monitor (Windows 10 1607 and later) and
// per-monitor v2 (1703 and later, which also scales dialogs and non-client areas).
enum class DpiAwareness { kUnaware, kSystem, kPerMonitor, kPerMonitorV2 };

// The word the command line gives the awareness by: unaware, system, per-monitor, per-monitor-v2.
const char* DpiAwarenessName(DpiAwareness awareness);

// The manifest with the window settings of `code_page` or `awareness`: the elements
// activeCodePage, dpiAware and dpiAwareness set, added or removed inside windowsSettings,
// every other byte as it was. A manifest without windowsSettings gets an application
// block before its closing assembly tag. Fails when there is none, or the manifest has an
// application block without windowsSettings.
Result<std::string> SetCodePage(std::string_view manifest, CodePage code_page);
Result<std::string> SetDpiAwareness(std::string_view manifest, DpiAwareness awareness);

// The text of the window setting `name` (activeCodePage, dpiAware, dpiAwareness); nothing
// when the manifest has no such element.
std::optional<std::string> WindowsSetting(std::string_view manifest, std::string_view name);

}  // namespace zev::brand
