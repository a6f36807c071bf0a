// The launcher configuration read from staged INI files. Every INI here names a main class:
// without one the Windows build would show its error box (the Linux-only test of message 210
// lives in launcher_configuration_posix_test.cpp, the end-to-end suites check it on both).
#include "config/launcher_configuration.h"

#include <gtest/gtest.h>

#include "config/per_user_settings.h"
#include "config/settings_readers.h"
#include "support/ini_samples.h"
#include "support/test_support.h"
#include "util/path.h"

namespace zev::test {
namespace {

TEST(ConfigurationConversions, JvmType) {
  EXPECT_EQ(JvmTypeFromText(u"server"), kJvmTypeServer);
  EXPECT_EQ(JvmTypeFromText(u"favor_server"), kJvmTypeFavorServer);
  for (std::u16string_view other : {u"Server", u"", u"client", u"server ", u"FAVOR_SERVER"}) {
    EXPECT_EQ(JvmTypeFromText(other), kJvmTypeAny) << U8(other);
  }
}

TEST(ConfigurationConversions, YesIgnoresCaseAndNothingElse) {
  for (std::u16string_view yes : {u"yes", u"Yes", u"YES", u"yEs"}) EXPECT_TRUE(IsYes(yes)) << U8(yes);
  for (std::u16string_view no : {u"", u"y", u"true", u"yes ", u" yes", u"1"}) EXPECT_FALSE(IsYes(no)) << U8(no);
}

TEST(ConfigurationConversions, AppUserModelIdAtMost128CharactersWithoutSpaces) {
  for (std::u16string_view good : {u"Company.Product.SubProduct", u"a", u"Example.App.1_2-3"}) {
    EXPECT_EQ(AppUserModelIdFault(good), u"") << U8(good);
  }
  EXPECT_EQ(AppUserModelIdFault(std::u16string(128, u'x')), u"");
  EXPECT_EQ(AppUserModelIdFault(std::u16string(129, u'x')), u"it is longer than 128 characters");
  EXPECT_EQ(AppUserModelIdFault(u"Example.My App"), u"it holds a space");
  EXPECT_EQ(AppUserModelIdFault(u"Example.My\tApp"), u"it holds a space");
}

TEST(ConfigurationConversions, JvmSource) {
  struct Case {
    std::u16string value;
    bool kind_ranking, jdk, jre;
  };
  const Case cases[] = {
      {u"", true, true, true},           {u"favor_JRE", true, false, true}, {u"favor_JDK", true, true, false},
      {u"only_JRE", false, false, true}, {u"only_JDK", false, true, false}, {u"favor_jre", false, false, false},
      {u"JDK", false, false, false},
  };
  for (const Case& c : cases) {
    RuntimeKindSwitches kinds;  // as the launcher starts: kind ranking on
    ApplyJvmSource(c.value, kinds);
    EXPECT_EQ(kinds.kind_ranking, c.kind_ranking) << U8(c.value);
    EXPECT_EQ(kinds.jdk_kind, c.jdk) << U8(c.value);
    EXPECT_EQ(kinds.jre_kind, c.jre) << U8(c.value);
  }
  RuntimeKindSwitches off;
  off.kind_ranking = false;
  ApplyJvmSource(u"", off);
  EXPECT_FALSE(off.kind_ranking) << "an empty value leaves kind ranking as it was";
}

TEST(ConfigurationConversions, VmProvider) {
  struct Case {
    std::u16string value;
    bool javasoft_searched, javasoft_favoured, jrockit_searched, jrockit_favoured, ibm_searched, ibm_favoured;
  };
  const Case cases[] = {
      {u"", true, true, false, false, false, false},
      {u"sun", true, true, false, false, false, false},  // no row: the start values stay
      {u"jrockit", false, false, true, true, false, false},
      {u"JRockit", false, false, true, true, false, false},
      {u"ibm", false, false, false, false, true, true},
      {u"favor_sun", true, true, true, false, true, false},
      {u"favor_jrockit", true, false, true, true, true, false},
      {u"FAVOR_IBM", true, false, true, false, true, true},
      {u"any", true, false, true, false, true, false},
      {u"any ", true, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    VendorSwitches v;
    ApplyVmProvider(c.value, v);
    const std::string what = U8(c.value);
    EXPECT_EQ(v.javasoft_searched, c.javasoft_searched) << what;
    EXPECT_EQ(v.javasoft_favoured, c.javasoft_favoured) << what;
    EXPECT_EQ(v.jrockit_searched, c.jrockit_searched) << what;
    EXPECT_EQ(v.jrockit_favoured, c.jrockit_favoured) << what;
    EXPECT_EQ(v.ibm_searched, c.ibm_searched) << what;
    EXPECT_EQ(v.ibm_favoured, c.ibm_favoured) << what;
  }
}

// A launcher folder with its INI and a private per-user settings folder.
class ConfigurationTest : public ::testing::Test {
 protected:
  ConfigurationTest()
      : data_folder_(kNativePathStyle == PathStyle::kWindows ? u"APPDATA" : u"XDG_CONFIG_HOME",
                     PathText(folder_ / "user data")) {
    fs::create_directory(folder_ / "user data");
  }

  bool Read(const std::string& ini, LauncherSettings& settings) {
    WriteFile(folder_ / "tool.ini", ini);
    return !ReadLauncherConfigurationFrom(PathText(folder_ / "tool.ini"), Executable(), settings);
  }
  std::u16string Executable() const {
    return PathText(folder_ / (kNativePathStyle == PathStyle::kWindows ? "tool.exe" : "tool"));
  }
  // The per-user file of product "My App", code "{42}".
  void WritePerUserFile(const std::string& text) {
    const std::optional<std::u16string> path = PerUserSettingsPath(Executable(), u"My App", u"{42}", true);
    ASSERT_TRUE(path);
    WriteFile(fs::path(*path), text);
  }

  TempDir folder_;
  ScopedEnvironmentVariable data_folder_;
};

TEST_F(ConfigurationTest, EveryKeyIsConvertedAndThePlusRuleAppliesOnlyToLayeredSections) {
  LauncherSettings s;
  ASSERT_TRUE(
      Read("[Product Information]\n"
           "Product Code={42}\n"
           "[Product Information+]\n"
           "Product Name=not read: Product Information is read without the + rule\n"
           "[Java Runtime Environment]\n"
           "Minimum Version=1.8\n"
           "Maximum Version=11\n"
           "Preferred versions=1.8;;11;\n"
           "JVM Type=favor_server\n"
           "JVM Source=only_JDK\n"
           "VM Provider=IBM\n"
           "Main Class=com.example.app.Main\n"
           "Library Path=lib;native\n"
           "[Java Runtime Environment+]\n"
           "System Path=%APP%\\bin\n"
           "Library Path=not read: the own value wins\n"
           "[Application]\n"
           "Application Type=Service\n"
           "Failure Check=YES\n"
           "Override WorkingDir=yes\n"
           "Pair Product=tool32.exe\n"
           "Pair Return Code=no\n",
           s));
  EXPECT_EQ(s.product_code, u"{42}");
  EXPECT_EQ(s.product_name, u"");
  EXPECT_EQ(s.minimum_version, (JavaVersion{{1, 8, 0, 0}}));
  EXPECT_EQ(s.maximum_version, (JavaVersion{{11, 65535, 65535, 65535}}));
  EXPECT_EQ(s.preferred_versions, (std::vector<std::u16string>{u"1.8", u"", u"11"}));
  EXPECT_EQ(s.jvm_type, kJvmTypeFavorServer);
  EXPECT_EQ(s.kinds, (RuntimeKindSwitches{true, false, false}));
  EXPECT_TRUE(s.vendors.ibm_searched && s.vendors.ibm_favoured && !s.vendors.javasoft_searched);
  EXPECT_EQ(s.main_class, u"com/example/app/Main");
  EXPECT_EQ(s.library_path, u"lib;native");
  EXPECT_EQ(s.system_path, u"%APP%\\bin");
  EXPECT_FALSE(s.service) << "Service with a capital S is not a service";
  EXPECT_TRUE(s.failure_check);
  EXPECT_TRUE(s.override_working_dir);
  EXPECT_EQ(s.pair_product, u"tool32.exe");
  EXPECT_FALSE(s.pair_return_code);
}

TEST_F(ConfigurationTest, MissingKeysGiveTheDefaults) {
  LauncherSettings s;
  ASSERT_TRUE(Read("[Java Runtime Environment]\nMain Class=Main\n", s));
  EXPECT_EQ(s.minimum_version, JavaVersion{});
  EXPECT_EQ(s.maximum_version, JavaVersion{}) << "a missing maximum is 0.0.0.0, not open";
  EXPECT_TRUE(s.preferred_versions.empty());
  EXPECT_EQ(s.jvm_type, kJvmTypeAny);
  EXPECT_EQ(s.kinds, (RuntimeKindSwitches{true, true, true}));
  EXPECT_EQ(s.vendors, VendorSwitches{});
  EXPECT_EQ(s.main_class, u"Main");
  EXPECT_FALSE(s.service || s.failure_check || s.override_working_dir || s.pair_return_code);
  EXPECT_EQ(s.stored_runtime_path, u"");
}

TEST_F(ConfigurationTest, VersionLimits) {
  struct Case {
    std::string minimum, maximum;
    JavaVersion min, max;
  };
  const Case cases[] = {
      {"any", "any", {{0, 0, 0, 0}}, {{65535, 65535, 65535, 65535}}},
      {"ANY", "Any", {{0, 0, 0, 0}}, {{0, 0, 0, 0}}},
      {"1.6.0_45", "1.8.0.202", {{1, 6, 0, 45}}, {{1, 8, 0, 202}}},
      {"jre11", "17.0", {{11, 0, 0, 0}}, {{17, 0, 65535, 65535}}},
  };
  for (const Case& c : cases) {
    LauncherSettings s;
    ASSERT_TRUE(Read("[Java Runtime Environment]\nMain Class=M\nMinimum Version=" + c.minimum +
                         "\nMaximum Version=" + c.maximum + "\n",
                     s));
    EXPECT_EQ(s.minimum_version, c.min) << c.minimum;
    EXPECT_EQ(s.maximum_version, c.max) << c.maximum;
  }
}

TEST_F(ConfigurationTest, StoredRuntimePathComesFromThePerUserFileOnceItExists) {
  const std::string ini =
      "[Product Information]\nProduct Name=My App\nProduct Code={42}\n"
      "[Java Runtime Environment]\nMain Class=M\n[Java Runtime Environment+]\nJRE Path=from plus section\n";
  LauncherSettings before;
  ASSERT_TRUE(Read(ini, before));
  EXPECT_EQ(before.stored_runtime_path, u"from plus section");
  EXPECT_FALSE(fs::exists(folder_ / "user data" / "My App")) << "reading never creates folders";

  WritePerUserFile("[Java Runtime Environment]\nJRE Path=from per-user file\n");
  LauncherSettings with_file;
  ASSERT_TRUE(Read(ini, with_file));
  EXPECT_EQ(with_file.stored_runtime_path, u"from per-user file");

  WritePerUserFile("[Java Runtime Environment]\nOther=1\n");
  LauncherSettings without_key;
  ASSERT_TRUE(Read(ini, without_key));
  EXPECT_EQ(without_key.stored_runtime_path, u"") << "an existing per-user file decides even without the key";

  LauncherSettings service;
  ASSERT_TRUE(Read(ini + "[Application]\nApplication Type=service\n", service));
  EXPECT_TRUE(service.service);
  EXPECT_EQ(service.stored_runtime_path, u"from plus section") << "a service reads its INI file only";
}

// A runnable jar names its class in its manifest, a module in its descriptor: either is
// enough without "Main Class"; with none of the three the start ends with 210.
TEST_F(ConfigurationTest, MainJarOrMainModuleNameTheProgramWithoutAMainClass) {
  struct Case {
    std::string lines;
    bool complete;
  };
  const Case cases[] = {
      {"Main Jar=app.jar", true},
      {"Main Module=app", true},
      {"Main Class=\nMain Jar=\nMain Module=", false},
  };
  for (const Case& c : cases) {
    LauncherSettings s;
    WriteFile(folder_ / "tool.ini", "[Java Runtime Environment]\n" + c.lines + "\n[Application]\nFailure Check=Yes\n");
    const std::optional<Failure> failure =
        ReadLauncherConfigurationFrom(PathText(folder_ / "tool.ini"), Executable(), s);
    EXPECT_EQ(!failure, c.complete) << c.lines;
    if (failure) {
      EXPECT_EQ(failure->id, kStrNoMainClass) << c.lines;
    }
    EXPECT_EQ(s.failure_check, c.complete) << c.lines << ": the keys after the program's are read only then";
  }
  LauncherSettings s;
  ASSERT_TRUE(Read("[Java Runtime Environment]\nMain Jar=lib/app.jar\nMain Module=app/app.Main\nMain Class=a.B\n", s));
  EXPECT_EQ(s.main_jar, u"lib/app.jar");
  EXPECT_EQ(s.main_module, u"app/app.Main");
  EXPECT_EQ(s.main_class, u"a/B");
}

TEST_F(ConfigurationTest, BadFilesWithAMainClassStillReadIt) {
  const std::string utf16 = Utf16LeWithBom("[Java Runtime Environment]\r\nMain Class=com.example.Main\r\n");
  const std::string huge = HugeValueIni() + "[Java Runtime Environment]\r\nMain Class=com.example.Main\r\n";
  const std::string garbage = BinaryGarbageIni() + "[Java Runtime Environment]\r\nMain Class=com.example.Main\r\n";
  for (const std::string& ini : {utf16, huge, garbage}) {
    LauncherSettings s;
    EXPECT_TRUE(Read(ini, s));
    EXPECT_EQ(s.main_class, u"com/example/Main");
  }
}

}  // namespace
}  // namespace zev::test
