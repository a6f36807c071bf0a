// The machine's memory and the process's address space, as the platform reports them.
#pragma once
#include <cstdint>

namespace zev::os {

struct MemoryStatus {
  uint64_t total_physical = 0;     // bytes of physical memory of the machine
  uint64_t available_virtual = 0;  // bytes of address space this process can still use
};

// Windows: GlobalMemoryStatusEx (total physical memory, available virtual memory). Linux:
// sysinfo's total memory; the address-space limit (RLIMIT_AS) when the process has one,
// else the size of the user address space, less what the process has mapped. A figure the
// platform does not give is 0.
MemoryStatus QueryMemoryStatus();

}  // namespace zev::os
