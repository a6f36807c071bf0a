// Memory sizes in the VM parameters: the percentage form of -Xms, -Xmx and -Xss, resolved
// against the machine's memory, and the stack size of "-Xss" for the Java main thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os/memory.h"

namespace zev {

struct SizeNumber {
  size_t prefix_length = 0;       // characters before the first digit or ':'
  std::vector<uint64_t> numbers;  // the ':'-separated numbers; empty when there is no digit or ':'
};

// Reads the numbers of a size text: from the first digit or ':' up to, not including, the
// last character (the unit letter), or up to the end when `include_last` is set. Other
// characters are skipped (12.5 reads as 125). A number too large for 64 bits stays at the
// largest value instead of wrapping.
SizeNumber ReadSizeNumber(std::u16string_view text, bool include_last = false);

// Whether the parameter begins with exactly "-Xms", "-Xmx" or "-Xss" and ends with P, p, T
// or t (percent of physical memory, or of the available address space).
bool HasPercentageForm(std::u16string_view parameter);

// A percentage form rewritten to the size it stands for: the text before the numbers, then
// the size in kilobytes and "K". Numbers: percentage, lower limit and upper limit in
// megabytes (0 when absent; an upper limit of 0 means none). The lower limit wins over a
// smaller upper one. Sizes beyond 64 bits stay at the largest value.
std::u16string ResolveMemoryPercentage(std::u16string_view parameter, const os::MemoryStatus& memory);

// The stack size in bytes that an "-Xss" parameter asks for; 0 when the parameter is not
// one, or its value is not a single number with an optional unit (k, m, g in either case).
uint64_t StackSizeFromParameter(std::u16string_view parameter);

// The parameter with its percentage form resolved; an "-Xss" parameter (after resolving)
// sets `java_thread_stack_size`, 0 included.
std::u16string ApplyMemoryForms(std::u16string_view parameter, const os::MemoryStatus& memory,
                                uint64_t& java_thread_stack_size);

}  // namespace zev
