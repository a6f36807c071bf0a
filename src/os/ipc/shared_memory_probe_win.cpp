/*
 * Tells whether a named mapping exists by trying to open it for reading, which creates nothing;
 * the handle closes on return.
 */
#ifndef _WIN32
#error "Windows implementation"
#endif
#include <string>

#include "os/handles_win.h"
#include "os/ipc/shared_memory_probe.h"
#include "os/win32.h"

namespace zev::os {

bool SharedMemoryIsHeld(std::u16string_view name) {
  const std::u16string text(name);
  const KernelHandle mapping(::OpenFileMappingW(FILE_MAP_READ, FALSE, W(text)));
  return mapping.IsValid();
}

}  // namespace zev::os
