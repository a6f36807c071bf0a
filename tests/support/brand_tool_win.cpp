#ifndef _WIN32
#error "Windows test helper"
#endif
#include "support/brand_tool_win.h"

#include "support/process_win.h"

namespace zev::test {

bool BrandInPlace(const fs::path& executable, const std::vector<std::wstring>& options) {
  std::wstring line;
  for (const std::wstring& option : options) line += L"\"" + option + L"\" ";
  line += L"\"" + executable.wstring() + L"\"";
  return RunToExit(ZEV_TEST_BRAND_TOOL, line) == 0u;
}

}  // namespace zev::test
