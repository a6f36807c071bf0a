// The names the launcher takes for its own in a shared cache folder: the only files it ever
// removes. Properties: a name it takes starts with the executable's prefix and has the key
// as the sixteen lower-case hexadecimal digits after it; the names it writes itself are
// taken, with their key and role; a name with anything added to it is no longer taken
// unless the addition makes another name of the launcher's own form.
//
// Input: the executable's path NUL the name.
#include "fuzz_input.h"
#include "sharing/archive_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zev;
  using namespace zev::fuzz;
  const Fields input = SplitFields(data, size, 2);
  const std::u16string prefix = ArchivePrefix(Text(input.fields[0]));
  const std::u16string name = Text(input.fields[1]);
  if (const auto parsed = ParseArchiveFileName(name, prefix)) {
    Check(name.substr(0, prefix.size()) == prefix, "a name taken starts with the prefix");
    Check(parsed->key.size() == 16 && name.substr(prefix.size(), 16) == parsed->key, "the key follows the prefix");
    for (char16_t c : parsed->key) Check((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'), "the key is hex");
    Check(!ParseArchiveFileName(name + u"~", prefix) && !ParseArchiveFileName(u"x" + name, prefix),
          "a name with more around it is not taken");
  }
  // The names the launcher writes, with a key taken from the input.
  std::u16string key = u"0123456789abcdef";
  for (size_t i = 0; i < key.size() && i < name.size(); ++i) key[i] = u"0123456789abcdef"[name[i] & 0xF];
  const uint32_t process = static_cast<uint32_t>(size * 2654435761u);
  for (const auto& [written, role] :
       {std::pair{ArchiveFileNameOf(prefix, key, ArchiveKind::kDynamic), ArchiveFileRole::kArchive},
        std::pair{ArchiveFileNameOf(prefix, key, ArchiveKind::kStatic), ArchiveFileRole::kArchive},
        std::pair{TemporaryFileNameOf(prefix, key, process, 3), ArchiveFileRole::kTemporary},
        std::pair{TemporaryFileNameOf(prefix, key, process, 3) + u".config", ArchiveFileRole::kTrainingRecord},
        std::pair{LockFileNameOf(prefix, key), ArchiveFileRole::kLock},
        std::pair{InUseMarkerNameOf(prefix, key, process), ArchiveFileRole::kInUseMarker}}) {
    const auto parsed = ParseArchiveFileName(written, prefix);
    Check(parsed && parsed->key == key && parsed->role == role, "the names the launcher writes are its own");
  }
  return 0;
}
