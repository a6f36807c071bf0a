#include <gtest/gtest.h>

#include "os/win32.h"
#include "runtime/library_choice.h"
#include "support/images.h"
#include "support/test_support.h"

namespace zev {
namespace {

TEST(LibraryChoiceWin, PortableExecutableHeaders) {
  struct Case {
    const char* name;
    std::string bytes;
    bool thirty_two_bit;
  };
  const Case cases[] = {
      {"real x86 DLL", test::ReadFile(ZEV_TEST_X86_IMAGE), true},
      {"crafted x86 header", test::PeHeader(0x014C), true},
      {"crafted x86-64 header", test::PeHeader(0x8664), false},
      {"crafted ARM64 header", test::PeHeader(0xAA64), false},
      {"MZ without PE signature", test::MzWithoutPeSignature(), false},
      {"header offset past the end", test::MzWithOffsetPastTheEnd(), false},
      {"header cut short", test::PeHeader(0x014C).substr(0, 0x86), false},
      {"only MZ", "MZ", false},
      {"ZM", "ZM" + test::PeHeader(0x014C).substr(2), false},
  };
  ASSERT_GT(cases[0].bytes.size(), 0x200u) << "the x86 fixture DLL was not built";
  test::TempDir root;
  for (const Case& c : cases) {
    const auto file = root / "jvm.dll";
    test::WriteFile(file, c.bytes);
    EXPECT_EQ(IsThirtyTwoBitLibrary(test::PathText(file)), c.thirty_two_bit) << c.name;
  }
}

TEST(LibraryChoiceWin, RunningImagesAre64Bit) {
  wchar_t own[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, own, MAX_PATH), 0u);
  EXPECT_FALSE(IsThirtyTwoBitLibrary(os::FromW(own)));
}

// The library is opened for reading and shared for reading, so a runtime that another
// program has open for reading is still examined.
TEST(LibraryChoiceWin, FileOpenElsewhereForReadingIsStillRead) {
  test::TempDir root;
  const auto file = root / "jvm.dll";
  test::WriteFile(file, test::PeHeader(0x014C));
  HANDLE other = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(IsThirtyTwoBitLibrary(test::PathText(file)));
  ::CloseHandle(other);
}

}  // namespace
}  // namespace zev
