#include "options/memory_options.h"

#include <algorithm>
#include <limits>

#include "util/strings.h"

namespace zev {

namespace {

constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();
constexpr std::u16string_view kStackPrefix = u"-Xss";

uint64_t SaturatingMultiply(uint64_t a, uint64_t b) {
  if (a != 0 && b > kLargest / a) return kLargest;
  return a * b;
}

uint64_t SaturatingDecimalStep(uint64_t value, unsigned digit) {
  const uint64_t shifted = SaturatingMultiply(value, 10);
  return shifted > kLargest - digit ? kLargest : shifted + digit;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The memory the process can really have: a container's or job's limit below the
// machine's memory bounds it, or the program outgrows the limit and is killed.
uint64_t UsablePhysicalMemory(const os::MemoryStatus& memory) {
  if (memory.process_limit == 0) return memory.total_physical;
  return std::min(memory.total_physical, memory.process_limit);
}

// The part of the base that the last character chooses, in kilobytes.
uint64_t BaseKilobytes(char16_t unit, const os::MemoryStatus& memory) {
  const bool physical = unit == u'P' || unit == u'p';
  return (physical ? UsablePhysicalMemory(memory) : memory.available_virtual) / 1024;
}

// The double-precision size truncated toward zero; beyond 64 bits it stays at the largest
// value (the conversion itself would be undefined there).
uint64_t TruncatedKilobytes(double size) {
  if (!(size > 0)) return 0;
  if (size >= 18446744073709551616.0) return kLargest;
  return static_cast<uint64_t>(size);
}

uint64_t UnitMultiplier(char16_t unit) {
  switch (unit) {
    case u'g':
    case u'G': return 1073741824;
    case u'm':
    case u'M': return 1048576;
    case u'k':
    case u'K': return 1024;
    default: return 1;
  }
}

}  // namespace

SizeNumber ReadSizeNumber(std::u16string_view text, bool include_last) {
  SizeNumber result;
  const size_t start = text.find_first_of(u"0123456789:");
  if (start == std::u16string_view::npos) {
    result.prefix_length = text.size();
    return result;
  }
  result.prefix_length = start;
  result.numbers.push_back(0);
  const size_t end = include_last ? text.size() : text.size() - 1;
  for (size_t i = start; i < end; ++i) {
    if (text[i] == u':') {
      result.numbers.push_back(0);
    } else if (IsDigit(text[i])) {
      result.numbers.back() = SaturatingDecimalStep(result.numbers.back(), static_cast<unsigned>(text[i] - u'0'));
    }
  }
  return result;
}

bool HasPercentageForm(std::u16string_view parameter) {
  if (parameter.size() < 5) return false;
  const std::u16string_view head = parameter.substr(0, 4);
  if (head != u"-Xms" && head != u"-Xmx" && head != kStackPrefix) return false;
  const char16_t last = parameter.back();
  return last == u'P' || last == u'p' || last == u'T' || last == u't';
}

std::u16string ResolveMemoryPercentage(std::u16string_view parameter, const os::MemoryStatus& memory) {
  const SizeNumber read = ReadSizeNumber(parameter);
  const auto number = [&read](size_t i) { return i < read.numbers.size() ? read.numbers[i] : 0; };
  const uint64_t percentage = number(0);
  const uint64_t lower = SaturatingMultiply(number(1), 1024);
  const uint64_t upper = SaturatingMultiply(number(2), 1024);
  const uint64_t base = BaseKilobytes(parameter.empty() ? u'\0' : parameter.back(), memory);
  uint64_t size = TruncatedKilobytes(static_cast<double>(base) * (static_cast<double>(percentage) / 100.0));
  if (upper != 0 && size > upper) size = upper;
  if (size < lower) size = lower;
  return std::u16string(parameter.substr(0, read.prefix_length)) + ToDecimalUnsigned(size) + u"K";
}

uint64_t StackSizeFromParameter(std::u16string_view parameter) {
  if (!StartsWith(parameter, kStackPrefix)) return 0;
  const std::u16string_view value = parameter.substr(kStackPrefix.size());
  // Without a unit letter the last character is a digit of the number.
  const bool unitless = !value.empty() && IsDigit(value.back());
  const SizeNumber read = ReadSizeNumber(value, unitless);
  if (read.prefix_length != 0 || read.numbers.size() != 1) return 0;
  return SaturatingMultiply(read.numbers[0], unitless ? 1 : UnitMultiplier(value.back()));
}

std::u16string ApplyMemoryForms(std::u16string_view parameter, const os::MemoryStatus& memory,
                                uint64_t& java_thread_stack_size) {
  std::u16string result =
      HasPercentageForm(parameter) ? ResolveMemoryPercentage(parameter, memory) : std::u16string(parameter);
  if (StartsWith(result, kStackPrefix)) java_thread_stack_size = StackSizeFromParameter(result);
  return result;
}

}  // namespace zev
