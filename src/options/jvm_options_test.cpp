#include "options/jvm_options.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "util/path.h"

#ifdef _WIN32
#include "os/win32.h"
#endif

namespace zev {
namespace {

using test::PathText;
using test::U8;
using Texts = std::vector<std::u16string>;
using Narrow = std::vector<std::string>;

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr bool kWindows = kNativePathStyle == PathStyle::kWindows;

// A launcher folder with lib/a.jar and an INI file that always has a class path, since an
// empty one would raise message 209 (a message box on Windows).
class AssembleJvmOptionsTest : public ::testing::Test {
 protected:
  AssembleJvmOptionsTest() { test::WriteFile(root_ / "lib" / "a.jar", "jar"); }

  bool Assemble(const std::string& application, const std::string& runtime) {
    test::WriteFile(root_ / "run.ini", "[Class Path]\n" + class_path_lines_ + "\nClass Path=" +
                                           std::string(kWindows ? "\\lib\\a.jar" : "lib/a.jar") + "\n[Application]\n" +
                                           application + "\n[Java Runtime Environment]\n" + runtime + "\n");
    OptionSources sources{PathText(root_ / "run.ini"), PathText(root_ / "run.exe"),
                          os::MemoryStatus{8 * kGiB, 100 * kGiB}};
    sources.target = target_;
    failure_ = AssembleJvmOptionsFrom(sources, launch_, arguments_);
    return !failure_;
  }
  std::string ClassPathOption() const { return "-Djava.class.path=" + (root_ / "lib" / "a.jar").string(); }

