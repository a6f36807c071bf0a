// What a runtime folder says about class-data sharing before the VM is created: its
// feature version and VM kind (from its `release` file) and whether it carries the java
// launcher, which the ahead-of-time cache is assembled with. The sharing options a VM
// does not know make its creation fail, so anything unknown counts as "no sharing".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zev {

struct RuntimeFacts {
  int32_t feature_version = 0;  // 17 for "17.0.9", 8 for "1.8.0_402"; 0 when unknown
  bool hotspot = false;         // a HotSpot VM (OpenJ9 has a sharing of its own)
  bool java_launcher = false;   // bin/java (Windows: bin\java.exe) is there
};

// How the launcher has the VM keep an archive, by runtime. The first four are written by
// the program's own process; the class-list forms only record there, and the runtime's
// java launcher assembles the archive in a process of its own once the program has ended.
enum class SharingForm : uint8_t {
  kNone,             // older or unknown runtimes, other VMs
  kArchiveAtExit,    // 13 to 18: -XX:ArchiveClassesAtExit, then -XX:SharedArchiveFile
  kAutoCreate,       // 19 to 24 (and later ones without a java launcher): -XX:+AutoCreateSharedArchive
  kAotCache,         // 25 and later: -XX:AOTCacheOutput, then -XX:AOTCache
  kClassList,        // 17 to 23: -XX:DumpLoadedClassList, then java -Xshare:dump with that list
  kLinkedClassList,  // 24 and later: the same, the classes linked ahead of time (-XX:+AOTClassLinking)
};

// The facts of a `release` file's text. JAVA_VERSION gives the version (its first part,
// or the second after a leading 1); a JVM_VARIANT other than "Hotspot" (any case), or
// without one an IMPLEMENTOR that names OpenJ9 or IBM, is no HotSpot VM.
RuntimeFacts RuntimeFactsOf(std::string_view release_file, bool java_launcher);

// The runtime folder of a JVM library: the path without its last three components
// (lib/server/libjvm.so, bin\server\jvm.dll). Empty when the path has fewer.
std::u16string RuntimeFolderOfLibrary(std::u16string_view jvm_library_path);

// The runtime's java launcher (bin/java, bin\java.exe) beside the JVM library's runtime
// folder; empty when the path has too few components.
std::u16string JavaLauncherOf(std::u16string_view jvm_library_path);

// The facts of the runtime that holds the JVM library, read from its folder. A missing or
// unreadable release file gives version 0.
RuntimeFacts ReadRuntimeFacts(std::u16string_view jvm_library_path);

// `assembled_apart`: the archive may be assembled by a process of its own after the
// program (not for a service, whose service manager ends what it started with it); the
// class-list forms then need the runtime's java launcher.
SharingForm SharingFormFor(const RuntimeFacts& runtime, bool assembled_apart = false);

}  // namespace zev
