// The companion commands behave like command-line tools on both targets: --version prints
// one line with the build's version, --help the usage, and a program that asked the
// inspector for JSON gets JSON for a wrong command line too.
#include <gtest/gtest.h>

#include <regex>

#include "support/inspector.h"
#include "support/target.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

// Windows programs end their lines as they like in a file; compare without the CR.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(CompanionCommandsE2E, VersionAndHelp) {
  std::string versions[2];
  int i = 0;
  for (const auto& [program, name] :
       {std::pair{InspectorBinary(), "zevlaunch-inspect"}, std::pair{BrandBinary(), "zevlaunch-brand"}}) {
    SCOPED_TRACE(name);
    const InspectorResult version = RunConsoleProgram(program, {"--version"});
    EXPECT_EQ(version.exit_code, 0u);
    std::smatch match;
    const std::string line = WithoutCarriageReturns(version.out);
    ASSERT_TRUE(std::regex_match(line, match, std::regex(std::string(name) + " ([0-9]+(\\.[0-9]+)+)\n"))) << line;
    versions[i++] = match[1];
    const InspectorResult help = RunConsoleProgram(program, {"--help"});
    EXPECT_EQ(help.exit_code, 0u);
    EXPECT_NE(help.out.find(std::string("usage: ") + name), std::string::npos) << help.out;
  }
  EXPECT_EQ(versions[0], versions[1]) << "one version for the build";
}

TEST(CompanionCommandsE2E, WithJsonAUsageErrorIsStillJson) {
  const TempDir folder;
  for (const std::vector<std::string>& wrong :
       std::vector<std::vector<std::string>>{{"--json"},
                                             {"--json", "--bogus"},
                                             {"--bogus", "--json", "x"},
                                             {"--json", (folder / "missing").string()},
                                             {"--json", folder.Path().string()}}) {
    SCOPED_TRACE(testing::PrintToString(wrong));
    const InspectorResult result = RunInspector(wrong);
    EXPECT_EQ(result.exit_code, 2u);
    const std::string out = WithoutCarriageReturns(result.out);
    EXPECT_TRUE(out.starts_with("{\n  \"error\": \"")) << out;
    EXPECT_NE(JsonString(out, "usage").find("usage: zevlaunch-inspect"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("}\n") || out.ends_with("}")) << out;
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
}  // namespace zev::test
