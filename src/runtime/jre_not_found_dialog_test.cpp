// The texts of the JRE-not-found dialog and what browsing to a folder makes of its choice.
#include "runtime/jre_not_found_dialog.h"

#include <gtest/gtest.h>

#include "os/files/file_system.h"
#include "support/test_support.h"
#include "text/messages.h"
#ifdef _WIN32
#include "os/win32.h"
#endif

namespace zev {
namespace {

// The texts are checked in English, whatever the machine's language.
class EnglishTexts : public testing::Test {
 protected:
#ifdef _WIN32
  void SetUp() override {
    ::SetThreadLocale(MAKELCID(kEnglish, SORT_DEFAULT));
    ASSERT_EQ(SelectedLanguage(), kEnglish);
  }
  void TearDown() override { ::SetThreadLocale(saved_); }

 private:
  const LCID saved_ = ::GetThreadLocale();
#else
  void SetUp() override { ASSERT_EQ(SelectedLanguage(), kEnglish); }

 private:
  test::ScopedEnvironmentVariable language_{u"LC_ALL", u"en_US.UTF-8"};
#endif
};

struct LimitCase {
  const char16_t* minimum;
  const char16_t* maximum;
  const char16_t* expected;
};

TEST_F(EnglishTexts, RequirementTextForEachCombinationOfLimits) {
  const LimitCase cases[] = {
      {u"any", u"any", u"latest version"},
      {u"", u"", u"latest version"},  // both missing: 0.0.0.0 is no limit either
      {u"1.8", u"any", u"minimum version 1.8"},
      {u"1.8", u"", u"minimum version 1.8"},
      {u"any", u"1.8", u"maximum version 1.8"},
      {u"any", u"1.8.0.202", u"maximum version 1.8.0.202"},
      {u"1.8", u"1.8", u"version between 1.8 and 1.8"},
      {u"1.8.0.0", u"1.8.0.0", u"version 1.8 is required"},
      {u"1.7", u"11.0.2.0", u"version between 1.7 and 11.0.2"},
      // A maximum of one number keeps its first filled part: at least two parts are printed.
      {u"1.8", u"11", u"version between 1.8 and 11.65535"},
      {u"any", u"11", u"maximum version 11.65535"},
  };
  for (const LimitCase& c : cases) {
    const JavaVersion minimum = JavaVersion::LimitFromText(c.minimum, 0);
    const JavaVersion maximum = JavaVersion::LimitFromText(c.maximum, JavaVersion::kOpen);
    EXPECT_EQ(RequirementText(minimum, maximum), c.expected) << testing::PrintToString(std::u16string(c.minimum)) << " "
                                                             << testing::PrintToString(std::u16string(c.maximum));
  }
}

TEST_F(EnglishTexts, ServerTypeNamesAServerJvm) {
  const JavaVersion minimum = JavaVersion::LimitFromText(u"11", 0);
  const JavaVersion maximum = JavaVersion::LimitFromText(u"any", JavaVersion::kOpen);
  EXPECT_EQ(JreNotFoundMessage(kJvmTypeServer, minimum, maximum),
            u"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE with a server "
            u"JVM (minimum version 11.0) from:");
  for (int32_t type : {kJvmTypeAny, kJvmTypeFavorServer}) {
    EXPECT_EQ(JreNotFoundMessage(type, minimum, maximum),
              u"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (minimum "
              u"version 11.0) from:");
  }
}

TEST(BrowsedFolder, GetsOneSeparatorAndTheLibraryOfTheDialogsType) {
  constexpr char16_t kSep = os::kPathSeparator;
  int32_t checked_type = -1;
  std::u16string checked_folder;
  const JvmLibraryCheck check = [&](std::u16string_view folder, int32_t type) {
    checked_folder = folder;
    checked_type = type;
    return folder.find(u"good") != std::u16string_view::npos ? LibraryChoice{std::u16string(folder) + u"jvm", true}
                                                             : LibraryChoice{};
  };
  const std::u16string good = std::u16string(u"C:") + kSep + u"good";
  RuntimeFolderChoice choice = BrowsedFolder(good, kJvmTypeServer, check);
  EXPECT_EQ(choice.folder, good + kSep);
  EXPECT_EQ(checked_folder, good + kSep);
  EXPECT_EQ(checked_type, kJvmTypeServer);
  EXPECT_EQ(choice.library, good + kSep + u"jvm");
  EXPECT_FALSE(choice.confirmed);

  const std::u16string root = std::u16string(u"D:") + kSep;  // a drive root keeps its one separator
  choice = BrowsedFolder(root, kJvmTypeAny, check);
  EXPECT_EQ(choice.folder, root);
  EXPECT_TRUE(choice.library.empty());
}

}  // namespace
}  // namespace zev
