#include "sharing/sharing_options.h"

#include <array>

#include "util/strings.h"

namespace zev {

namespace {

// -XX flags that configure sharing; whichever way they are set, the configuration wins.
// Some make the launcher's options fail VM creation (-XX:+RecordDynamicDumpInfo with
// -XX:ArchiveClassesAtExit, -XX:SharedClassListFile with -XX:AOTCache), the rest choose
// an archive or switch sharing off. An options file may hold any of them.
constexpr std::array<std::u16string_view, 16> kSharingFlags = {u"SharedArchiveFile",       u"ArchiveClassesAtExit",
                                                               u"AutoCreateSharedArchive", u"AOTCache",
                                                               u"AOTCacheOutput",          u"AOTMode",
                                                               u"AOTConfiguration",        u"RecordDynamicDumpInfo",
                                                               u"DumpLoadedClassList",     u"SharedClassListFile",
                                                               u"UseSharedSpaces",         u"RequireSharedSpaces",
                                                               u"DumpSharedSpaces",        u"DynamicDumpSharedSpaces",
                                                               u"VMOptionsFile",           u"Flags"};

// -XX flags whose change makes an archive unusable: heap size and layout, compressed
// pointers and object headers.
constexpr std::array<std::u16string_view, 17> kArchivingFlags = {u"MaxHeapSize",
                                                                 u"InitialHeapSize",
                                                                 u"MinHeapSize",
                                                                 u"MaxRAM",
                                                                 u"MaxRAMPercentage",
                                                                 u"MinRAMPercentage",
                                                                 u"InitialRAMPercentage",
                                                                 u"MaxRAMFraction",
                                                                 u"MinRAMFraction",
                                                                 u"InitialRAMFraction",
                                                                 u"HeapBaseMinAddress",
                                                                 u"G1HeapRegionSize",
                                                                 u"ObjectAlignmentInBytes",
                                                                 u"UseCompressedOops",
                                                                 u"UseCompressedClassPointers",
                                                                 u"CompressedClassSpaceSize",
                                                                 u"UseCompactObjectHeaders"};

// Option prefixes whose change makes an archive unusable: heap sizes, the boot and module
// paths and the module graph, the class path.
constexpr std::array<std::u16string_view, 16> kArchivingPrefixes = {u"-Xmx",
                                                                    u"-Xms",
                                                                    u"-Xmn",
                                                                    u"-Xbootclasspath",
                                                                    u"--add-modules",
                                                                    u"--limit-modules",
                                                                    u"--module-path",
                                                                    u"--upgrade-module-path",
                                                                    u"--patch-module",
                                                                    u"--add-exports",
                                                                    u"--add-opens",
                                                                    u"--add-reads",
                                                                    u"--enable-native-access",
                                                                    u"-Djdk.module.",
                                                                    u"-Djava.class.path=",
                                                                    u"--enable-preview"};

constexpr std::u16string_view kClassPathProperty = u"-Djava.class.path=";

// The name of an -XX option without its sign and value ("-XX:+UseG1GC" gives UseG1GC);
// empty for other options.
std::u16string_view FlagName(std::u16string_view option) {
  if (!StartsWith(option, u"-XX:")) return {};
  std::u16string_view name = option.substr(4);
  if (!name.empty() && (name.front() == u'+' || name.front() == u'-')) name.remove_prefix(1);
  return name.substr(0, name.find(u'='));
}

template <size_t N>
bool IsOneOf(std::u16string_view name, const std::array<std::u16string_view, N>& names) {
  for (std::u16string_view candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

bool ConfiguresSharing(std::u16string_view option) {
  return StartsWith(option, u"-Xshare:") || IsOneOf(FlagName(option), kSharingFlags);
}

bool AffectsArchiving(std::u16string_view option) {
  const std::u16string_view flag = FlagName(option);
  if (IsOneOf(flag, kArchivingFlags)) return true;
  if (StartsWith(flag, u"Use") && EndsWith(flag, u"GC")) return true;  // the collector
  for (std::u16string_view prefix : kArchivingPrefixes) {
    if (StartsWith(option, prefix)) return true;
  }
  return false;
}

bool UnlocksFlags(std::u16string_view option) {
  return option == u"-XX:+UnlockExperimentalVMOptions" || option == u"-XX:+UnlockDiagnosticVMOptions";
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }

}  // namespace

OptionScan ScanOptions(const std::vector<std::u16string>& options) {
  OptionScan scan;
  for (const std::u16string& option : options) {
    if (scan.configured_sharing.empty() && ConfiguresSharing(option)) scan.configured_sharing = option;
    if (StartsWith(option, kClassPathProperty)) scan.class_path = option.substr(kClassPathProperty.size());
    const bool archiving = AffectsArchiving(option);
    if (archiving) scan.archiving_options.push_back(option);
    if ((archiving && !StartsWith(option, kClassPathProperty)) || UnlocksFlags(option)) {
      scan.assembly_options.push_back(option);
    }
  }
  return scan;
}

std::vector<std::u16string> SplitEnvironmentOptions(std::u16string_view value) {
  std::vector<std::u16string> words;
  std::u16string word;
  bool in_word = false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    if (IsBlank(c)) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else if (c == u'"' || c == u'\'') {
      const size_t close = value.find(c, i + 1);
      const size_t end = close == std::u16string_view::npos ? value.size() : close;
      word.append(value.substr(i + 1, end - i - 1));
      in_word = true;
      i = end;
    } else {
      word.push_back(c);
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

std::u16string ArchiveLogOption(int32_t feature_version) {
  return feature_version >= 25 ? u"-Xlog:aot*=off,cds*=off" : u"-Xlog:cds*=off";
}

}  // namespace zev
