#include "runtime/library_choice.h"

#include <gtest/gtest.h>

#include "config/launcher_configuration.h"
#include "support/images.h"
#include "support/runtime_folders.h"
#include "support/test_support.h"

namespace zev {
namespace {

using test::FolderText;
using test::PathText;
using test::StagedRuntime;
using test::TempDir;

// For each set of libraries present: the variant each JVM type picks ("" for none).
TEST(ChooseJvmLibrary, TypesAgainstStagedFolders) {
  struct Case {
    std::vector<std::string> present;
    std::string any, server, favor_server;
  };
  const Case cases[] = {
      {{"client"}, "client", "", "client"},
      {{"client", "server"}, "client", "server", "server"},
      {{"server"}, "server", "server", "server"},
      {{"classic", "hotspot", "jrockit"}, "classic", "", "classic"},
      {{"hotspot", "server"}, "hotspot", "server", "server"},
      {{"server", "jrockit"}, "server", "server", "server"},
      {{"jrockit"}, "jrockit", "", "jrockit"},
      {{}, "", "", ""},
  };
  for (const Case& c : cases) {
    TempDir root;
    test::StageRuntime(root.Path(), StagedRuntime{true, c.present});
    const std::u16string folder = FolderText(root.Path());
    const std::pair<int32_t, std::string> types[] = {
        {kJvmTypeAny, c.any}, {kJvmTypeServer, c.server}, {kJvmTypeFavorServer, c.favor_server}};
    for (const auto& [type, variant] : types) {
      const LibraryChoice chosen = ChooseJvmLibrary(folder, type);
      const std::u16string expected = variant.empty() ? u"" : PathText(test::JvmLibraryOf(root.Path(), variant));
      EXPECT_EQ(chosen.path, expected) << "type " << type << ", first present "
                                       << (c.present.empty() ? "-" : c.present[0]);
      EXPECT_EQ(chosen.server, variant == "server") << "type " << type;
    }
  }
}

TEST(ChooseJvmLibrary, UnknownTypesTryTheClientFirst) {
  TempDir root;
  test::StageRuntime(root.Path(), StagedRuntime{false, {"server", "client"}});
  for (int32_t type : {-1, 3, 42}) {
    EXPECT_EQ(ChooseJvmLibrary(FolderText(root.Path()), type).path,
              PathText(test::JvmLibraryOf(root.Path(), "client")));
  }
}

TEST(ChooseJvmLibrary, MissingFolderOrFileInsteadOfFolderYieldsNothing) {
  TempDir root;
  test::WriteFile(root / "file", "x");
  EXPECT_EQ(ChooseJvmLibrary(FolderText(root / "missing"), kJvmTypeAny).path, u"");
  EXPECT_EQ(ChooseJvmLibrary(FolderText(root / "file"), kJvmTypeAny).path, u"");
}

TEST(IsRuntimeFolder, NeedsTheCoreLibrary) {
  TempDir root;
  test::StageRuntime(root / "runtime", StagedRuntime{true, {}});
  test::StageRuntime(root / "libraries-only", StagedRuntime{false, {"server"}});
  EXPECT_TRUE(IsRuntimeFolder(FolderText(root / "runtime")));
  EXPECT_FALSE(IsRuntimeFolder(FolderText(root / "libraries-only")));
  EXPECT_FALSE(IsRuntimeFolder(FolderText(root / "missing")));
}

TEST(IsOtherBitnessLibrary, PlatformImages) {
  TempDir root;
  test::WriteFile(root / "other.lib", test::OtherBitnessLibrary());
  test::WriteFile(root / "own.lib", test::OwnBitnessLibrary());
  test::WriteFile(root / "empty.lib", "");
  test::WriteFile(root / "text.lib", "just some text, long enough to hold any header field we might read");
  EXPECT_TRUE(IsOtherBitnessLibrary(PathText(root / "other.lib")));
  EXPECT_FALSE(IsOtherBitnessLibrary(PathText(root / "own.lib")));
  EXPECT_FALSE(IsOtherBitnessLibrary(PathText(root / "empty.lib")));
  EXPECT_FALSE(IsOtherBitnessLibrary(PathText(root / "text.lib")));
  EXPECT_FALSE(IsOtherBitnessLibrary(PathText(root / "missing.lib")));
  EXPECT_FALSE(IsOtherBitnessLibrary(PathText(root.Path())));
}

TEST(LibraryLayout, BothTargets) {
  EXPECT_EQ(RuntimeMarkerName(PathStyle::kWindows), u"bin\\java.dll");
  EXPECT_EQ(RuntimeMarkerName(PathStyle::kPosix), u"lib/libjava.so");
  EXPECT_EQ(JvmLibraryCandidates(kJvmTypeFavorServer, PathStyle::kWindows),
            (std::vector<std::u16string>{u"bin\\server\\jvm.dll", u"bin\\client\\jvm.dll", u"bin\\classic\\jvm.dll",
                                         u"bin\\hotspot\\jvm.dll", u"bin\\server\\jvm.dll", u"bin\\jrockit\\jvm.dll"}));
  EXPECT_EQ(JvmLibraryCandidates(kJvmTypeAny, PathStyle::kPosix),
            (std::vector<std::u16string>{u"lib/client/libjvm.so", u"lib/classic/libjvm.so", u"lib/hotspot/libjvm.so",
                                         u"lib/server/libjvm.so", u"lib/jrockit/libjvm.so"}));
  EXPECT_EQ(WithTrailingSeparator(u"C:\\Java\\jre", PathStyle::kWindows), u"C:\\Java\\jre\\");
  EXPECT_EQ(WithTrailingSeparator(u"C:\\Java\\jre\\", PathStyle::kWindows), u"C:\\Java\\jre\\");
  EXPECT_EQ(WithTrailingSeparator(u"/opt/jre", PathStyle::kPosix), u"/opt/jre/");
}

}  // namespace
}  // namespace zev
