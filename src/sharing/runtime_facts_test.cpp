#include "sharing/runtime_facts.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zev::test {
namespace {

TEST(RuntimeFacts, FormByReleaseFile) {
  struct Case {
    std::string release;
    bool java_launcher = true;
    int32_t version = 0;
    bool hotspot = true;
    SharingForm form = SharingForm::kNone;
  };
  const Case cases[] = {
      {.release = "JAVA_VERSION=\"1.8.0_402\"\n", .version = 8},
      {.release = "JAVA_VERSION=\"11.0.22\"\n", .version = 11},
      {.release = "JAVA_VERSION=\"12\"\n", .version = 12},
      {.release = "JAVA_VERSION=\"13.0.2\"\n", .version = 13, .form = SharingForm::kArchiveAtExit},
      {.release = "IMPLEMENTOR=\"Debian\"\r\nJAVA_VERSION=\"17.0.9\"\r\n",
       .version = 17,
       .form = SharingForm::kArchiveAtExit},
      {.release = "JAVA_VERSION=\"18.0.2.1\"\n", .version = 18, .form = SharingForm::kArchiveAtExit},
      {.release = "JAVA_VERSION=\"19\"\n", .version = 19, .form = SharingForm::kAutoCreate},
      {.release = "JAVA_VERSION=\"21.0.1\"\nJVM_VARIANT=\"Hotspot\"\n", .version = 21, .form = SharingForm::kAutoCreate},
      {.release = "JAVA_VERSION=\"24\"\n", .version = 24, .form = SharingForm::kAutoCreate},
      {.release = "JAVA_VERSION=\"25.0.1\"\n", .version = 25, .form = SharingForm::kAotCache},
      {.release = "JAVA_VERSION=\"25-ea\"\n", .version = 25, .form = SharingForm::kAotCache},
      {.release = "JAVA_VERSION=\"26\"\n", .version = 26, .form = SharingForm::kAotCache},
      // Without its java launcher a runtime cannot assemble the ahead-of-time cache.
      {.release = "JAVA_VERSION=\"25.0.1\"\n", .java_launcher = false, .version = 25, .form = SharingForm::kAutoCreate},
      {.release = "JAVA_VERSION=\"garbage\"\n"},
      {.release = "JAVA_VERSION=\"\"\n"},
      {.release = "JAVA_VERSION=\"99999999999\"\n"},
      {.release = "IMPLEMENTOR=\"Eclipse Adoptium\"\n"},
      {.release = ""},
      {.release = "\x01\x02\xff garbage \n\n===\n"},
      {.release = "JAVA_VERSION=\"17.0.9\"\nJVM_VARIANT=\"Openj9\"\n", .version = 17, .hotspot = false},
      {.release = "JAVA_VERSION=\"21.0.1\"\nJVM_VARIANT=\"hotspot\"\n", .version = 21, .form = SharingForm::kAutoCreate},
      {.release = "IMPLEMENTOR=\"Eclipse OpenJ9\"\nJAVA_VERSION=\"17.0.9\"\n", .version = 17, .hotspot = false},
      {.release = "IMPLEMENTOR=\"IBM Corporation\"\nJAVA_VERSION=\"21.0.1\"\n", .version = 21, .hotspot = false},
      {.release = "IMPLEMENTOR=\"International Business Machines Corporation\"\nJAVA_VERSION=\"17\"\n",
       .version = 17,
       .hotspot = false},
      // The variant decides when there is one.
      {.release = "IMPLEMENTOR=\"IBM Corporation\"\nJVM_VARIANT=\"Hotspot\"\nJAVA_VERSION=\"17\"\n",
       .version = 17,
       .form = SharingForm::kArchiveAtExit},
  };
  for (const Case& c : cases) {
    const RuntimeFacts facts = RuntimeFactsOf(c.release, c.java_launcher);
    EXPECT_EQ(facts.feature_version, c.version) << c.release;
    EXPECT_EQ(facts.hotspot, c.hotspot) << c.release;
    EXPECT_EQ(SharingFormFor(facts), c.form) << c.release;
  }
}

// Where the archive may be assembled apart, runtimes from 17 with their java launcher only
// record; the rest keep the forms the program's own process writes.
TEST(RuntimeFacts, FormsAssembledApart) {
  struct Case {
    int32_t version;
    bool java_launcher = true;
    SharingForm form;
  };
  const Case cases[] = {
      {.version = 13, .form = SharingForm::kArchiveAtExit},
      {.version = 16, .form = SharingForm::kArchiveAtExit},
      {.version = 17, .form = SharingForm::kClassList},
      {.version = 17, .java_launcher = false, .form = SharingForm::kArchiveAtExit},
      {.version = 23, .form = SharingForm::kClassList},
      {.version = 23, .java_launcher = false, .form = SharingForm::kAutoCreate},
      {.version = 24, .form = SharingForm::kLinkedClassList},
      {.version = 25, .form = SharingForm::kLinkedClassList},
      {.version = 25, .java_launcher = false, .form = SharingForm::kAutoCreate},
      {.version = 11, .form = SharingForm::kNone},
  };
  for (const Case& c : cases) {
    const RuntimeFacts facts{.feature_version = c.version, .hotspot = true, .java_launcher = c.java_launcher};
    EXPECT_EQ(SharingFormFor(facts, true), c.form) << c.version << (c.java_launcher ? "" : " without java launcher");
  }
}

TEST(RuntimeFacts, RuntimeFolderOfTheLibrary) {
#ifdef _WIN32
  EXPECT_EQ(RuntimeFolderOfLibrary(u"C:\\Java\\jdk-17\\bin\\server\\jvm.dll"), u"C:\\Java\\jdk-17");
  EXPECT_EQ(RuntimeFolderOfLibrary(u"server\\jvm.dll"), u"");
#else
  EXPECT_EQ(RuntimeFolderOfLibrary(u"/usr/lib/jvm/java-17/lib/server/libjvm.so"), u"/usr/lib/jvm/java-17");
  EXPECT_EQ(RuntimeFolderOfLibrary(u"/lib/server/libjvm.so"), u"");
  EXPECT_EQ(RuntimeFolderOfLibrary(u"libjvm.so"), u"");
#endif
}

}  // namespace
}  // namespace zev::test
