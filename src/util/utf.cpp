#include "util/utf.h"

namespace zev {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kEscapeBase = 0xDC00;  // + a byte from 80 to FF

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsEscapedByte(char32_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

// Reads one sequence at text[i]; returns the code point and advances i past it, or returns
// nothing and leaves i where it was when the bytes there form no sequence. `modified`
// takes the JVM's forms too: C0 80 and encoded surrogates.
bool DecodeOne(std::string_view text, size_t& i, bool modified, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t extra = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  if (i + extra >= text.size()) return false;  // cut off by the end of the text
  for (size_t k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(c)) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  const bool jvm_null = modified && extra == 1 && cp == 0;
  if ((cp < minimum && !jvm_null) || cp > 0x10FFFF) return false;
  if (!modified && (IsHighSurrogate(cp) || IsLowSurrogate(cp))) return false;
  i += extra + 1;
  return true;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    const char32_t v = cp - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Copies the run of ASCII units that starts at `i` and returns where it ends. Paths and
// options are mostly ASCII, and a class path of thousands of entries is converted whole.
size_t AppendAsciiRun(std::u16string_view utf16, size_t i, std::string& out) {
  size_t end = i;
  while (end < utf16.size() && utf16[end] < 0x80) ++end;
  if (end == i) return i;
  const size_t start = out.size();
  out.resize(start + (end - i));
  char* target = out.data() + start;
  for (size_t k = i; k < end; ++k) *target++ = static_cast<char>(utf16[k]);
  return end;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    // Runs of ASCII, most of any INI file or path, are widened in one step.
    size_t end = i;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
    if (end > i) {
      const size_t start = out.size();
      out.resize(start + (end - i));
      for (size_t k = i; k < end; ++k) out[start + (k - i)] = static_cast<char16_t>(utf8[k]);
      i = end;
      continue;
    }
    char32_t cp = 0;
    if (DecodeOne(utf8, i, false, cp)) {
      AppendUtf16(out, cp);
    } else {
      out.push_back(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(utf8[i++])));
    }
  }
  return out;
}

std::u16string ModifiedUtf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    if (DecodeOne(utf8, i, true, cp)) {
      AppendUtf16(out, cp);
    } else {
      out.push_back(kReplacement);
      ++i;
    }
  }
  return out;
}

std::string Utf16ToModifiedUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (const char16_t unit : utf16) {
    if (unit != 0 && unit < 0x80) {
      out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
      out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
      out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    i = AppendAsciiRun(utf16, i, out);
    if (i == utf16.size()) break;
    const char32_t unit = utf16[i];
    if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00));
    } else if (IsEscapedByte(unit)) {
      out.push_back(static_cast<char>(unit - kEscapeBase));
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

bool HoldsUndecodableBytes(std::u16string_view utf16) {
  for (size_t i = 0; i < utf16.size(); ++i) {
    if (IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      ++i;
    } else if (IsEscapedByte(utf16[i])) {
      return true;
    }
  }
  return false;
}

}  // namespace zev
