#include "tools/brand/brand_options.h"

#include <algorithm>

#include "util/pe_header.h"
#include "util/strings.h"
#include "util/utf.h"

namespace zev::brand {

namespace {

constexpr const char16_t* kVersionKeys[] = {u"FileDescription", u"ProductName",      u"CompanyName", u"LegalCopyright",
                                            u"InternalName",    u"OriginalFilename", u"Comments"};

Failure Usage(std::u16string message) { return Failure{std::move(message) + u" (see --help)"}; }

Status SetOnce(std::optional<std::u16string>& slot, std::u16string_view option, std::u16string value) {
  if (slot) return Usage(std::u16string(option) + u" given twice");
  if (value.empty()) return Usage(std::u16string(option) + u" needs a file");
  slot = std::move(value);
  return {};
}

Status AddVersionString(BrandOptions& options, std::u16string_view assignment) {
  const size_t equals = assignment.find(u'=');
  if (equals == std::u16string_view::npos)
    return Usage(u"--version wants KEY=VALUE, not " + std::u16string(assignment));
  const std::u16string_view key = assignment.substr(0, equals);
  if (EqualsIgnoringCase(key, u"FileVersion") || EqualsIgnoringCase(key, u"ProductVersion")) {
    return Usage(u"give " + std::u16string(key) + u" with --file-version or --product-version");
  }
  const auto* known = std::find_if(std::begin(kVersionKeys), std::end(kVersionKeys),
                                   [&](const char16_t* name) { return EqualsIgnoringCase(key, name); });
  if (known == std::end(kVersionKeys)) {
    return Usage(
        u"unknown version string " + std::u16string(key) +
        u" (FileDescription, ProductName, CompanyName, LegalCopyright, InternalName, OriginalFilename, Comments)");
  }
  for (const auto& [existing, text] : options.version_strings) {
    if (existing == *known) return Usage(u"--version " + existing + u" given twice");
  }
  options.version_strings.emplace_back(*known, assignment.substr(equals + 1));
  return {};
}

Status SetVersionNumber(std::optional<VersionText>& slot, std::u16string_view option, std::u16string value) {
  if (slot) return Usage(std::u16string(option) + u" given twice");
  const std::optional<VersionNumber> number = ParseVersionNumber(value);
  if (!number) return Usage(std::u16string(option) + u" wants A.B.C.D (numbers from 0 to 65535), not " + value);
  slot = VersionText{std::move(value), *number};
  return {};
}

// An option whose value is one word of a list, compared without regard to case.
template <typename Value>
struct Choice {
  const char* word;
  Value value;
};

template <typename Value, size_t N>
Status SetChoice(std::optional<Value>& slot, std::u16string_view option, std::u16string_view value,
                 const Choice<Value> (&choices)[N]) {
  if (slot) return Usage(std::u16string(option) + u" given twice");
  const auto* chosen = std::find_if(std::begin(choices), std::end(choices), [&](const Choice<Value>& choice) {
    return EqualsIgnoringCase(value, Ascii(choice.word));
  });
  if (chosen != std::end(choices)) {
    slot = chosen->value;
    return {};
  }
  std::u16string words;
  for (size_t i = 0; i < N; ++i) words += (i == 0 ? u"" : i + 1 == N ? u" or " : u", ") + Ascii(choices[i].word);
  return Usage(std::u16string(option) + u" is " + words + u", not " + std::u16string(value));
}

constexpr Choice<const char*> kExecutionLevels[] = {{"asInvoker", "asInvoker"},
                                                    {"highestAvailable", "highestAvailable"},
                                                    {"requireAdministrator", "requireAdministrator"}};
constexpr Choice<CodePage> kCodePages[] = {{"utf-8", CodePage::kUtf8}, {"system", CodePage::kSystem}};
constexpr DpiAwareness kAwarenessModes[] = {DpiAwareness::kUnaware, DpiAwareness::kSystem, DpiAwareness::kPerMonitor,
                                            DpiAwareness::kPerMonitorV2};

Status SetExecutionLevel(BrandOptions& options, std::u16string_view value) {
  std::optional<const char*> level;
  if (options.execution_level) level = "";
  if (Status set = SetChoice(level, u"--execution-level", value, kExecutionLevels); !set.Ok()) return set;
  options.execution_level = *level;
  return {};
}

// "console" or "windows", the words of the linker's --subsystem option.
Status SetSubsystem(BrandOptions& options, std::u16string_view value) {
  if (options.subsystem) return Usage(u"--subsystem given twice");
  if (EqualsIgnoringCase(value, u"console")) {
    options.subsystem = kPeSubsystemWindowsConsole;
  } else if (EqualsIgnoringCase(value, u"windows")) {
    options.subsystem = kPeSubsystemWindowsGui;
  } else {
    return Usage(u"--subsystem is console or windows, not " + std::u16string(value));
  }
  return {};
}

bool TakesValue(std::u16string_view name) {
  for (const char16_t* option : {u"--icon", u"--version", u"--file-version", u"--product-version", u"--execution-level",
                                 u"--code-page", u"--dpi-awareness", u"--embed-jar", u"--subsystem"}) {
    if (name == option) return true;
  }
  return false;
}

Status ApplyOption(BrandOptions& options, std::u16string_view name, std::u16string value) {
  if (name == u"--icon") return SetOnce(options.icon, name, std::move(value));
  if (name == u"--embed-jar") return SetOnce(options.jar, name, std::move(value));
  if (name == u"--version") return AddVersionString(options, value);
  if (name == u"--file-version") return SetVersionNumber(options.file_version, name, std::move(value));
  if (name == u"--product-version") return SetVersionNumber(options.product_version, name, std::move(value));
  if (name == u"--code-page") return SetChoice(options.code_page, name, value, kCodePages);
  if (name == u"--dpi-awareness") {
    Choice<DpiAwareness> modes[std::size(kAwarenessModes)];
    for (size_t i = 0; i < std::size(kAwarenessModes); ++i)
      modes[i] = {DpiAwarenessName(kAwarenessModes[i]), kAwarenessModes[i]};
    return SetChoice(options.dpi_awareness, name, value, modes);
  }
  if (name == u"--subsystem") return SetSubsystem(options, value);
  return SetExecutionLevel(options, value);
}

Status CheckComplete(const BrandOptions& options, size_t files) {
  if (files == 0) return Usage(u"no FILE to brand");
  if (files > 1) return Usage(u"more than one FILE");
  if (!options.ChangesResources() && !options.jar && !options.subsystem) {
    return Usage(
        u"nothing to do: give --icon, --version, --file-version, --product-version, --execution-level, --code-page, "
        u"--dpi-awareness, --embed-jar or --subsystem");
  }
  return {};
}

}  // namespace

bool BrandOptions::ChangesResources() const {
  return icon || !version_strings.empty() || file_version || product_version || execution_level || code_page ||
         dpi_awareness;
}

Result<BrandOptions> ParseBrandOptions(const std::vector<std::u16string>& arguments) {
  BrandOptions options;
  size_t files = 0;
  bool options_end = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (options_end || !argument.starts_with(u"-") || argument == u"-") {
      options.target = argument, ++files;
      continue;
    }
    if (argument == u"--") {
      options_end = true;
      continue;
    }
    if (argument == u"-h" || argument == u"--help") return BrandOptions{.help = true};
    const size_t equals = argument.find(u'=');
    const std::u16string name = argument.substr(0, equals);
    if (!TakesValue(name)) return Usage(u"unknown option " + name);
    if (equals == std::u16string::npos && i + 1 == arguments.size()) return Usage(name + u" needs a value");
    std::u16string value = equals == std::u16string::npos ? arguments[++i] : argument.substr(equals + 1);
    if (Status applied = ApplyOption(options, name, std::move(value)); !applied.Ok()) return applied.TakeFailure();
  }
  if (Status complete = CheckComplete(options, files); !complete.Ok()) return complete.TakeFailure();
  return options;
}