  test::TempDir root_;
  JavaLaunch launch_;
  Texts arguments_{u"first"};
  LaunchTarget target_;
  std::string class_path_lines_;  // further lines of [Class Path]
  std::optional<Failure> failure_;
};

// The program's jar leads the class path; a module is given its path and made the root, as
// java -p ... -m does; module options written as two words become the one the VM takes.
TEST_F(AssembleJvmOptionsTest, MainJarModulesAndModuleOptions) {
  const std::string folder = root_.Path().string();
  const char sep = kWindows ? '\\' : '/';
  const std::string mods = folder + sep + "mods";
  test::WriteFile(root_ / "app.jar", "jar");
  test::WriteFile(root_ / "mods" / "m.jar", "jar");
  struct Case {
    const char* name;
    LaunchTarget target;
    std::string class_path_lines;
    std::string parameters;
    Narrow options;  // after the class path option, which is checked on its own
    std::string class_path;
  };
  const std::string app_jar = folder + sep + "app.jar";
  const std::string a_jar = (root_ / "lib" / "a.jar").string();
  const std::string list = std::string(1, kWindows ? ';' : ':');
  const Case cases[] = {
      {"main jar", {.form = MainForm::kJar, .main_jar = test::U16(app_jar)}, "", "", {}, app_jar + list + a_jar},
      {"module",
       {.form = MainForm::kModule, .main_module = u"app/app.Main"},
       "Module Path=" + std::string(kWindows ? "\\mods" : "mods"),
       "--add-opens java.base/java.lang=ALL-UNNAMED --module-path elsewhere -Dx=1",
       {"--module-path=" + mods, "-Djdk.module.main=app", "--add-opens=java.base/java.lang=ALL-UNNAMED", "-Dx=1"},
       a_jar},
      {"module path without a module",
       {},
       "Module Path=" + mods + sep + "*.jar",
       "--add-modules m",
       {"--module-path=" + mods + sep + "m.jar", "--add-modules=m"},
       a_jar},
      {"--module-path kept without Module Path", {}, "", "--module-path mods", {"--module-path=mods"}, a_jar},
  };
  for (const Case& c : cases) {
    launch_ = JavaLaunch{};
    target_ = c.target;
    class_path_lines_ = c.class_path_lines;
    ASSERT_TRUE(Assemble("", "Virtual Machine Parameters=" + c.parameters)) << c.name;
    Narrow expected{"-Djava.class.path=" + c.class_path};
    expected.insert(expected.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(launch_.options.Entries(), expected) << c.name;
  }
}

// A main jar that is not there: 215 with its path, nothing added. A module needs no class
// path: no 209, no class path option.
TEST_F(AssembleJvmOptionsTest, MissingMainJarFailsAndAModuleNeedsNoClassPath) {
  const std::u16string missing = PathText(root_ / "missing.jar");
  target_ = {.form = MainForm::kJar, .main_jar = missing};
  EXPECT_FALSE(Assemble("", "Virtual Machine Parameters=-Xmx1m"));
  ASSERT_TRUE(failure_);
  EXPECT_EQ(failure_->id, kStrMainClassNotFound);
  EXPECT_EQ(std::get<std::u16string>(failure_->arguments.at(0)), missing);
  EXPECT_FALSE(StartGoesOn(*failure_));
  EXPECT_TRUE(launch_.options.Empty());

  launch_ = JavaLaunch{};
  target_ = {.form = MainForm::kModule, .main_module = u"app"};
  test::WriteFile(root_ / "bare.ini", "[Java Runtime Environment]\nVirtual Machine Parameters=-Xmx1m\n");
  OptionSources sources{PathText(root_ / "bare.ini"), PathText(root_ / "run.exe"),
                        os::MemoryStatus{8 * kGiB, 100 * kGiB}};
  sources.target = target_;
  EXPECT_FALSE(AssembleJvmOptionsFrom(sources, launch_, arguments_));
  EXPECT_EQ(launch_.options.Entries(), (Narrow{"-Djdk.module.main=app", "-Xmx1m"}));
}

// sun.java.command as java writes it, for each form; none when the options set it.
TEST(JavaCommandOption, NamesTheProgramAndItsArgumentsUnlessConfigured) {
  const Texts arguments{u"a", u"b c"};
  JvmOptionList none;
  EXPECT_EQ(JavaCommandOption({.main_class = u"com/example/App"}, arguments, none),
            std::optional<std::u16string>(u"-Dsun.java.command=com.example.App a b c"));
  EXPECT_EQ(JavaCommandOption({.form = MainForm::kJar, .main_jar = u"/app/app.jar"}, {}, none),
            std::optional<std::u16string>(u"-Dsun.java.command=/app/app.jar"));
  EXPECT_EQ(JavaCommandOption({.form = MainForm::kModule, .main_module = u"app/app.Main"}, arguments, none),
            std::optional<std::u16string>(u"-Dsun.java.command=app/app.Main a b c"));
  JvmOptionList configured;
  configured.Append(u"-Dsun.java.command=Mine");
  EXPECT_EQ(JavaCommandOption({.main_class = u"App"}, arguments, configured), std::nullopt);
}

TEST_F(AssembleJvmOptionsTest, ClassPathThenEachParameterUnquotedResolvedAndExpanded) {
  test::ScopedEnvironmentVariable opts(u"ZEV_TEST_OPTS", u"-Da -Db");
  ASSERT_TRUE(Assemble("",
                       "Virtual Machine Parameters=  -Xmx50P -Dapp.home=\"C:\\Program Files\\App\" "
                       "%ZEV_TEST_OPTS%  \"-Dtitle=My App\" -Xss512k "));
  EXPECT_EQ(launch_.options.Entries(), (Narrow{ClassPathOption(), "-Xmx4194304K", "-Dapp.home=C:\\Program Files\\App",
                                               "-Da -Db", "-Dtitle=My App", "-Xss512k"}));
  EXPECT_EQ(launch_.java_thread_stack_size, 524288u);
  EXPECT_EQ(arguments_, Texts{u"first"});
}

// The VM reads an empty last class path element as the current directory; the option
// leaves the final separator out.
TEST_F(AssembleJvmOptionsTest, EmptyParametersLeaveTheClassPathOptionLastAndWithoutFinalSeparator) {
  ASSERT_TRUE(Assemble("", "Virtual Machine Parameters="));
  EXPECT_EQ(launch_.options.Entries(), Narrow{ClassPathOption()});
  EXPECT_EQ(launch_.java_thread_stack_size, 0u);
}

TEST_F(AssembleJvmOptionsTest, OptionsFollowAnEntryAlreadyInTheList) {
  launch_.options.Append(u"-Djava.library.path=x");
  ASSERT_TRUE(Assemble("", "Virtual Machine Parameters=-Xms1m"));
  EXPECT_EQ(launch_.options.Entries(), (Narrow{"-Djava.library.path=x", ClassPathOption(), "-Xms1m"}));
}

TEST_F(AssembleJvmOptionsTest, OutputSettingsAreExpandedAndOnlyLowerCaseYesAppends) {
  test::ScopedEnvironmentVariable logs(u"ZEV_TEST_LOGS", u"logs");
  ASSERT_TRUE(
      Assemble("Output File=%ZEV_TEST_LOGS%/out.log\nOutput Append=Yes\n"
               "Error File=%ZEV_NO_SUCH_VARIABLE%/err.log\nError Append=yes",
               ""));
  EXPECT_EQ(launch_.output.output_file, u"logs/out.log");
  EXPECT_FALSE(launch_.output.output_append);
  EXPECT_EQ(launch_.output.error_file, u"%ZEV_NO_SUCH_VARIABLE%/err.log");
  EXPECT_TRUE(launch_.output.error_append);
}

TEST_F(AssembleJvmOptionsTest, AppendFlagIsNeverClearedHere) {
  launch_.output.output_append = true;
  ASSERT_TRUE(Assemble("Output Append=no", ""));
  EXPECT_TRUE(launch_.output.output_append);
}

TEST_F(AssembleJvmOptionsTest, CmdWordsFollowTheCommandLineAndEmptyWordsAreDropped) {
  test::ScopedEnvironmentVariable word(u"ZEV_TEST_WORD", u"two words");
  ASSERT_TRUE(Assemble("Cmd=-x \"a b\" \"\" %ZEV_TEST_WORD% -nosplash", ""));
  EXPECT_EQ(arguments_, (Texts{u"first", u"-x", u"a b", u"two", u"words", u"-nosplash"}));
  EXPECT_EQ(launch_.extra_arguments, u"-x \"a b\" \"\" %ZEV_TEST_WORD% -nosplash");
}

// Each class path entry is expanded once: a value that holds a reference, a matched file
// whose name holds one and the launcher's own path with "Embedded Jar" reach the VM as they
// are (the whole option used to be expanded a second time).
TEST_F(AssembleJvmOptionsTest, ClassPathEntriesAreExpandedOnce) {
  test::ScopedEnvironmentVariable outer(u"ZEV_TEST_OUTER", u"%ZEV_TEST_INNER%");
  test::ScopedEnvironmentVariable inner(u"ZEV_TEST_INNER", u"inner");
  const test::fs::path folder = root_ / "%ZEV_TEST_INNER%";
  test::WriteFile(folder / "lib" / "a%ZEV_TEST_INNER%b.jar", "");
  const std::string absolute = kWindows ? "C:\\x\\%ZEV_TEST_OUTER%.jar" : "/x/%ZEV_TEST_OUTER%.jar";
  test::WriteFile(root_ / "run.ini", "[Class Path]\nClass Path=" + absolute + ";" +
                                         (kWindows ? "\\lib\\*.jar" : "lib/*.jar") +
                                         "\n[Application]\nEmbedded Jar=yes\n");
  const OptionSources sources{PathText(root_ / "run.ini"), PathText(folder / "run.exe"), {}};
  ASSERT_FALSE(AssembleJvmOptionsFrom(sources, launch_, arguments_));
  const std::string separator = kWindows ? ";" : ":";
  EXPECT_EQ(launch_.options.Entries(), Narrow{"-Djava.class.path=" + (folder / "run.exe").string() + separator +
                                              (kWindows ? "C:\\x\\%ZEV_TEST_INNER%.jar" : "/x/%ZEV_TEST_INNER%.jar") +
                                              separator + (folder / "lib" / "a%ZEV_TEST_INNER%b.jar").string()});
}

// Options reach the VM as narrow text: UTF-8 on Linux, the thread's ANSI code page on
// Windows, where a character the code page lacks and has no near match for becomes its
// default character.
TEST_F(AssembleJvmOptionsTest, OptionsAreNarrowedForTheVm) {
#ifdef _WIN32
  if (::GetACP() != 1252) GTEST_SKIP() << "expects the Western European ANSI code page";
  const std::string expected = "-Dname=\xE9\x3F";
#else
  const std::string expected = "-Dname=\xC3\xA9\xE4\xB8\xAD";
#endif
  // Through a variable, since the INI file is read in the ANSI code page on Windows.
  test::ScopedEnvironmentVariable name(u"ZEV_TEST_NAME", u"-Dname=\u00E9\u4E2D");  // e acute, a CJK ideograph
  ASSERT_TRUE(Assemble("", "Virtual Machine Parameters=%ZEV_TEST_NAME%"));
  ASSERT_EQ(launch_.options.Size(), 2u);
  EXPECT_EQ(launch_.options.Entries()[1], expected);
}

}  // namespace
}  // namespace zev
