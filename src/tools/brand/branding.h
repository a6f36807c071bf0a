// Branding an executable in memory: the launcher's resources changed, its COFF symbols
// kept, and the application's jar appended as it is, in that order.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "text/result.h"
#include "tools/brand/bytes.h"
#include "tools/brand/resource_changes.h"
#include "tools/brand/zip_archive.h"

namespace zev::brand {

// An application's jar, read and checked.
struct Jar {
  Bytes bytes{};
  ZipLayout layout{};
};

struct BrandInputs {
  ResourceBranding resources{};
  std::optional<Jar> jar{};
  std::optional<uint16_t> subsystem{};  // the image's new subsystem (util/pe_header.h)
};

// The jar in `bytes`; fails when they are no zip archive.
Result<Jar> ReadJar(Bytes bytes);

// The branded executable. `file` is a copy of the Windows launcher (PE32 or PE32+), or of
// the Linux launcher when only a jar is given. A jar embedded before is taken off first and
// appended again after the changes, unless a new one takes its place. A new subsystem
// turns the GUI launcher into the console launcher or back. The PE checksum is
// recomputed over the result. `target` names the file being branded (Windows puts its
// scratch file beside it). Fails with a message, and changes nothing, for a file that is
// no executable, no launcher, signed, damaged, or carries data after its image that is no
// jar.
Result<Bytes> BrandExecutable(const Bytes& file, const BrandInputs& inputs, const std::u16string& target);

}  // namespace zev::brand
