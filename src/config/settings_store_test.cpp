// The settings stores over real INI files: the Windows build reads them through the
// platform's profile service (under Wine), the Linux build through its own.
#include "config/settings_store.h"

#include <gtest/gtest.h>

#include "os/files/file_system.h"
#include "os/files/folders.h"
#include "support/ini_samples.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  std::u16string Stage(const std::string& name, std::string_view bytes) {
    WriteFile(folder_ / name, bytes);
    return PathText(folder_ / name);
  }

  TempDir folder_;
};

TEST_F(SettingsStoreTest, ValuesOfAnyLengthAreReadWhole) {
  struct Case {
    std::string key;
    size_t length;
    bool quoted;
  };
  // Around the first buffer of 256 units and its doublings, plain and quoted: a quoted value
  // whose text fills a buffer exactly is one the Windows service cuts without saying so.
  const Case cases[] = {{"empty", 0, false},  {"short", 5, false},  {"l254", 254, false}, {"l255", 255, false},
                        {"l256", 256, false}, {"l300", 300, false}, {"l511", 511, false}, {"l1024", 1024, false},
                        {"q254", 254, true},  {"q255", 255, true},  {"q256", 256, true},  {"q511", 511, true},
                        {"q300", 300, true},  {"q1023", 1023, true}};
  std::string ini = "[Values]\r\n";
  auto value_of = [](const Case& c) {
    std::string value;
    for (size_t i = 0; i < c.length; ++i) value.push_back(static_cast<char>('a' + i % 26));
    return value;
  };
  for (const Case& c : cases) {
    const char* quote = c.quoted ? "\"" : "";
    ini.append(c.key).append("=").append(quote).append(value_of(c)).append(quote).append("\r\n");
  }
  IniFileStore store(Stage("values.ini", ini));
  for (const Case& c : cases) EXPECT_EQ(U8(store.GetValue(u"Values", U16(c.key))), value_of(c)) << c.key;
}

TEST_F(SettingsStoreTest, LayeredStoreFallsThroughToThePlusSectionOnlyWithoutAnOwnValue) {
  const std::u16string path = Stage("tool.ini",
                                    "[Java Runtime Environment]\r\n"
                                    "Virtual Machine Parameters=\r\n"
                                    "Main Class=own.Main\r\n"
                                    "[Java Runtime Environment+]\r\n"
                                    "Virtual Machine Parameters=-Xmx512m\r\n"
                                    "Main Class=plus.Main\r\n"
                                    "Library Path=\" lib with leading blank\"\r\n"
                                    "[Application+]\r\n"
                                    "Cmd=only in plus\r\n");
  struct Case {
    std::u16string section, key, layered, plain;
  };
  const Case cases[] = {
      {u"Java Runtime Environment", u"Virtual Machine Parameters", u"-Xmx512m", u""},   // empty own value
      {u"Java Runtime Environment", u"Main Class", u"own.Main", u"own.Main"},           // own value wins
      {u"Java Runtime Environment", u"Library Path", u" lib with leading blank", u""},  // unchanged, blank kept
      {u"Application", u"Cmd", u"only in plus", u""},                                   // no own section at all
      {u"Application", u"Missing", u"", u""},
  };
  LayeredSettingsStore layered(path);
  IniFileStore plain(path);
  for (const Case& c : cases) {
    EXPECT_EQ(layered.GetValue(c.section, c.key), c.layered) << U8(c.key);
    EXPECT_EQ(plain.GetValue(c.section, c.key), c.plain) << U8(c.key);
  }
}

TEST_F(SettingsStoreTest, SectionNamesInFileOrderAndOfAnyTotalLength) {
  EXPECT_EQ(IniFileStore(Stage("two.ini", "[First]\r\na=1\r\n[Second]\r\n")).GetSectionNames(),
            (std::vector<std::u16string>{u"First", u"Second"}));
  // 40 names of 20 characters each: far more than the first buffer of 256 units, and one
  // total (7 names plus the final terminator) that fills a buffer exactly.
  std::string ini;
  std::vector<std::u16string> expected;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "Section number " + std::to_string(10000 + i);
    ini += "[" + name + "]\r\nk=v\r\n";
    expected.push_back(U16(name));
  }
  EXPECT_EQ(IniFileStore(Stage("many.ini", ini)).GetSectionNames(), expected);
  EXPECT_TRUE(IniFileStore(PathText(folder_ / "missing.ini")).GetSectionNames().empty());
}

