#include "tools/brand/brand_options.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::brand {
namespace {

using test::U16;
using test::U8;

std::vector<std::u16string> Words(std::initializer_list<const char*> words) {
  std::vector<std::u16string> out;
  for (const char* word : words) out.push_back(U16(word));
  return out;
}

TEST(BrandOptions, ReadsEveryOptionInBothForms) {
  const Result<BrandOptions> options =
      ParseBrandOptions(Words({"--icon", "app.ico", "--version=ProductName=Grüße App", "--version",
                               "companyname=ACME = Inc.", "--file-version=2.1", "--product-version", "3.4.5.65535",
                               "--execution-level", "HighestAvailable", "--embed-jar=app.jar", "app.exe"}));
  ASSERT_TRUE(options.Ok()) << U8(options.Error());
  EXPECT_EQ(options->target, u"app.exe");
  EXPECT_EQ(options->icon, u"app.ico");
  EXPECT_EQ(options->jar, u"app.jar");
  using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(options->version_strings, (Pairs{{u"ProductName", U16("Grüße App")}, {u"CompanyName", u"ACME = Inc."}}));
  ASSERT_TRUE(options->file_version && options->product_version);
  EXPECT_EQ(options->file_version->text, u"2.1");
  EXPECT_EQ(options->file_version->number, (VersionNumber{2, 1, 0, 0}));
  EXPECT_EQ(options->product_version->number, (VersionNumber{3, 4, 5, 65535}));
  EXPECT_EQ(options->execution_level, "highestAvailable");
  EXPECT_TRUE(options->ChangesResources());
}

TEST(BrandOptions, ReadsTheCodePageAndTheDpiAwareness) {
  struct Case {
    const char* code_page;
    const char* dpi;
    CodePage expected_code_page;
    DpiAwareness expected_dpi;
  };
  const Case cases[] = {{"utf-8", "per-monitor-v2", CodePage::kUtf8, DpiAwareness::kPerMonitorV2},
                        {"UTF-8", "Per-Monitor", CodePage::kUtf8, DpiAwareness::kPerMonitor},
                        {"system", "system", CodePage::kSystem, DpiAwareness::kSystem},
                        {"system", "unaware", CodePage::kSystem, DpiAwareness::kUnaware}};
  for (const Case& c : cases) {
    const Result<BrandOptions> options = ParseBrandOptions(
        Words({"--code-page", c.code_page, (std::string("--dpi-awareness=") + c.dpi).c_str(), "app.exe"}));
    ASSERT_TRUE(options.Ok()) << U8(options.Error());
    EXPECT_EQ(options->code_page, c.expected_code_page) << c.code_page;
    EXPECT_EQ(options->dpi_awareness, c.expected_dpi) << c.dpi;
    EXPECT_TRUE(options->ChangesResources());
  }
}

TEST(BrandOptions, AJarAloneChangesNoResourcesAndAFileMayFollowTwoDashes) {
  const Result<BrandOptions> options = ParseBrandOptions(Words({"--embed-jar", "a.jar", "--", "--odd-name"}));
  ASSERT_TRUE(options.Ok()) << U8(options.Error());
  EXPECT_EQ(options->target, u"--odd-name");
  EXPECT_FALSE(options->ChangesResources());
}

TEST(BrandOptions, HelpWinsOverEverythingElse) {
  for (const char* help : {"-h", "--help"}) {
    const Result<BrandOptions> options = ParseBrandOptions(Words({"--bogus", help}));
    ASSERT_FALSE(options.Ok()) << "an unknown option before the help is still an error";
    const Result<BrandOptions> alone = ParseBrandOptions(Words({help, "--bogus"}));
    ASSERT_TRUE(alone.Ok());
    EXPECT_TRUE(alone->help);
  }
}

TEST(BrandOptions, RefusesWrongCommandLinesWithAReason) {
  struct Case {
    std::vector<const char*> words;
    const char* reason = "";
  };
  const Case cases[] = {
      {.words = {}, .reason = "no FILE"},
      {.words = {"--icon", "a.ico"}, .reason = "no FILE"},
      {.words = {"app.exe"}, .reason = "nothing to do"},
      {.words = {"--icon", "a.ico", "a.exe", "b.exe"}, .reason = "more than one FILE"},
      {.words = {"--colour", "red", "a.exe"}, .reason = "unknown option --colour"},
      {.words = {"a.exe", "--icon"}, .reason = "--icon needs a value"},
      {.words = {"--icon=", "a.exe"}, .reason = "--icon needs a file"},
      {.words = {"--icon", "a.ico", "--icon", "b.ico", "a.exe"}, .reason = "--icon given twice"},
      {.words = {"--embed-jar", "a.jar", "--embed-jar=b.jar", "a.exe"}, .reason = "--embed-jar given twice"},
      {.words = {"--version", "ProductName", "a.exe"}, .reason = "KEY=VALUE"},
      {.words = {"--version", "Productname=x", "--version", "ProductName=y", "a.exe"},
       .reason = "--version ProductName given twice"},
      {.words = {"--version", "Colour=red", "a.exe"}, .reason = "unknown version string Colour"},
      {.words = {"--version", "FileVersion=1.2", "a.exe"}, .reason = "--file-version"},
      {.words = {"--file-version", "1.2.3.4.5", "a.exe"}, .reason = "A.B.C.D"},
      {.words = {"--file-version", "1.65536", "a.exe"}, .reason = "A.B.C.D"},
      {.words = {"--product-version", "1..2", "a.exe"}, .reason = "A.B.C.D"},
      {.words = {"--product-version", "v1", "a.exe"}, .reason = "A.B.C.D"},
      {.words = {"--file-version", "1", "--file-version", "2", "a.exe"}, .reason = "given twice"},
      {.words = {"--execution-level", "admin", "a.exe"},
       .reason = "asInvoker, highestAvailable or requireAdministrator"},
      {.words = {"--code-page", "utf8", "a.exe"}, .reason = "--code-page is utf-8 or system, not utf8"},
      {.words = {"--code-page", "Legacy", "a.exe"}, .reason = "--code-page is utf-8 or system"},
      {.words = {"--code-page=utf-8", "--code-page=system", "a.exe"}, .reason = "--code-page given twice"},
      {.words = {"--dpi-awareness", "permonitorv2", "a.exe"},
       .reason = "unaware, system, per-monitor or per-monitor-v2"},
      {.words = {"a.exe", "--dpi-awareness"}, .reason = "--dpi-awareness needs a value"},
  };
  for (const Case& c : cases) {
    std::vector<std::u16string> words;
    for (const char* word : c.words) words.push_back(U16(word));
    const Result<BrandOptions> options = ParseBrandOptions(words);
    ASSERT_FALSE(options.Ok()) << c.reason;
    EXPECT_NE(U8(options.Error()).find(c.reason), std::string::npos) << U8(options.Error());
  }
}

TEST(BrandOptions, TheSubsystemIsConsoleOrWindowsAndEnoughToDo) {
  const Result<BrandOptions> console = ParseBrandOptions(Words({"--subsystem", "console", "a.exe"}));
  ASSERT_TRUE(console.Ok()) << U8(console.Error());
  EXPECT_EQ(console->subsystem, std::optional<uint16_t>(3));
  EXPECT_FALSE(console->ChangesResources()) << "the subsystem is no resource";
  const Result<BrandOptions> windows = ParseBrandOptions(Words({"--subsystem=Windows", "a.exe"}));
  ASSERT_TRUE(windows.Ok()) << U8(windows.Error());
  EXPECT_EQ(windows->subsystem, std::optional<uint16_t>(2));
  const Result<BrandOptions> gui = ParseBrandOptions(Words({"--subsystem", "gui", "a.exe"}));
  ASSERT_FALSE(gui.Ok());
  EXPECT_NE(U8(gui.Error()).find("--subsystem is console or windows, not gui"), std::string::npos) << U8(gui.Error());
  const Result<BrandOptions> twice =
      ParseBrandOptions(Words({"--subsystem", "console", "--subsystem=windows", "a.exe"}));
  ASSERT_FALSE(twice.Ok());
  EXPECT_NE(U8(twice.Error()).find("--subsystem given twice"), std::string::npos);
}

}  // namespace
}  // namespace zev::brand
