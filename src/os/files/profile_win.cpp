#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/files/profile.h"

#include <optional>
#include <string>
#include <vector>

#include "os/win32.h"
#include "util/path.h"

namespace zev::os {

namespace {

std::optional<std::u16string> ShortPathOf(const std::u16string& long_form) {
  const DWORD needed = ::GetShortPathNameW(W(long_form), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::vector<wchar_t> buffer(needed + 1);
  const DWORD length = ::GetShortPathNameW(W(long_form), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  return FromW(buffer.data(), length);
}

// The profile service takes paths shorter than MAX_PATH only: a longer one fails to read,
// and a write may land at a path cut short. Such a path is handed over in its short (8.3)
// form, the existing file's or its folder's followed by the file name; nothing when even
// that is too long (the service is then not called at all).
std::optional<std::u16string> ServicePath(std::u16string_view path) {
  std::u16string text(path);
  if (text.size() < MAX_PATH) return text;
  constexpr std::u16string_view kLongForm = u"\\\\?\\";
  const bool network = text.starts_with(u"\\\\") && !text.starts_with(kLongForm);
  const std::u16string long_form =
      text.starts_with(kLongForm) ? text : (network ? u"\\\\?\\UNC" + text.substr(1) : u"\\\\?\\" + text);
  std::optional<std::u16string> short_form = ShortPathOf(long_form);
  const size_t separator = long_form.rfind(u'\\');
  if (!short_form && separator != std::u16string::npos) {
    if (auto folder = ShortPathOf(long_form.substr(0, separator))) short_form = *folder + long_form.substr(separator);
  }
  if (!short_form) return std::nullopt;
  // The service does not take the long form itself either.
  if (short_form->starts_with(u"\\\\?\\UNC\\")) short_form = u"\\" + short_form->substr(7);
  else if (short_form->starts_with(kLongForm)) short_form = short_form->substr(kLongForm.size());
  if (short_form->size() >= MAX_PATH) return std::nullopt;
  return short_form;
}

}  // namespace

uint32_t GetProfileString(std::u16string_view section, std::u16string_view key, char16_t* buffer, uint32_t size,
                          std::u16string_view path) {
  const std::u16string s(section), k(key);
  const auto p = ServicePath(path);
  if (!p) {
    if (buffer != nullptr && size > 0) buffer[0] = u'\0';
    return 0;
  }
  return ::GetPrivateProfileStringW(W(s), W(k), L"", W(buffer), size, W(*p));
}

uint32_t GetProfileSectionNames(char16_t* buffer, uint32_t size, std::u16string_view path) {
  const auto p = ServicePath(path);
  if (!p) {
    if (buffer != nullptr && size > 0) buffer[0] = u'\0';
    if (buffer != nullptr && size > 1) buffer[1] = u'\0';
    return 0;
  }
  return ::GetPrivateProfileSectionNamesW(W(buffer), size, W(*p));
}

bool WriteProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                        std::u16string_view path) {
  const std::u16string s(section), k(key), v(value);
  const auto p = ServicePath(path);
  return p && ::WritePrivateProfileStringW(W(s), W(k), W(v), W(*p)) != FALSE;
}

std::u16string ReadProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view path) {
  std::u16string buffer(256, u'\0');
  for (;;) {
    const uint32_t size = static_cast<uint32_t>(buffer.size());
    const uint32_t length = GetProfileString(section, key, buffer.data(), size, path);
    // size - 1 is the service's sign that the value was cut short. The Windows service (as
    // Wine implements it) also cuts a quoted value whose text fills the buffer exactly by
    // one character and then returns size - 2, so that counts as cut short as well.
    if (length + 2 < size) {
      buffer.back() = u'\0';
      buffer.resize(std::char_traits<char16_t>::length(buffer.data()));
      return buffer;
    }
    buffer.assign(buffer.size() * 2, u'\0');
  }
}

std::vector<std::u16string> ReadProfileSectionNames(std::u16string_view path) {
  std::u16string buffer(256, u'\0');
  uint32_t length = 0;
  for (;;) {
    const uint32_t size = static_cast<uint32_t>(buffer.size());
    length = GetProfileSectionNames(buffer.data(), size, path);
    if (length != size - 2) break;  // size - 2: the list was cut short
    buffer.assign(buffer.size() * 2, u'\0');
  }
  std::vector<std::u16string> names;
  std::u16string name;
  // The names and the terminator after them; the NUL at `length` closes the last name.
  for (uint32_t i = 0; i <= length && i < buffer.size(); ++i) {
    if (buffer[i] != u'\0') {
      name.push_back(buffer[i]);
    } else {
      if (!name.empty()) names.push_back(name);
      name.clear();
    }
  }
  return names;
}

std::vector<std::u16string> GetProfileKeyNames(std::u16string_view section, std::u16string_view path) {
  const auto p = ServicePath(path);
  if (!p) return {};
  const std::u16string s(section);
  std::u16string buffer(1024, u'\0');
  DWORD length = 0;
  for (;;) {
    // A null key name asks for the names; size - 2 says the list was cut short.
    length = ::GetPrivateProfileStringW(W(s), nullptr, L"", W(buffer.data()), static_cast<DWORD>(buffer.size()), W(*p));
    if (length + 2 < buffer.size()) break;
    buffer.assign(buffer.size() * 2, u'\0');
  }
  std::vector<std::u16string> names;
  for (size_t start = 0; start < length;) {
    const size_t end = buffer.find(u'\0', start);
    std::u16string name = buffer.substr(start, end - start);
    if (!name.empty() && name[0] != u';') names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

// The service reads a folder, or a file it may not open, as empty. Long paths are asked
// for in their long form: the question is what is there, not what the service can reach.
ProfileRefusal ProfileFileRefusal(std::u16string_view path) {
  const std::u16string name = ApplyLongPathRule(path);
  const DWORD attributes = ::GetFileAttributesW(W(name));
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ProfileRefusal::kNone
                                                                          : ProfileRefusal::kUnreadable;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ProfileRefusal::kFolder;
  HANDLE file = ::CreateFileW(W(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ProfileRefusal::kUnreadable;
  ::CloseHandle(file);
  return ProfileRefusal::kNone;
}

}  // namespace zev::os
