#include "util/java_version.h"

#include <algorithm>

#include "util/strings.h"

namespace zev {

namespace {
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

size_t NextDigit(std::u16string_view text, size_t from) {
  while (from < text.size() && !IsDigit(text[from])) ++from;
  return from;
}
}  // namespace

bool JavaVersion::Parse(std::u16string_view text, int32_t fill, JavaVersion& version) {
  version.parts = {0, 0, 0, 0};
  size_t position = NextDigit(text, 0);
  if (position >= text.size()) return false;
  size_t read = 0;
  while (read < 4 && position < text.size()) {
    int64_t part = 0;
    for (; position < text.size() && IsDigit(text[position]); ++position) {
      part = part * 10 + (text[position] - u'0');
      if (part > 2147483647) {
        version.parts = {0, 0, 0, 0};
        return false;
      }
    }
    version.parts[read++] = static_cast<int32_t>(part);
    position = NextDigit(text, position);
  }
  for (size_t i = read; i < 4; ++i) version.parts[i] = fill;
  return true;
}

JavaVersion JavaVersion::FromText(std::u16string_view text, int32_t fill) {
  JavaVersion version;
  Parse(text, fill, version);
  return version;
}

JavaVersion JavaVersion::LimitFromText(std::u16string_view text, int32_t fill) {
  if (text == u"any") return JavaVersion{{fill, fill, fill, fill}};
  return FromText(text, fill);
}

int JavaVersion::Compare(const JavaVersion& a, const JavaVersion& b) {
  for (size_t i = 0; i < 4; ++i) {
    if (a.parts[i] != b.parts[i]) return a.parts[i] < b.parts[i] ? -1 : 1;
  }
  return 0;
}

bool JavaVersion::MatchesPreference(const JavaVersion& preferred, const JavaVersion& candidate) {
  size_t length = 4;
  while (length > 0 && preferred.parts[length - 1] == 0) --length;
  return std::equal(preferred.parts.begin(), preferred.parts.begin() + length, candidate.parts.begin());
}

std::u16string JavaVersion::Format() const {
  size_t last = 4;
  while (last > 0 && (parts[last - 1] == 0 || parts[last - 1] == kOpen)) --last;
  if (last == 0) return u"0.0.0.0";
  std::u16string text;
  for (size_t i = 0; i < std::max<size_t>(last, 2); ++i) {
    if (i > 0) text += u'.';
    text += ToDecimal(parts[i]);
  }
  return text;
}

bool JavaVersion::IsOpenBound() const {
  const int32_t first = parts[0];
  return (first == 0 || first == kOpen) &&
         std::all_of(parts.begin(), parts.end(), [first](int32_t p) { return p == first; });
}

int32_t FeatureVersionOf(std::u16string_view text) {
  JavaVersion version;
  if (!JavaVersion::Parse(text, 0, version)) return 0;
  return version.parts[0] == 1 ? version.parts[1] : version.parts[0];
}

}  // namespace zev
