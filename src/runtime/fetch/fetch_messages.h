// The texts of a fetch, from the string table in the selected language: the question, the
// progress window's lines, the one message of a failure.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/launch_context.h"
#include "config/launcher_configuration.h"
#include "runtime/fetch/fetch_plan.h"
#include "runtime/fetch/runtime_fetch.h"

namespace zev {

// The application's name for the question's caption: "Product Name", else the executable's
// name without its extension.
std::u16string ApplicationName(const LaunchContext& context, const LauncherSettings& settings);

// A size for people: whole megabytes (or kilobytes below one megabyte), rounded up.
std::u16string SizeText(uint64_t bytes);

// The question: the requirement, the address's host and, when the INI file gives it, the size.
std::u16string FetchQuestionText(const FetchPlan& plan, const LauncherSettings& settings);

// The progress window's two lines: what is being done, and the bytes done of the total (of
// the download; empty while unpacking or waiting).
std::u16string FetchProgressMessage(const FetchPlan& plan, uint8_t phase);
std::u16string FetchProgressBytes(uint8_t phase, uint64_t done, uint64_t total);

// What the user is told of a failed fetch; nothing when there is nothing to tell (the user
// cancelled).
std::optional<std::u16string> FetchFailureText(const FetchResult& result, const FetchPlan& plan,
                                               const LauncherSettings& settings);

// Whether a terminal answer means Yes in the selected language (its words, or the English
// ones, in any case; blanks around them ignored).
bool IsYesAnswer(std::u16string_view answer);

}  // namespace zev