// Bad input: none of these may crash or read past the data, and each reads as the text the
// file really holds for the key, or as empty.
TEST_F(SettingsStoreTest, BadFilesReadAsEmptyOrAsTheirValidPart) {
  const std::string utf16 = Utf16LeWithBom("[Java Runtime Environment]\r\nMain Class=com.example.Main\r\n");
  fs::create_directory(folder_ / "folder.ini");
  struct Case {
    std::string name;
    std::u16string path;
    std::u16string section, key, value;
  };
  const Case cases[] = {
      {"missing file", PathText(folder_ / "missing.ini"), u"Java Runtime Environment", u"Main Class", u""},
      {"missing folder", PathText(folder_ / "no" / "such.ini"), u"Java Runtime Environment", u"Main Class", u""},
      {"folder", PathText(folder_ / "folder.ini"), u"Java Runtime Environment", u"Main Class", u""},
      {"garbage", Stage("garbage.ini", BinaryGarbageIni()), u"After Garbage", u"key", u"value after garbage"},
      {"garbage, other key", Stage("garbage2.ini", BinaryGarbageIni()), u"Java Runtime Environment", u"Main Class",
       u""},
      {"utf-16", Stage("utf16.ini", utf16), u"Java Runtime Environment", u"Main Class", u"com.example.Main"},
      {"no '=' or ']'", Stage("broken.ini", "[Java Runtime Environment\r\nMain Class\r\n[x\r\n"),
       u"Java Runtime Environment", u"Main Class", u""},
  };
  for (const Case& c : cases) {
    IniFileStore store(c.path);
    EXPECT_EQ(store.GetValue(c.section, c.key), c.value) << c.name;
    store.GetSectionNames();
  }
  IniFileStore huge(Stage("huge.ini", HugeValueIni()));
  const std::u16string value = huge.GetValue(u"Huge", u"value");
  ASSERT_EQ(value.size(), kHugeValueLength);
  EXPECT_EQ(value.substr(0, 12), u"012345678901");
  EXPECT_EQ(huge.GetValue(u"Huge", u"after"), u"after huge");
}

// An INI file below a folder path of 300 characters: where a launcher installed deep down
// finds its INI file.
TEST_F(SettingsStoreTest, FileBelowAFolderOf300Characters) {
  // The profile service gets the short form of such a path: the chain starts at a folder
  // that is its own short name (see TempDir).
  const TempDir root{TempDir::OwnShortName{}};
  fs::path folder = root.Path();
  while (PathText(folder).size() < 300) folder /= "a-folder-name-of-forty-characters-012345";
  const std::u16string long_folder = PathText(folder.make_preferred());
  ASSERT_EQ(os::CreateParentDirectories(long_folder + os::kPathSeparator + u"tool.ini"), 0u);
  IniFileStore store(long_folder + os::kPathSeparator + u"tool.ini");
  EXPECT_TRUE(store.SetValue(u"Java Runtime Environment", u"Main Class", u"com.example.Main"));
  EXPECT_EQ(store.GetValue(u"Java Runtime Environment", u"Main Class"), u"com.example.Main");
  EXPECT_EQ(store.GetSectionNames(), std::vector<std::u16string>{u"Java Runtime Environment"});
  uint32_t header = 0;
  EXPECT_EQ(store.ReadHeader(header), 0u);
  EXPECT_TRUE(store.EraseFile());
}

TEST_F(SettingsStoreTest, WritesReadsTheHeaderAndErases) {
  const std::u16string path = PathText(folder_ / "written.ini");
  IniFileStore store(path);
  uint32_t header = 0;
  EXPECT_NE(store.ReadHeader(header), 0u);  // no file yet
  EXPECT_TRUE(store.SetValue(u"Java Runtime Environment", u"JRE Path", u"/opt/java/"));
  EXPECT_EQ(store.GetValue(u"Java Runtime Environment", u"JRE Path"), u"/opt/java/");
  ASSERT_EQ(store.ReadHeader(header), 0u);
  EXPECT_EQ(header & 0xFF, static_cast<uint32_t>('['));
  EXPECT_TRUE(store.EraseFile());
  EXPECT_FALSE(fs::exists(folder_ / "written.ini"));
  EXPECT_FALSE(store.EraseFile());
}

}  // namespace
}  // namespace zev::test
