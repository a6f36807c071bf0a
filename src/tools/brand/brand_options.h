// The command line of zevlaunch-brand: [OPTIONS] FILE.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/result.h"
#include "tools/brand/manifest.h"
#include "tools/brand/version_info.h"

namespace zev::brand {

struct VersionText {
  std::u16string text{};  // as the user wrote it; the version strings get it
  VersionNumber number{};
};

struct BrandOptions {
  std::u16string target{};
  std::optional<std::u16string> icon{};
  std::vector<std::pair<std::u16string, std::u16string>> version_strings{};  // key as the resource spells it
  std::optional<VersionText> file_version{};
  std::optional<VersionText> product_version{};
  std::optional<std::string> execution_level{};
  std::optional<CodePage> code_page{};
  std::optional<DpiAwareness> dpi_awareness{};
  std::optional<std::u16string> jar{};
  std::optional<uint16_t> subsystem{};  // the image's subsystem field (util/pe_header.h)
  bool help = false;

  // Whether anything but the jar changes: only such options need a Windows executable.
  bool ChangesResources() const;
};

// Reads the arguments after the program name. "--name value" and "--name=value" are the
// same; "--" ends the options. Fails with a message for an unknown option, a missing or
// malformed value, an option given twice, no FILE or more than one, and nothing to do.
// With -h or --help only `help` is set.
Result<BrandOptions> ParseBrandOptions(const std::vector<std::u16string>& arguments);

// The text that --help prints.
std::u16string BrandUsage();

}  // namespace zev::brand
