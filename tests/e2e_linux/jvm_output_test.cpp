// System.out and System.err of a Java program started through the Linux launcher, sent to
// the files of "Output File" and "Error File".
#include <gtest/gtest.h>

#include <ctime>

#include "support/java_launcher.h"

namespace zev::test {
namespace {

const std::string kUmlauts = "\xC3\xA4\xC3\xB6\xC3\xBC";

std::string Today(const char* format) {
  char text[64];
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

TEST(JvmOutputE2E, StreamsGoToTheirFilesTruncatedOrAppended) {
  for (bool append : {false, true}) {
    const TempDir root;
    const fs::path out = root / "logs" / "out.log";
    const fs::path err = root / "logs" / "err" / "err.log";
    const std::string flag = append ? "yes" : "Yes";  // only "yes" exactly appends
    const JavaLauncher java({.main_class = "zevtest.Streams",
                             .application_lines = "Output File=" + out.string() + "\nOutput Append=" + flag +
                                                  "\nError File=" + err.string() + "\nError Append=" + flag});
    EXPECT_EQ(java.Run({"one"}).exit_code, 0u);
    const LaunchResult second = java.Run({"two"});
    EXPECT_EQ(second.exit_code, 0u);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
    const std::string first_out = append ? "out one " + kUmlauts + "\n" : "";
    const std::string first_err = append ? "err one " + kUmlauts + "\n" : "";
    EXPECT_EQ(ReadFile(out), first_out + "out two " + kUmlauts + "\n") << "append " << append;
    EXPECT_EQ(ReadFile(err), first_err + "err two " + kUmlauts + "\n") << "append " << append;
  }
}

TEST(JvmOutputE2E, OnlyTheErrorStreamIsRedirectedWhenOnlyItIsNamed) {
  const TempDir root;
  const fs::path err = root / "err.log";
  const JavaLauncher java({.main_class = "zevtest.Streams", .application_lines = "Error File=" + err.string()});
  const LaunchResult result = java.Run();
  EXPECT_EQ(result.out, "out run " + kUmlauts + "\n");
  EXPECT_EQ(ReadFile(err), "err run " + kUmlauts + "\n");
}

TEST(JvmOutputE2E, DatePatternsNameTheFilesAndEnvironmentReferencesAreExpanded) {
  const std::string before = Today("%Y-%m-%d");
  JavaLauncher java({.main_class = "zevtest.Streams",
                     .application_lines = "Output File=%ZEV_TEST_LOGS%/out_%yyyy-MM-dd%.log\n"
                                          "Error File=%ZEV_TEST_LOGS%/%yyyy%/err_%'day' dd%.log"});
  const fs::path logs = java.Root() / "logs";
  java.Defaults().environment["ZEV_TEST_LOGS"] = logs.string();
  const LaunchResult result = java.Run();
  EXPECT_EQ(result.exit_code, 0u) << result.err;
  const std::string after = Today("%Y-%m-%d");
  const bool out_found = fs::exists(logs / ("out_" + before + ".log")) || fs::exists(logs / ("out_" + after + ".log"));
  EXPECT_TRUE(out_found);
  // The whole text between the first and the last '%' is the pattern: the year folder and the
  // quoted word are part of it, and the '%' signs inside it are ordinary characters of the
  // picture, kept as they are. The time pass takes the quotes off 'day'; the date pass then
  // reads its d and y as pictures.
  const std::string day = std::to_string(std::stoi(Today("%d")));  // d: no leading zero
  const std::string err_name = Today("%Y%%/err_%%") + day + "a" + Today("%y %d.log");
  std::string found;
  for (const auto& entry : fs::recursive_directory_iterator(logs)) found += entry.path().string() + "\n";
  EXPECT_TRUE(fs::exists(logs / err_name)) << err_name << "\nfound:\n" << found;
}

TEST(JvmOutputE2E, SinglePercentIsKeptAsWritten) {
  const TempDir root;
  const JavaLauncher java(
      {.main_class = "zevtest.Streams", .application_lines = "Output File=" + (root / "100%.log").string()});
  EXPECT_EQ(java.Run().exit_code, 0u);
  EXPECT_EQ(ReadFile(root / "100%.log"), "out run " + kUmlauts + "\n");
}

// The folder cannot be made (a file stands in its way): the stream stays as it was, the
// runtime's exception is described, and the program runs all the same.
TEST(JvmOutputE2E, OutputFileWhoseFolderCannotBeCreatedLeavesTheStreamAlone) {
  const TempDir root;
  WriteFile(root / "blocked", "a file, not a folder\n");
  const JavaLauncher java(
      {.main_class = "zevtest.Streams", .application_lines = "Output File=" + (root / "blocked" / "out.log").string()});
  const LaunchResult result = java.Run();
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.out, "out run " + kUmlauts + "\n");
  EXPECT_EQ(result.err.rfind("Exception in thread \"main\" java.io.FileNotFoundException: ", 0), 0u) << result.err;
  EXPECT_NE(result.err.find("err run " + kUmlauts + "\n"), std::string::npos);
}

}  // namespace
}  // namespace zev::test
