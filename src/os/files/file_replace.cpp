// The temporary files' names, shared by both targets.
#include "os/files/file_replace.h"

#include <algorithm>
#include <climits>

#include "util/strings.h"

namespace zev::os {

// The characters that end a folder's name in a path.
#ifdef _WIN32
constexpr std::u16string_view kSeparators = u"/\\";
#else
constexpr std::u16string_view kSeparators = u"/";
#endif

TemporaryName TemporaryNameOf(std::u16string_view target) {
  const size_t separator = target.find_last_of(kSeparators);
  const size_t name = separator == std::u16string_view::npos ? 0 : separator + 1;
  std::u16string prefix(1, u'.');
  prefix.append(target.substr(name)).push_back(u'.');
  return {std::u16string(target.substr(0, name)), std::move(prefix)};
}

std::u16string TemporaryPath(const TemporaryName& form, uint32_t writer, uint32_t serial) {
  return form.folder + form.prefix + ToDecimalUnsigned(writer) + u"." + ToDecimalUnsigned(serial) + u".tmp";
}

namespace {

// A process id or serial as the names write it: 1 to 10 decimal digits.
bool IsNumber(std::u16string_view text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

std::optional<uint32_t> WriterOf(std::u16string_view entry, const TemporaryName& form) {
  constexpr std::u16string_view kEnd = u".tmp";
  if (!entry.starts_with(form.prefix) || !entry.ends_with(kEnd)) return std::nullopt;
  if (entry.size() < form.prefix.size() + kEnd.size()) return std::nullopt;
  entry = entry.substr(form.prefix.size(), entry.size() - form.prefix.size() - kEnd.size());
  const size_t dot = entry.find(u'.');
  if (dot == std::u16string_view::npos || !IsNumber(entry.substr(0, dot)) || !IsNumber(entry.substr(dot + 1)))
    return std::nullopt;
  uint64_t id = 0;
  for (char16_t c : entry.substr(0, dot)) id = id * 10 + (c - u'0');
  if (id == 0 || id > INT_MAX) return std::nullopt;
  return static_cast<uint32_t>(id);
}

}  // namespace zev::os
