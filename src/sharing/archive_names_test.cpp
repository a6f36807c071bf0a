#include "sharing/archive_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "support/test_support.h"
#include "util/path.h"

namespace zev::test {
namespace {

#ifdef _WIN32
const std::u16string kExecutable = u"C:\\Apps\\Tool\\tool.exe";
#else
const std::u16string kExecutable = u"/opt/tool/tool";
#endif

TEST(ArchiveNames, PrefixNamesTheExecutableAndItsPath) {
  const std::u16string prefix = ArchivePrefix(kExecutable);
  EXPECT_TRUE(prefix.starts_with(FileNameOf(kExecutable) + u"-")) << U8(prefix);
  EXPECT_EQ(prefix.size(), FileNameOf(kExecutable).size() + 18);
  EXPECT_EQ(prefix, ArchivePrefix(kExecutable));
  // The same file name in another folder is another executable.
#ifdef _WIN32
  EXPECT_NE(prefix, ArchivePrefix(u"C:\\Other\\tool.exe"));
#else
  EXPECT_NE(prefix, ArchivePrefix(u"/srv/tool"));
#endif
}

ArchiveKeyInputs SomeInputs() {
  ArchiveKeyInputs inputs;
  inputs.form = u"dynamic archive";
  inputs.jvm_library = {.path = u"/jdk/lib/server/libjvm.so", .size = 100, .modified = 5};
  inputs.class_path = {{.path = u"/app/a.jar", .size = 10, .modified = 1},
                       {.path = u"/app/b.jar", .size = 20, .modified = 2}};
  inputs.archiving_options = {u"-Djava.class.path=/app/a.jar:/app/b.jar", u"-Xmx1g"};
  return inputs;
}

TEST(ArchiveNames, EveryInputChangesTheKey) {
  using Change = std::function<void(ArchiveKeyInputs&)>;
  const std::pair<const char*, Change> changes[] = {
      {"form", [](ArchiveKeyInputs& k) { k.form = u"ahead-of-time cache"; }},
      {"library path", [](ArchiveKeyInputs& k) { k.jvm_library.path = u"/jdk2/lib/server/libjvm.so"; }},
      {"library size", [](ArchiveKeyInputs& k) { k.jvm_library.size = 101; }},
      {"library time", [](ArchiveKeyInputs& k) { k.jvm_library.modified = 6; }},
      {"jar size", [](ArchiveKeyInputs& k) { k.class_path[1].size = 21; }},
      {"jar time", [](ArchiveKeyInputs& k) { k.class_path[0].modified = 7; }},
      {"jar path", [](ArchiveKeyInputs& k) { k.class_path[0].path = u"/app/c.jar"; }},
      {"jar order", [](ArchiveKeyInputs& k) { std::swap(k.class_path[0], k.class_path[1]); }},
      {"one jar more", [](ArchiveKeyInputs& k) { k.class_path.push_back({.path = u"/app/d.jar"}); }},
      {"option", [](ArchiveKeyInputs& k) { k.archiving_options[1] = u"-Xmx2g"; }},
      {"option added", [](ArchiveKeyInputs& k) { k.archiving_options.push_back(u"-XX:+UseSerialGC"); }},
  };
  std::set<std::u16string> keys{ArchiveKey(SomeInputs())};
  EXPECT_EQ(ArchiveKey(SomeInputs()).size(), 16u);
  EXPECT_EQ(ArchiveKey(SomeInputs()), ArchiveKey(SomeInputs()));
  for (const auto& [name, change] : changes) {
    ArchiveKeyInputs changed = SomeInputs();
    change(changed);
    EXPECT_TRUE(keys.insert(ArchiveKey(changed)).second) << name;
  }
}

TEST(ArchiveNames, OnlyTheLaunchersOwnNamesAreRecognised) {
  const std::u16string prefix = u"tool-0123456789abcdef-";
  const std::u16string key = u"fedcba9876543210";
  struct Case {
    std::u16string name;
    bool ours = false;
    ArchiveFileRole role = ArchiveFileRole::kArchive;
  };
  const Case cases[] = {
      {.name = prefix + key + u".jsa", .ours = true},
      {.name = prefix + key + u".aot", .ours = true},
      {.name = prefix + key + u".4711-0.tmp", .ours = true, .role = ArchiveFileRole::kTemporary},
      {.name = prefix + key + u".4711-15.tmp.config", .ours = true, .role = ArchiveFileRole::kTrainingRecord},
      {.name = prefix + key + u".lock", .ours = true, .role = ArchiveFileRole::kLock},
      {.name = prefix + key + u".4711.inuse", .ours = true, .role = ArchiveFileRole::kInUseMarker},
      {.name = prefix + key + u".4294967295.inuse", .ours = true, .role = ArchiveFileRole::kInUseMarker},
      {.name = prefix + key + u".4294967296.inuse"},
      {.name = prefix + key + u".04711.inuse"},
      {.name = prefix + key + u"..inuse"},
      {.name = prefix + key + u".4711-0.inuse"},
      {.name = prefix + key + u".lock.old"},
      {.name = prefix + key + u".jsa.bak"},
      {.name = prefix + key + u".JSA"},
      {.name = prefix + key + u".tmp"},
      {.name = prefix + key + u".x-0.tmp"},
      {.name = prefix + key + u".4711.tmp"},
      {.name = prefix + key + u".4711-.tmp"},
      {.name = prefix + key + u".4711-0.tmp.old"},
      {.name = prefix + u"FEDCBA9876543210.jsa"},
      {.name = prefix + u"fedcba987654321.jsa"},
      {.name = prefix + key + u"0.jsa"},
      {.name = u"other-0123456789abcdef-" + key + u".jsa"},
      {.name = u"tool-0123456789abcdee-" + key + u".jsa"},
      {.name = u"notes.txt"},
      {.name = prefix},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseArchiveFileName(c.name, prefix);
    EXPECT_EQ(parsed.has_value(), c.ours) << U8(c.name);
    if (parsed) {
      EXPECT_EQ(parsed->key, key);
      EXPECT_EQ(parsed->role, c.role) << U8(c.name);
    }
  }
}

TEST(ArchiveNames, NamesTheLauncherWritesAreItsOwn) {
  const std::u16string prefix = ArchivePrefix(kExecutable);
  const std::u16string key = u"00112233445566ff";
  EXPECT_EQ(ArchiveFileNameOf(prefix, key, ArchiveKind::kDynamic), prefix + key + u".jsa");
  EXPECT_EQ(ArchiveFileNameOf(prefix, key, ArchiveKind::kStatic), prefix + key + u".aot");
  const std::u16string temporary = TemporaryFileNameOf(prefix, key, 4294967295u, 15);
  EXPECT_EQ(temporary, prefix + key + u".4294967295-15.tmp");
  for (const std::u16string& name : {ArchiveFileNameOf(prefix, key, ArchiveKind::kStatic), temporary,
                                     temporary + u".config", LockFileNameOf(prefix, key)}) {
    EXPECT_TRUE(ParseArchiveFileName(name, prefix).has_value()) << U8(name);
  }
  const auto marker = ParseArchiveFileName(InUseMarkerNameOf(prefix, key, 4294967295u), prefix);
  ASSERT_TRUE(marker.has_value());
  EXPECT_EQ(marker->process, 4294967295u);
}

}  // namespace
}  // namespace zev::test
