// A Linux launcher that finds no acceptable runtime: the requirement message and the download
// page on standard error, the end as a cancelled dialog, nothing remembered.
#include <gtest/gtest.h>

#include "support/launch.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

struct Case {
  std::string runtime_lines;
  std::string locale;
  std::string message;
};

TEST(JreNotFoundE2E, RequirementMessageOnStandardErrorAndExit255) {
  // No runtime of the machine is as new as version 99.
  const Case cases[] = {
      {"Minimum Version=99\n", "en_US.UTF-8",
       "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (minimum version 99.0) "
       "from:\nhttps://adoptium.net/temurin/releases/\n"},
      {"Minimum Version=99\nMaximum Version=99.1\nJVM Type=server\n", "en_US.UTF-8",
       "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE with a server JVM "
       "(version between 99.0 and 99.1) from:\nhttps://adoptium.net/temurin/releases/\n"},
      {"Minimum Version=any\nMaximum Version=1.1\n", "de_DE.UTF-8",
       "Die Java-Laufzeitumgebung (JRE) wurde nicht gefunden. Bitte laden Sie eine JRE (höchstens Version 1.1) von "
       "folgender Adresse herunter und installieren Sie sie:\nhttps://adoptium.net/temurin/releases/\n"},
      // The application's own page; a value that is no http(s) address is ignored.
      {"Minimum Version=99\nDownload URL=https://downloads.example.com/app/java?v=21\n", "en_US.UTF-8",
       "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (minimum version 99.0) "
       "from:\nhttps://downloads.example.com/app/java?v=21\n"},
      {"Minimum Version=99\nDownload URL=javascript:alert(1)\n", "en_US.UTF-8",
       "The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (minimum version 99.0) "
       "from:\nhttps://adoptium.net/temurin/releases/\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runtime_lines);
    StagedLauncher launcher("tool");
    TempDir config;
    launcher.WriteIni(
        "[Product Information]\nProduct Name=Zev Test\nProduct Code=P1\n[Java Runtime Environment]\n"
        "Main Class=app.Main\n" +
        c.runtime_lines);
    const LaunchResult result =
        Launch(launcher, {.environment = {{"LC_ALL", c.locale}, {"XDG_CONFIG_HOME", config.Path().string()}}});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_code, 255u);
    EXPECT_TRUE(fs::is_empty(config.Path()));
  }
}

}  // namespace
}  // namespace zev::test
