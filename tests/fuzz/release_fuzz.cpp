// The `release` file of a Linux runtime, whose JAVA_VERSION names its version. Properties:
// the version never spans lines; a JAVA_VERSION line after any lines that are not one gives
// its value without the quotes, whatever follows.
//
// Input: lines before NUL, the value NUL, what follows.
#include "fuzz_input.h"
#include "runtime/installed_runtimes.h"
#include "util/java_version.h"

namespace zev::fuzz {
namespace {

bool HasVersionLine(std::string_view text) {
  for (size_t start = 0; start <= text.size();) {
    if (text.substr(start, 13) == "JAVA_VERSION=") return true;
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace
}  // namespace zev::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev;
  using namespace zev::fuzz;
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  const std::u16string read = ReleaseFileVersion(whole);
  Check(read.find(u'\n') == std::u16string::npos, "a version never spans lines");
  JavaVersion version;
  JavaVersion::Parse(read, 0, version);

  const Fields input = SplitFields(data, size, 2);
  const std::string_view before = input.fields[0], value = input.fields[1];
  if (HasVersionLine(before) || value.find('\n') != std::string_view::npos) return 0;
  const std::string file =
      std::string(before) + "\nJAVA_VERSION=\"" + std::string(value) + "\"\n" + std::string(input.rest);
  Check(ReleaseFileVersion(file) == Utf8ToUtf16(value), "the first JAVA_VERSION line gives the version");
  return 0;
}
