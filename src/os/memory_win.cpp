#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/memory.h"

#include "os/win32.h"

namespace zev::os {

MemoryStatus QueryMemoryStatus() {
  // The Ex form reports 64-bit figures; the old GlobalMemoryStatus saturates at 4 GB.
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return {};
  return {status.ullTotalPhys, status.ullAvailVirtual};
}

}  // namespace zev::os
