#include "options/vm_parameters.h"

#include <algorithm>
#include <iterator>

namespace zev {

namespace {

constexpr auto kNone = std::u16string_view::npos;

// The first quotation mark at or after a position. The split only ever asks for positions
// further on than the last, so the answer is kept until the split has passed it: a text
// without marks is searched once, not once for every parameter to its end.
class NextQuote {
 public:
  explicit NextQuote(std::u16string_view text) : text_(text) {}

  size_t At(size_t position) {
    if (!searched_ || (found_ != kNone && found_ < position)) {
      found_ = text_.find(u'"', position);
      searched_ = true;
    }
    return found_;
  }

 private:
  std::u16string_view text_;
  size_t found_ = kNone;
  bool searched_ = false;
};

// The end of the parameter that starts at `start`: the first space that no pair of
// quotation marks protects, or the end of the text.
size_t ParameterEnd(std::u16string_view text, size_t start, NextQuote& next_quote) {
  size_t space = text.find(u' ', start);
  size_t quote = next_quote.At(start);
  while (space != kNone && quote < space) {
    const size_t closing = next_quote.At(quote + 1);
    if (closing == kNone) break;
    // A space found earlier that lies behind the closing mark is still the first after it.
    if (space < closing) space = text.find(u' ', closing + 1);
    quote = next_quote.At(closing + 1);
  }
  return space == kNone ? text.size() : space;
}

}  // namespace

std::vector<std::u16string> SplitVmParameters(std::u16string_view text) {
  std::vector<std::u16string> parameters;
  NextQuote next_quote(text);
  size_t position = text.find_first_not_of(u' ');
  while (position != kNone) {
    const size_t end = ParameterEnd(text, position, next_quote);
    parameters.emplace_back(text.substr(position, end - position));
    position = end < text.size() ? text.find_first_not_of(u' ', end) : kNone;
  }
  return parameters;
}

std::u16string UnquoteParameter(std::u16string_view text) {
  std::u16string result;
  size_t position = 0;
  for (;;) {
    const size_t opening = text.find(u'"', position);
    if (opening == kNone) break;
    const size_t closing = text.find(u'"', opening + 1);
    if (closing == kNone) break;
    result.append(text.substr(position, opening - position));
    result.append(text.substr(opening + 1, closing - opening - 1));
    position = closing + 1;
  }
  result.append(text.substr(position));
  return result;
}

bool IsOption(std::u16string_view parameter, std::u16string_view name) {
  return parameter.substr(0, name.size()) == name &&
         (parameter.size() == name.size() || parameter[name.size()] == u'=');
}

std::vector<std::u16string> JoinModuleOptions(std::vector<std::u16string> parameters) {
  std::vector<std::u16string> joined;
  joined.reserve(parameters.size());
  for (size_t i = 0; i < parameters.size(); ++i) {
    std::u16string& parameter = parameters[i];
    const bool alone =
        std::find(std::begin(kModuleOptions), std::end(kModuleOptions), parameter) != std::end(kModuleOptions);
    if (alone && i + 1 < parameters.size()) parameter += u'=' + parameters[++i];
    joined.push_back(std::move(parameter));
  }
  return joined;
}

}  // namespace zev