std::u16string BrandUsage() {
  return Utf8ToUtf16(
      "usage: zevlaunch-brand [OPTIONS] FILE\n"
      "\n"
      "Brands FILE, a copy of the Windows launcher (zevlaunch.exe, 64 or 32 bits), with an\n"
      "application's icon, version information and manifest settings, and appends the\n"
      "application's jar; --embed-jar also takes a copy of the Linux launcher. Everything else\n"
      "in FILE stays as it was. FILE is replaced only when every step succeeded.\n"
      "\n"
      "  --icon FILE.ico             the icon: every image of the file, PNG images too\n"
      "  --version KEY=VALUE         a version string: FileDescription, ProductName,\n"
      "                              CompanyName, LegalCopyright, InternalName,\n"
      "                              OriginalFilename or Comments (may be given for each)\n"
      "  --file-version A.B.C.D      the file version, as a number and as a string\n"
      "  --product-version A.B.C.D   the product version, as a number and as a string\n"
      "  --execution-level LEVEL     asInvoker, highestAvailable or requireAdministrator\n"
      "  --code-page utf-8|system    the process code page: UTF-8 (Windows 10 1903 and\n"
      "                              later) or the system's ANSI code page (the default)\n"
      "  --dpi-awareness MODE        unaware, system (the default), per-monitor (Windows 10\n"
      "                              1607 and later) or per-monitor-v2 (1703 and later)\n"
      "  --embed-jar FILE.jar        appends the jar as it is, after everything else,\n"
      "                              replacing one embedded before; the INI then sets\n"
      "                              \"Embedded Jar=Yes\"\n"
      "  --subsystem console|windows turns the launcher into the console launcher (messages\n"
      "                              on standard error) or the GUI one (message boxes)\n"
      "  -h, --help                  this text\n"
      "  --version (alone)           the command's own version\n"
      "\n"
      "Brand and embed first, sign last: branding a signed file is refused, and a jar\n"
      "embedded this way still loads once the file is signed.\n"
      "Exit status: 0 done, 1 refused (FILE unchanged), 2 wrong command line.\n");
}

}  // namespace zev::brand
