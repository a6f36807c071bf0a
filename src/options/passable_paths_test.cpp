// Paths in the JVM's narrow text under scripted rules: a code page that holds ASCII only and
// a volume whose short names the test decides, so both targets check the same cases.
#include "options/passable_paths.h"

#include <gtest/gtest.h>

#include <map>

#include "options/library_path.h"
#include "os/environment.h"
#include "support/test_support.h"

namespace zev {
namespace {

using test::U16;
using test::U8;

const std::u16string kSep(1, ListSeparatorOf(kNativePathStyle));

// Existing paths and their short forms; a path mapped to itself lies on a volume without
// short names.
NarrowTextRules AsciiRules(std::map<std::u16string, std::u16string> existing) {
  NarrowTextRules rules;
  rules.fits = [](std::u16string_view text) {
    for (char16_t c : text) {
      if (c >= 0x80) return false;
    }
    return true;
  };
  rules.short_form = [existing = std::move(existing)](std::u16string_view path) -> std::optional<std::u16string> {
    const auto found = existing.find(std::u16string(path));
    if (found == existing.end()) return std::nullopt;
    return found->second;
  };
  return rules;
}

// A path of the platform's form: "C:\\a\\b" on Windows, "/a/b" on Linux (its ':' separates list entries).
std::u16string P(std::string_view path) {
  if (kNativePathStyle == PathStyle::kWindows) return U16(path);
  std::u16string posix = U16(path.substr(2));
  for (char16_t& c : posix) c = c == u'\\' ? u'/' : c;
  return posix;
}

const std::u16string kApp = P("C:\\Приложение");
const std::u16string kLib = P("C:\\Приложение\\lib\\ΑΒΓ.jar");
const std::u16string kNoShort = P("D:\\Ωμέγα");
const std::u16string kMissing = P("C:\\Пусто\\x.jar");
const std::u16string kAppShort = P("C:\\PRILOZ~1");
const std::u16string kLibShort = P("C:\\PRILOZ~1\\lib\\ABG~1.JAR");
const std::u16string kAppLib = P("C:\\Приложение\\lib");
const std::u16string kAppLibShort = P("C:\\PRILOZ~1\\lib");

const NarrowTextRules kRules =
    AsciiRules({{kApp, kAppShort}, {kLib, kLibShort}, {kNoShort, kNoShort}, {kAppLib, kAppLibShort}});

struct OptionCase {
  const char* name{};
  std::u16string option{};
  std::u16string expected{};    // the option as passed
  std::u16string unpassable{};  // the path failure 232 names; empty: none
};

class Options : public testing::TestWithParam<OptionCase> {};

TEST_P(Options, ArePassedWithShortFormsOrFail) {
  const OptionCase& c = GetParam();
  std::u16string option = c.option;
  const std::optional<Failure> failure = MakeOptionPassable(option, kRules);
  if (c.unpassable.empty()) {
    EXPECT_FALSE(failure);
    EXPECT_EQ(U8(option), U8(c.expected));
    return;
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->id, kStrPathNotPassable);
  ASSERT_EQ(failure->arguments.size(), 1u);
  EXPECT_EQ(U8(std::get<std::u16string>(failure->arguments[0])), U8(c.unpassable));
}

INSTANTIATE_TEST_SUITE_P(
    PassablePaths, Options,
    testing::Values(
        OptionCase{.name = "AsciiOptionStaysAsItIs",
                   .option = u"-Djava.class.path=" + P("C:\\App\\a.jar"),
                   .expected = u"-Djava.class.path=" + P("C:\\App\\a.jar")},
        OptionCase{.name = "ClassPathEntriesTakeTheirShortForms",
                   .option = u"-Djava.class.path=" + kLib + kSep + P("C:\\b.jar") + kSep + kApp,
                   .expected = u"-Djava.class.path=" + kLibShort + kSep + P("C:\\b.jar") + kSep + kAppShort},
        OptionCase{.name = "LibraryPathEntriesToo",
                   .option = u"-Djava.library.path=" + kAppLib + kSep + u".",
                   .expected = u"-Djava.library.path=" + kAppLibShort + kSep + u"."},
        OptionCase{.name = "DValueNamingAFolderTakesItsShortForm",
                   .option = u"-Dapp.home=" + kApp,
                   .expected = u"-Dapp.home=" + kAppShort},
        OptionCase{.name = "DValueNamingNothingIsText",
                   .option = U16("-Dapp.title=Привет мир"),
                   .expected = U16("-Dapp.title=Привет мир")},
        OptionCase{.name = "MissingClassPathEntryStaysAsWritten",
                   .option = u"-Djava.class.path=" + kMissing,
                   .expected = u"-Djava.class.path=" + kMissing},
        OptionCase{.name = "OtherOptionsAreNotPaths", .option = u"-Xlog:gc:" + kApp, .expected = u"-Xlog:gc:" + kApp},
        OptionCase{.name = "DWithoutValue", .option = U16("-DЖ"), .expected = U16("-DЖ")},
        OptionCase{.name = "ClassPathEntryWithoutShortName",
                   .option = u"-Djava.class.path=" + P("C:\\a.jar") + kSep + kNoShort,
                   .unpassable = kNoShort},
        OptionCase{.name = "DValueWithoutShortName", .option = u"-Ddata=" + kNoShort, .unpassable = kNoShort}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST(PassablePaths, EmptyEntriesAndTheListSeparatorsAreKept) {
  std::u16string list = kSep + kApp + kSep + kSep;
  ASSERT_FALSE(MakeListPassable(list, kRules));
  EXPECT_EQ(list, kSep + kAppShort + kSep + kSep);
  std::u16string inherited = kNoShort + kSep + kApp;
  ASSERT_FALSE(MakeListPassable(inherited, kRules, true));
  EXPECT_EQ(U8(inherited), U8(kNoShort + kSep + kAppShort));
}

class LibraryPath : public testing::Test {
 protected:
  test::ScopedEnvironmentVariable path_{std::u16string(SearchPathVariable()), std::nullopt};
  test::ScopedEnvironmentVariable jvm_path_{u"ZEV_JVM_PATH", std::nullopt};
  test::ScopedEnvironmentVariable jvm_home_{u"ZEV_JVM_HOME", std::nullopt};
};

// The inherited search path is given as before when a folder of it cannot be passed; the
// setting's folders, the launcher's folder and the runtime's lib folder must be passed.
TEST_F(LibraryPath, OnlyTheInheritedSearchPathMayHoldUnpassableFolders) {
  const std::u16string jvm =
      kNativePathStyle == PathStyle::kWindows ? u"C:\\Java\\bin\\server\\jvm.dll" : u"/java/lib/server/libjvm.so";
  struct Case {
    std::u16string setting, launcher_folder, search_path;
    std::u16string unpassable;  // empty: the option is added
  };
  const Case cases[] = {
      {P("C:\\natives"), P("C:\\App\\"), kNoShort, u""},
      {kAppLib, P("C:\\App\\"), u"", u""},
      {kNoShort, P("C:\\App\\"), u"", kNoShort},
      {P("C:\\natives"), kNoShort, u"", kNoShort},
  };
  for (const Case& c : cases) {
    test::ScopedEnvironmentVariable search_path(std::u16string(SearchPathVariable()), c.search_path);
    JvmOptionList options;
    const std::optional<Failure> failure =
        PrepareLibraryPathAndEnvironmentFor(c.setting, u"", jvm, c.launcher_folder, options, kRules);
    EXPECT_EQ(failure.has_value(), !c.unpassable.empty()) << U8(c.setting);
    EXPECT_EQ(options.Size(), c.unpassable.empty() ? 1u : 0u) << U8(c.setting);
    if (failure) {
      EXPECT_EQ(U8(std::get<std::u16string>(failure->arguments[0])), U8(c.unpassable));
    }
    // The process's search path is wide text: it changes as always.
    EXPECT_NE(os::GetEnvironmentVariable(SearchPathVariable()).value_or(u"").find(RuntimeFoldersOf(jvm).bin),
              std::u16string::npos);
  }
}

TEST(PassablePaths, MessageNamesThePath) {
  std::u16string option = u"-Ddata=" + kNoShort;
  const std::optional<Failure> failure = MakeOptionPassable(option, kRules);
  ASSERT_TRUE(failure);
  const std::u16string text = failure->Text();
  // In whichever language the tests run: the path first, then what is wrong with it.
  EXPECT_EQ(text.find(kNoShort), 0u) << U8(text);
  EXPECT_GT(text.size(), kNoShort.size() + 40) << U8(text);
}

}  // namespace
}  // namespace zev
