#include "tools/brand/manifest.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "tools/brand/brand_testing.h"

namespace zev::brand {
namespace {

TEST(Manifest, ChangesTheLevelAndNothingElse) {
  struct Case {
    std::string manifest;
    std::string expected;
  };
  const std::string before = "<assembly><trustInfo><security><requestedPrivileges>";
  const std::string after = "</requestedPrivileges></security></trustInfo></assembly>";
  const Case cases[] = {
      {before + "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>" + after,
       before + "<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>" + after},
      {before + "<requestedExecutionLevel uiAccess='false' level = 'highestAvailable' />" + after,
       before + "<requestedExecutionLevel uiAccess='false' level = 'requireAdministrator' />" + after},
      {before + "<ms_asmv3:requestedExecutionLevel\n    level=\"asInvoker\"></ms_asmv3:requestedExecutionLevel>" +
           after,
       before +
           "<ms_asmv3:requestedExecutionLevel\n    level=\"requireAdministrator\"></ms_asmv3:requestedExecutionLevel>" +
           after},
      {before + "<requestedExecutionLevel uiAccess=\"false\"/>" + after,
       before + "<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>" + after},
      {"<!-- requestedExecutionLevel level=\"x\" -->" + before + "<requestedExecutionLevel xlevel=\"a\" level=\"b\"/>" +
           after,
       "<!-- requestedExecutionLevel level=\"x\" -->" + before +
           "<requestedExecutionLevel xlevel=\"a\" level=\"requireAdministrator\"/>" + after},
  };
  for (const Case& c : cases) {
    const Result<std::string> changed = SetExecutionLevel(c.manifest, "requireAdministrator");
    ASSERT_TRUE(changed.Ok()) << c.manifest;
    EXPECT_EQ(*changed, c.expected);
    EXPECT_EQ(ExecutionLevel(*changed), "requireAdministrator");
  }
}

TEST(Manifest, TheLaunchersManifestKeepsEveryOtherLine) {
  const Result<std::string> changed = SetExecutionLevel(testing::kManifest, "highestAvailable");
  ASSERT_TRUE(changed.Ok());
  std::string expected = testing::kManifest;
  expected.replace(expected.find("asInvoker"), 9, "highestAvailable");
  EXPECT_EQ(*changed, expected);
  EXPECT_EQ(ExecutionLevel(testing::kManifest), "asInvoker");
}

TEST(Manifest, AManifestWithoutTheElementGetsATrustInfoBlock) {
  const std::string manifest =
      "<?xml version=\"1.0\"?>\n<asmv1:assembly xmlns:asmv1=\"urn:schemas-microsoft-com:asm.v1\">\n"
      "  <description>x</description>\n</asmv1:assembly>\n";
  const Result<std::string> changed = SetExecutionLevel(manifest, "highestAvailable");
  ASSERT_TRUE(changed.Ok()) << test::U8(changed.Error());
  EXPECT_EQ(ExecutionLevel(*changed), "highestAvailable");
  EXPECT_TRUE(changed->starts_with(manifest.substr(0, manifest.find("</asmv1:assembly>"))));
  EXPECT_TRUE(changed->ends_with("</trustInfo>\n</asmv1:assembly>\n"));
}

TEST(Manifest, RefusesWhatItCannotPlaceTheLevelIn) {
  for (const char* manifest : {"not xml at all", "<assembly><trustInfo></trustInfo></assembly>"}) {
    EXPECT_FALSE(SetExecutionLevel(manifest, "asInvoker").Ok()) << manifest;
    EXPECT_EQ(ExecutionLevel(manifest), std::nullopt);
  }
}

// The window settings as the launcher's own manifest carries them.
constexpr char kLauncherSettings[] =
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
    "  <compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">\n"
    "    <application><supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/></application>\n"
    "  </compatibility>\n"
    "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
    "    <windowsSettings>\n"
    "      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>\n"
    "    </windowsSettings>\n"
    "  </application>\n"
    "</assembly>\n";

std::string SettingLine(const std::string& name, const std::string& year, const std::string& value) {
  return "      <" + name + " xmlns=\"http://schemas.microsoft.com/SMI/" + year + "/WindowsSettings\">" + value + "</" +
         name + ">\n";
}

TEST(Manifest, EachDpiAwarenessWritesItsElements) {
  struct Case {
    DpiAwareness awareness;
    const char* aware;
    const char* awareness_text;  // nullptr: no dpiAwareness element
  };
  const Case cases[] = {{DpiAwareness::kUnaware, "false", nullptr},
                        {DpiAwareness::kSystem, "true", nullptr},
                        {DpiAwareness::kPerMonitor, "true/PM", "PerMonitor"},
                        {DpiAwareness::kPerMonitorV2, "true/PM", "PerMonitorV2, PerMonitor"}};
  const std::string system_line = SettingLine("dpiAware", "2005", "true");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aware);
    const Result<std::string> changed = SetDpiAwareness(kLauncherSettings, c.awareness);
    ASSERT_TRUE(changed.Ok()) << test::U8(changed.Error());
    EXPECT_EQ(WindowsSetting(*changed, "dpiAware"), c.aware);
    EXPECT_EQ(WindowsSetting(*changed, "dpiAwareness"),
              c.awareness_text ? std::optional<std::string>(c.awareness_text) : std::nullopt);
    std::string expected = kLauncherSettings;
    std::string lines = SettingLine("dpiAware", "2005", c.aware);
    if (c.awareness_text) lines += SettingLine("dpiAwareness", "2016", c.awareness_text);
    expected.replace(expected.find(system_line), system_line.size(), lines);
    EXPECT_EQ(*changed, expected) << "the elements on lines of their own, the rest as it was";
    // Every mode from every other one: the elements of the last one only.
    for (const Case& next : cases) {
      const Result<std::string> again = SetDpiAwareness(*changed, next.awareness);
      ASSERT_TRUE(again.Ok());
      EXPECT_EQ(*again, *SetDpiAwareness(kLauncherSettings, next.awareness));
    }
  }
}

