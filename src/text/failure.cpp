#include "text/failure.h"

namespace zev {

namespace {

FormatArgument Resolve(const FailureArgument& argument) {
  if (const auto* text = std::get_if<std::u16string>(&argument)) return *text;
  if (const auto* number = std::get_if<int32_t>(&argument)) return *number;
  return LoadText(std::get<TextOf>(argument).id);
}

// The template's text with its placeholders filled in, in the selected language.
std::u16string FormattedText(uint16_t id, const std::vector<FailureArgument>& arguments) {
  std::vector<FormatArgument> values;
  values.reserve(arguments.size());
  for (const FailureArgument& argument : arguments) values.push_back(Resolve(argument));
  return FormatTemplate(LoadText(id), values);
}

}  // namespace

std::u16string Failure::Text() const {
  std::u16string text = ready_text.empty() ? FormattedText(id, arguments) : ready_text;
  if (!detail.empty()) {
    if (!text.empty() && text.back() != u'\n') text.push_back(u'\n');
    text += detail;
    if (text.back() != u'\n') text.push_back(u'\n');
  }
  return text;
}

Failure PlatformFailure(uint16_t reason_id, uint32_t error_code) {
  return Failure(kStrWindowsException, {TextOf{reason_id}, static_cast<int32_t>(error_code)});
}

}  // namespace zev
