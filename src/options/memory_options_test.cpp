#include "options/memory_options.h"

#include <gtest/gtest.h>

namespace zev {
namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;
const os::MemoryStatus kEightGiB{8 * kGiB, 100 * kGiB};

TEST(ApplyMemoryForms, PercentageFormsOnEightGiB) {
  struct Case {
    std::u16string parameter;
    std::u16string result;
  };
  const Case cases[] = {
      {u"-Xmx50P", u"-Xmx4194304K"},
      {u"-Xmx50:256:2048P", u"-Xmx2097152K"},
      {u"-Xms:512P", u"-Xms524288K"},
      {u"-Xmx10:4096:2048P", u"-Xmx4194304K"},
      {u"-Xmx50p", u"-Xmx4194304K"},
      {u"-Xmx2t", u"-Xmx2097152K"},  // 2 percent of the 100 GiB address space, not 2 TB
      {u"-Xmx2T", u"-Xmx2097152K"},
      {u"-Xmx12.5P", u"-Xmx10485760K"},  // 12.5 reads as 125
      {u"-Xmx10P", u"-Xmx838860K"},      // truncated toward zero
      {u"-XMX50P", u"-XMX50P"},
      {u"-xmx50P", u"-xmx50P"},
      {u"-Xmx512m", u"-Xmx512m"},
      {u"-Xmn50P", u"-Xmn50P"},
      {u"-Xmx:P", u"-Xmx0K"},
      {u"-XmxP", u"-XmxP0K"},              // no number at all: everything is the prefix
      {u"-Xmx50:1:2:3:4P", u"-Xmx2048K"},  // further numbers are ignored
  };
  for (const Case& c : cases) {
    uint64_t stack = 7;
    EXPECT_EQ(ApplyMemoryForms(c.parameter, kEightGiB, stack), c.result) << testing::PrintToString(c.parameter);
    EXPECT_EQ(stack, 7u) << "only -Xss sets the stack size";
  }
}

// "P" takes the memory the process may really use: a container's or a job's limit below
// the machine's memory. T, the address space, knows no such limit.
TEST(ApplyMemoryForms, PercentOfPhysicalMemoryRespectsTheProcessLimit) {
  struct Case {
    uint64_t limit = 0;
    std::u16string parameter;
    std::u16string result;
  };
  const Case cases[] = {
      {.limit = 512 << 20, .parameter = u"-Xmx50P", .result = u"-Xmx262144K"},
      {.limit = 512 << 20, .parameter = u"-Xmx50p", .result = u"-Xmx262144K"},
      {.limit = 512 << 20, .parameter = u"-Xmx50:1024P", .result = u"-Xmx1048576K"},  // the lower limit still wins
      {.limit = 512 << 20, .parameter = u"-Xmx2t", .result = u"-Xmx2097152K"},
      {.limit = 16 * kGiB, .parameter = u"-Xmx50P", .result = u"-Xmx4194304K"},  // above the machine: the machine
      {.limit = 0, .parameter = u"-Xmx50P", .result = u"-Xmx4194304K"},          // no limit
  };
  for (const Case& c : cases) {
    os::MemoryStatus memory = kEightGiB;
    memory.process_limit = c.limit;
    uint64_t stack = 0;
    EXPECT_EQ(ApplyMemoryForms(c.parameter, memory, stack), c.result)
        << testing::PrintToString(c.parameter) << " " << c.limit;
  }
}

TEST(ApplyMemoryForms, KilobytesBeyondThirtyTwoBitsKeepAllDigits) {
  const os::MemoryStatus four_tib{4096 * kGiB, 0};
  uint64_t stack = 0;
  EXPECT_EQ(ApplyMemoryForms(u"-Xmx100P", four_tib, stack), u"-Xmx4294967296K");
}

// Numbers too large for 64 bits stay at the largest value instead of wrapping around to a
// small one.
TEST(ApplyMemoryForms, OverflowClampsInsteadOfWrapping) {
  uint64_t stack = 0;
  EXPECT_EQ(ApplyMemoryForms(u"-Xmx99999999999999999999999P", kEightGiB, stack), u"-Xmx18446744073709551615K");
  EXPECT_EQ(ApplyMemoryForms(u"-Xmx1:99999999999999999999P", kEightGiB, stack), u"-Xmx18446744073709551615K");
  // An upper limit whose kilobytes exceed 64 bits would wrap to 1024 and cut the heap to 1 MB.
  EXPECT_EQ(ApplyMemoryForms(u"-Xmx50:0:18014398509481985P", kEightGiB, stack), u"-Xmx4194304K");
  EXPECT_EQ(ApplyMemoryForms(u"-Xss99999999999999999999g", kEightGiB, stack), u"-Xss99999999999999999999g");
  EXPECT_EQ(stack, UINT64_MAX);
  EXPECT_EQ(ReadSizeNumber(u"18446744073709551616x").numbers, std::vector<uint64_t>{UINT64_MAX});
}

TEST(ApplyMemoryForms, StackSizeReadings) {
  struct Case {
    std::u16string parameter;
    uint64_t stack;
  };
  const Case cases[] = {
      {u"-Xss512k", 524288},
      {u"-Xss512K", 524288},
      {u"-Xss2m", 2097152},
      {u"-Xss1g", 1073741824},
      {u"-Xss1048576", 1048576},
      {u"-Xss7", 7},
      {u"-Xss=512k", 0},
      {u"-Xss1:2m", 0},
      {u"-Xss%STACK%", 0},
      {u"-Xss", 0},
      {u"-Xssk", 0},
      {u"-Xss512x", 512},
      {u"-Xss1P", 83886 * uint64_t{1024}},
      {u"-Xss:", 0},
  };
  for (const Case& c : cases) {
    uint64_t stack = 99;
    ApplyMemoryForms(c.parameter, kEightGiB, stack);
    EXPECT_EQ(stack, c.stack) << testing::PrintToString(c.parameter);
  }
}

TEST(ApplyMemoryForms, LaterStackParameterOverwritesAlsoWithZero) {
  uint64_t stack = 0;
  ApplyMemoryForms(u"-Xss2m", kEightGiB, stack);
  EXPECT_EQ(stack, 2097152u);
  EXPECT_EQ(ApplyMemoryForms(u"-Xss=1m", kEightGiB, stack), u"-Xss=1m");
  EXPECT_EQ(stack, 0u);
  ApplyMemoryForms(u"-Xmx1m", kEightGiB, stack);
  EXPECT_EQ(stack, 0u);
}

TEST(ReadSizeNumber, PrefixAndNumbers) {
  EXPECT_EQ(ReadSizeNumber(u"-Xmx50:256:2048P").prefix_length, 4u);
  EXPECT_EQ(ReadSizeNumber(u"-Xmx50:256:2048P").numbers, (std::vector<uint64_t>{50, 256, 2048}));
  EXPECT_EQ(ReadSizeNumber(u"-Xms:512P").numbers, (std::vector<uint64_t>{0, 512}));
  EXPECT_EQ(ReadSizeNumber(u"abc").prefix_length, 3u);
  EXPECT_TRUE(ReadSizeNumber(u"abc").numbers.empty());
  EXPECT_EQ(ReadSizeNumber(u"1048576").numbers, std::vector<uint64_t>{104857});
  EXPECT_EQ(ReadSizeNumber(u"1048576", true).numbers, std::vector<uint64_t>{1048576});
}

}  // namespace
}  // namespace zev
