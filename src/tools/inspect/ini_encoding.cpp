#include "tools/inspect/ini_encoding.h"

#include <algorithm>
#include <string_view>

#include "os/files/file_system.h"
#include "util/utf.h"

namespace zev::inspect {

namespace {

constexpr size_t kIniLimit = size_t{1} << 20;
constexpr size_t kLauncherLimit = size_t{64} << 20;

bool HasByteOrderMark(std::string_view bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool BeyondAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The key of the line (the text before '=', trimmed), or the line itself for a section.
std::u16string KeyOfLine(std::string_view line) {
  std::u16string key = Utf8ToUtf16(line.substr(0, line.find('=')));
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  while (!key.empty() && blank(key.back())) key.pop_back();
  const size_t first = key.find_first_not_of(u" \t");
  return first == std::u16string::npos ? std::u16string() : key.substr(first);
}

}  // namespace

std::optional<std::u16string> KeyReadInAnsiCodePage(const std::u16string& ini_path) {
  const std::optional<std::string> bytes = os::ReadFileStart(ini_path, kIniLimit);
  if (!bytes || HasByteOrderMark(*bytes)) return std::nullopt;
  const auto first = std::find_if(bytes->begin(), bytes->end(), BeyondAscii);
  if (first == bytes->end() || HoldsUndecodableBytes(Utf8ToUtf16(*bytes))) return std::nullopt;
  const size_t at = static_cast<size_t>(first - bytes->begin());
  const size_t start = bytes->find_last_of("\r\n", at);
  const size_t begin = start == std::string::npos ? 0 : start + 1;
  const size_t end = bytes->find_first_of("\r\n", at);
  return KeyOfLine(std::string_view(*bytes).substr(begin, end == std::string::npos ? std::string::npos : end - begin));
}

bool LauncherSelectsUtf8(const std::u16string& launcher_path) {
  // The manifest is UTF-8 text inside the image's resources; the element names its
  // namespace (zevlaunch-brand --code-page utf-8 writes it so), or a prefix does.
  const std::optional<std::string> image = os::ReadFileStart(launcher_path, kLauncherLimit);
  if (!image) return false;
  constexpr std::string_view kElement = "activeCodePage";
  for (size_t at = image->find(kElement); at != std::string::npos; at = image->find(kElement, at + 1)) {
    const bool start_tag = at > 0 && ((*image)[at - 1] == '<' || (*image)[at - 1] == ':');
    const size_t close = start_tag ? image->find('>', at) : std::string::npos;
    if (close != std::string::npos && image->compare(close + 1, 6, "UTF-8<") == 0) return true;
  }
  return false;
}

}  // namespace zev::inspect
