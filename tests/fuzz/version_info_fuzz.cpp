// The branding command's reader and writer of version information (the launcher's
// VS_VERSION_INFO resource, which --version and --file-version change). Properties: what
// the reader accepts, the writer writes, and that reads back as the same tree.
//
// Input: a version resource's data.
#include "fuzz_input.h"
#include "tools/brand/version_info.h"

namespace {

bool SameTree(const zev::brand::VersionNode& a, const zev::brand::VersionNode& b) {
  if (a.key != b.key || a.is_text != b.is_text || a.value != b.value || a.children.size() != b.children.size())
    return false;
  for (size_t i = 0; i < a.children.size(); ++i) {
    if (!SameTree(a.children[i], b.children[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev;
  using namespace zev::brand;
  using zev::fuzz::Check;
  const Bytes bytes(data, data + size);
  Result<VersionNode> root = ReadVersionInfo(bytes);
  if (!root.Ok()) return 0;
  Result<Bytes> written = WriteVersionInfo(*root);
  if (!written.Ok()) return 0;
  Result<VersionNode> again = ReadVersionInfo(*written);
  Check(again.Ok(), "written version information reads");
  Check(SameTree(*root, *again), "written version information reads as it was");
  return 0;
}
