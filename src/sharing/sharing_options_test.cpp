#include "sharing/sharing_options.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::test {
namespace {

using Texts = std::vector<std::u16string>;

TEST(SharingOptions, ConfiguredSharingWins) {
  struct Case {
    Texts options;
    std::u16string configured{};
  };
  const Case cases[] = {
      {.options = {u"-Djava.class.path=/a.jar", u"-Xmx64m"}},
      {.options = {u"-Xshare:off"}, .configured = u"-Xshare:off"},
      {.options = {u"-Xshare:dump"}, .configured = u"-Xshare:dump"},
      // The ahead-of-time cache refuses any -Xshare, also "on" and "auto".
      {.options = {u"-Xshare:auto"}, .configured = u"-Xshare:auto"},
      {.options = {u"-Xshare:on"}, .configured = u"-Xshare:on"},
      {.options = {u"-Xmx1g", u"-XX:SharedArchiveFile=/my.jsa"}, .configured = u"-XX:SharedArchiveFile=/my.jsa"},
      {.options = {u"-XX:ArchiveClassesAtExit=x.jsa"}, .configured = u"-XX:ArchiveClassesAtExit=x.jsa"},
      {.options = {u"-XX:-AutoCreateSharedArchive"}, .configured = u"-XX:-AutoCreateSharedArchive"},
      {.options = {u"-XX:+AutoCreateSharedArchive"}, .configured = u"-XX:+AutoCreateSharedArchive"},
      {.options = {u"-XX:AOTCache=app.aot"}, .configured = u"-XX:AOTCache=app.aot"},
      {.options = {u"-XX:AOTCacheOutput=app.aot"}, .configured = u"-XX:AOTCacheOutput=app.aot"},
      {.options = {u"-XX:AOTMode=off"}, .configured = u"-XX:AOTMode=off"},
      {.options = {u"-XX:AOTConfiguration=app.conf"}, .configured = u"-XX:AOTConfiguration=app.conf"},
      // With -XX:ArchiveClassesAtExit these make VM creation fail.
      {.options = {u"-XX:+RecordDynamicDumpInfo"}, .configured = u"-XX:+RecordDynamicDumpInfo"},
      {.options = {u"-XX:SharedClassListFile=c.lst"}, .configured = u"-XX:SharedClassListFile=c.lst"},
      {.options = {u"-XX:DumpLoadedClassList=c.lst"}, .configured = u"-XX:DumpLoadedClassList=c.lst"},
      {.options = {u"-XX:-UseSharedSpaces"}, .configured = u"-XX:-UseSharedSpaces"},
      {.options = {u"-Xshare:off", u"-XX:AOTCache=a"}, .configured = u"-Xshare:off"},
      // Options files are not read: they may hold any of these.
      {.options = {u"-XX:VMOptionsFile=app.options"}, .configured = u"-XX:VMOptionsFile=app.options"},
      {.options = {u"-XX:Flags=.hotspotrc"}, .configured = u"-XX:Flags=.hotspotrc"},
      // Names that merely begin like a sharing flag configure nothing.
      {.options = {u"-XX:AOTCacheOutputX=1", u"-XX:+SharedArchiveFileY", u"-Dshare=-Xshare:off", u"-Xsharex"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanOptions(c.options).configured_sharing, c.configured) << U8(c.options[0]);
}

// What an assembler apart gets: the archiving options in their order without the class
// path, with the options that unlock flags; nothing else of the program's.
TEST(SharingOptions, AssemblyOptionsFitTheArchiveToTheProgramsVm) {
  const OptionScan scan = ScanOptions({u"-XX:+UnlockExperimentalVMOptions", u"-XX:+UseEpsilonGC", u"-Dapp.name=x",
                                       u"-Djava.class.path=/a.jar", u"-Xmx1g", u"-javaagent:/agent.jar",
                                       u"--add-modules=java.sql", u"-XX:+UnlockDiagnosticVMOptions", u"-Xss2m"});
  EXPECT_EQ(scan.assembly_options, (Texts{u"-XX:+UnlockExperimentalVMOptions", u"-XX:+UseEpsilonGC", u"-Xmx1g",
                                          u"--add-modules=java.sql", u"-XX:+UnlockDiagnosticVMOptions"}));
}

TEST(SharingOptions, TheLastClassPathCounts) {
  EXPECT_EQ(ScanOptions({u"-Xmx1m"}).class_path, std::nullopt);
  EXPECT_EQ(ScanOptions({u"-Djava.class.path=/a.jar"}).class_path, u"/a.jar");
  EXPECT_EQ(ScanOptions({u"-Djava.class.path=/a.jar", u"-Djava.class.path=/b.jar:/c.jar"}).class_path,
            u"/b.jar:/c.jar");
  EXPECT_EQ(ScanOptions({u"-Djava.class.path="}).class_path, u"");
}

TEST(SharingOptions, ArchivingOptionsAreKeptInOrder) {
  const Texts options = {u"-Djava.class.path=/a.jar",
                         u"-Dapp.home=/x",
                         u"-Xmx512m",
                         u"-Xms64m",
                         u"-Xss2m",
                         u"-XX:+UseSerialGC",
                         u"-XX:-UseG1GC",
                         u"-XX:+UseZGC",
                         u"-XX:MaxRAMPercentage=50",
                         u"-XX:-UseCompressedOops",
                         u"-XX:+UseCompressedClassPointers",
                         u"-XX:+UseCompactObjectHeaders",
                         u"-XX:ObjectAlignmentInBytes=16",
                         u"--add-modules=java.sql",
                         u"--module-path=/mods",
                         u"--add-opens=java.base/java.lang=ALL-UNNAMED",
                         u"-Djdk.module.addmods=x",
                         u"-Xbootclasspath/a:/boot.jar",
                         u"-XX:+UseStringDeduplication",
                         u"-verbose:gc",
                         u"-XX:TieredStopAtLevel=1",
                         u"-ea",
                         u"--enable-preview"};
  EXPECT_EQ(
      ScanOptions(options).archiving_options,
      (Texts{u"-Djava.class.path=/a.jar", u"-Xmx512m", u"-Xms64m", u"-XX:+UseSerialGC", u"-XX:-UseG1GC", u"-XX:+UseZGC",
             u"-XX:MaxRAMPercentage=50", u"-XX:-UseCompressedOops", u"-XX:+UseCompressedClassPointers",
             u"-XX:+UseCompactObjectHeaders", u"-XX:ObjectAlignmentInBytes=16", u"--add-modules=java.sql",
             u"--module-path=/mods", u"--add-opens=java.base/java.lang=ALL-UNNAMED", u"-Djdk.module.addmods=x",
             u"-Xbootclasspath/a:/boot.jar", u"--enable-preview"}));
}

TEST(SharingOptions, EnvironmentVariablesSplitAsTheVmSplitsThem) {
  struct Case {
    std::u16string value;
    Texts words{};
  };
  const Case cases[] = {
      {.value = u""},
      {.value = u"   "},
      {.value = u"-Xshare:off", .words = {u"-Xshare:off"}},
      {.value = u" -Xmx1g\t-Xshare:off\n", .words = {u"-Xmx1g", u"-Xshare:off"}},
      {.value = u"\"-Dtitle=My App\" -Xms1m", .words = {u"-Dtitle=My App", u"-Xms1m"}},
      {.value = u"-Da='x y'z -Db", .words = {u"-Da=x yz", u"-Db"}},
      {.value = u"-Da=\"unclosed rest", .words = {u"-Da=unclosed rest"}},
      {.value = u"''", .words = {u""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitEnvironmentOptions(c.value), c.words) << U8(c.value);
}

TEST(SharingOptions, LogTagsByVersion) {
  EXPECT_EQ(ArchiveLogOption(13), u"-Xlog:cds*=off");
  EXPECT_EQ(ArchiveLogOption(24), u"-Xlog:cds*=off");
  EXPECT_EQ(ArchiveLogOption(25), u"-Xlog:aot*=off,cds*=off");
}

}  // namespace
}  // namespace zev::test
