// The Linux launcher's messages, seen from outside: staged as "tool", its standard error
// and exit status captured.
#include <gtest/gtest.h>

#include "support/process_posix.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

ProcessResult RunWithLocale(const StagedLauncher& launcher, const std::string& locale) {
  ProcessOptions options;
  options.environment["LC_ALL"] = locale;
  return RunProcess({launcher.Executable().string()}, options);
}

TEST(MessagesE2E, MissingIniReportsMissingMainClassOnStandardErrorAndEnds255) {
  StagedLauncher launcher("tool");
  const ProcessResult result = RunWithLocale(launcher, "en_US.UTF-8");
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.err, "Main class was not specified in INI file.\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.exit_status, 255);
}

TEST(MessagesE2E, LanguageFollowsTheLocaleVariables) {
  StagedLauncher launcher("tool");
  struct Case {
    std::string locale;
    std::string text;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "Die Hauptklasse wurde in der INI-Datei nicht angegeben.\n"},
      {"fr_FR.UTF-8", "La classe principale n'est pas indiquée dans le fichier INI.\n"},
      {"sv_SE", "Huvudklassen har inte angetts i INI-filen.\n"},
      {"nb_NO.UTF-8", "Hovedklassen er ikke angitt i INI-filen.\n"},
      {"C", "Main class was not specified in INI file.\n"},
      {"ja_JP.UTF-8", "Main class was not specified in INI file.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunWithLocale(launcher, c.locale).err, c.text) << c.locale;
  }
}

TEST(MessagesE2E, LcMessagesAndLangAreConsultedInOrder) {
  StagedLauncher launcher("tool");
  ProcessOptions options;
  options.environment["LC_ALL"] = std::nullopt;
  options.environment["LC_MESSAGES"] = "da_DK.UTF-8";
  options.environment["LANG"] = "de_DE.UTF-8";
  EXPECT_EQ(RunProcess({launcher.Executable().string()}, options).err, "Hovedklassen er ikke angivet i INI-filen.\n");
  options.environment["LC_MESSAGES"] = std::nullopt;
  EXPECT_EQ(RunProcess({launcher.Executable().string()}, options).err,
            "Die Hauptklasse wurde in der INI-Datei nicht angegeben.\n");
}

}  // namespace
}  // namespace zev::test