TEST(Manifest, TheUtf8CodePageComesAndGoes) {
  const Result<std::string> utf8 = SetCodePage(kLauncherSettings, CodePage::kUtf8);
  ASSERT_TRUE(utf8.Ok());
  EXPECT_EQ(WindowsSetting(*utf8, "activeCodePage"), "UTF-8");
  EXPECT_NE(utf8->find(SettingLine("activeCodePage", "2019", "UTF-8")), std::string::npos);
  EXPECT_EQ(WindowsSetting(*utf8, "dpiAware"), "true");
  EXPECT_EQ(SetCodePage(*utf8, CodePage::kUtf8).Ok() ? *SetCodePage(*utf8, CodePage::kUtf8) : "", *utf8) << "once only";
  EXPECT_EQ(*SetCodePage(*utf8, CodePage::kSystem), kLauncherSettings);
  EXPECT_EQ(*SetCodePage(kLauncherSettings, CodePage::kSystem), kLauncherSettings);
  // Another program's spelling: a prefix, an empty-element tag, another value.
  const std::string prefixed =
      "<assembly><asmv3:application xmlns:asmv3=\"urn:schemas-microsoft-com:asm.v3\"><asmv3:windowsSettings>"
      "<ws:activeCodePage xmlns:ws=\"x\">Legacy</ws:activeCodePage><dpiAware/></asmv3:windowsSettings>"
      "</asmv3:application></assembly>";
  EXPECT_EQ(WindowsSetting(*SetCodePage(prefixed, CodePage::kUtf8), "activeCodePage"), "UTF-8");
  EXPECT_EQ(WindowsSetting(*SetCodePage(prefixed, CodePage::kSystem), "activeCodePage"), std::nullopt);
  EXPECT_EQ(WindowsSetting(*SetDpiAwareness(prefixed, DpiAwareness::kSystem), "dpiAware"), "true");
}

TEST(Manifest, AManifestWithoutWindowSettingsGetsThemOrIsRefused) {
  const Result<std::string> added = SetCodePage(testing::kManifest, CodePage::kUtf8);
  ASSERT_TRUE(added.Ok()) << test::U8(added.Error());
  EXPECT_EQ(WindowsSetting(*added, "activeCodePage"), "UTF-8");
  EXPECT_TRUE(added->ends_with("</windowsSettings>\n  </application>\n</assembly>\n"));
  EXPECT_EQ(ExecutionLevel(*added), "asInvoker");
  EXPECT_EQ(*SetCodePage(testing::kManifest, CodePage::kSystem), testing::kManifest)
      << "nothing to take out, nothing added";
  for (const char* manifest :
       {"not xml", "<assembly><application xmlns=\"urn:schemas-microsoft-com:asm.v3\"/></assembly>"}) {
    EXPECT_FALSE(SetDpiAwareness(manifest, DpiAwareness::kPerMonitor).Ok()) << manifest;
  }
}

}  // namespace
}  // namespace zev::brand
