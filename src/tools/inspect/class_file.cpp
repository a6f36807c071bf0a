#include "tools/inspect/class_file.h"

#include <zlib.h>

#include <cstdint>

#include "os/files/file_system.h"
#include "util/path.h"
#include "util/split_string.h"
#include "util/utf.h"

namespace zev::inspect {

namespace {

// Jars larger than this are not read whole.
constexpr size_t kArchiveLimit = size_t{512} << 20;

// Little-endian fields of a zip archive and big-endian ones of a class file, read within
// the bytes; reads past the end give 0 and mark the reader failed.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  uint32_t Little(size_t at, size_t width) {
    if (at + width > bytes_.size()) return Fail();
    uint32_t value = 0;
    for (size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes_[at + i]);
    return value;
  }
  uint32_t Big(size_t width) {
    if (at_ + width > bytes_.size()) return Fail();
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes_[at_ + i]);
    at_ += width;
    return value;
  }
  std::string_view Text(size_t at, size_t length) {
    if (at + length > bytes_.size()) return Fail(), std::string_view();
    return bytes_.substr(at, length);
  }
  std::string_view Next(size_t length) {
    const std::string_view text = Text(at_, length);
    at_ += length;
    return text;
  }
  bool Failed() const { return failed_; }

 private:
  uint32_t Fail() {
    failed_ = true;
    return 0;
  }
  std::string_view bytes_;
  size_t at_ = 0;
  bool failed_ = false;
};

std::optional<std::string> Inflate(std::string_view compressed, size_t size) {
  std::string out(size, '\0');
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  if (result != Z_STREAM_END || stream.total_out != size) return std::nullopt;
  return out;
}

// Where the end record of the central directory starts; nothing when there is none.
std::optional<size_t> EndRecord(std::string_view archive) {
  constexpr size_t kEndSize = 22;
  if (archive.size() < kEndSize) return std::nullopt;
  const size_t lowest = archive.size() > kEndSize + 0xFFFF ? archive.size() - kEndSize - 0xFFFF : 0;
  for (size_t at = archive.size() - kEndSize + 1; at-- > lowest;) {
    if (archive.compare(at, 4, "PK\x05\x06") == 0) return at;
  }
  return std::nullopt;
}

std::optional<std::string> EntryData(Bytes& bytes, size_t central) {
  const uint32_t method = bytes.Little(central + 10, 2);
  const uint32_t compressed = bytes.Little(central + 20, 4);
  const uint32_t size = bytes.Little(central + 24, 4);
  const uint32_t local = bytes.Little(central + 42, 4);
  if (bytes.Little(local, 4) != 0x04034b50) return std::nullopt;
  const size_t data = local + 30 + bytes.Little(local + 26, 2) + bytes.Little(local + 28, 2);
  const std::string_view stored = bytes.Text(data, compressed);
  if (bytes.Failed()) return std::nullopt;
  if (method == 0) return std::string(stored);
  if (method == 8) return Inflate(stored, size);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ZipEntry(std::string_view archive, std::string_view name) {
  const std::optional<size_t> end = EndRecord(archive);
  if (!end) return std::nullopt;
  Bytes bytes(archive);
  const uint32_t entries = bytes.Little(*end + 10, 2);
  size_t central = bytes.Little(*end + 16, 4);
  for (uint32_t i = 0; i < entries && !bytes.Failed(); ++i) {
    if (bytes.Little(central, 4) != 0x02014b50) return std::nullopt;
    const uint32_t name_length = bytes.Little(central + 28, 2);
    if (bytes.Text(central + 46, name_length) == name) return EntryData(bytes, central);
    central += 46 + name_length + bytes.Little(central + 30, 2) + bytes.Little(central + 32, 2);
  }
  return std::nullopt;
}

std::optional<std::string> FindClassFile(std::u16string_view class_path, std::u16string_view class_name) {
  const std::u16string file_name = std::u16string(class_name) + u".class";
  const char16_t list_separator = ListSeparatorOf(kNativePathStyle);
  for (const std::u16string& entry : SplitString(class_path, std::u16string(1, list_separator))) {
    if (entry.empty()) continue;
    os::DirectorySearch search;
    if (!search.First(entry)) continue;
    if (search.IsDirectory()) {
      std::u16string path = WithTrailingSeparator(entry) + file_name;
      if (kNativePathStyle == PathStyle::kWindows) {
        for (char16_t& c : path) c = c == u'/' ? u'\\' : c;
      }
      if (std::optional<std::string> bytes = os::ReadFileStart(path, kArchiveLimit)) return bytes;
      continue;
    }
    const std::optional<std::string> archive = os::ReadFileStart(entry, kArchiveLimit);
    if (!archive) continue;
    if (std::optional<std::string> bytes = ZipEntry(*archive, Utf16ToUtf8(file_name))) return bytes;
  }
  return std::nullopt;
}

namespace {

// A class file's members as far as the inspector needs them: every method's access flags,
// name and descriptor, and the name of the class it extends.
struct ClassMembers {
  struct Member {
    uint16_t access = 0;
    std::string_view name;
    std::string_view descriptor;
  };
  std::string_view super_class;
  std::vector<Member> methods;
};

// The constant pool: the text of each Utf8 entry and the name index of each Class entry.
struct ConstantPool {
  std::vector<std::string_view> texts;
  std::vector<uint32_t> class_names;
  std::string_view Text(uint32_t index) const { return index < texts.size() ? texts[index] : std::string_view(); }
  std::string_view ClassName(uint32_t index) const {
    return index < class_names.size() ? Text(class_names[index]) : "";
  }
};

bool ReadConstantPool(Bytes& bytes, ConstantPool& pool) {
  const uint32_t pool_size = bytes.Big(2);
  pool.texts.assign(pool_size, {});
  pool.class_names.assign(pool_size, 0);
  for (uint32_t i = 1; i < pool_size && !bytes.Failed(); ++i) {
    switch (bytes.Big(1)) {
      case 1: pool.texts[i] = bytes.Next(bytes.Big(2)); break;  // Utf8
      case 7: pool.class_names[i] = bytes.Big(2); break;        // Class
      case 5:
      case 6:
        bytes.Next(8);
        ++i;
        break;  // Long, Double: two slots
      case 8:
      case 16:
      case 19:
      case 20: bytes.Next(2); break;  // String, MethodType, Module, Package
      case 15: bytes.Next(3); break;  // MethodHandle
      case 3:
      case 4:
      case 9:
      case 10:
      case 11:
      case 12:
      case 17:
      case 18: bytes.Next(4); break;
      default: return false;
    }
  }
  return !bytes.Failed();
}

std::optional<ClassMembers> ReadClassMembers(std::string_view class_file, ConstantPool& pool) {
  Bytes bytes(class_file);
  if (bytes.Big(4) != 0xCAFEBABE) return std::nullopt;
  bytes.Big(4);  // the version
  if (!ReadConstantPool(bytes, pool)) return std::nullopt;
  ClassMembers members;
  bytes.Next(4);  // access flags, this class
  members.super_class = pool.ClassName(bytes.Big(2));
  bytes.Next(2 * size_t{bytes.Big(2)});  // interfaces
  const auto member = [&](std::vector<ClassMembers::Member>* into) {
    ClassMembers::Member read;
    read.access = static_cast<uint16_t>(bytes.Big(2));
    read.name = pool.Text(bytes.Big(2));
    read.descriptor = pool.Text(bytes.Big(2));
    for (uint32_t attributes = bytes.Big(2); attributes > 0 && !bytes.Failed(); --attributes) {
      bytes.Next(2);
      bytes.Next(bytes.Big(4));
    }
    if (into) into->push_back(read);
  };
  for (uint32_t fields = bytes.Big(2); fields > 0 && !bytes.Failed(); --fields) member(nullptr);
  for (uint32_t methods = bytes.Big(2); methods > 0 && !bytes.Failed(); --methods) member(&members.methods);
  if (bytes.Failed()) return std::nullopt;
  return members;
}

// The attribute lines of a manifest's main section, continuation lines (starting with a
// blank) joined to the line before.
std::vector<std::string> ManifestLines(std::string_view manifest) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < manifest.size()) {
    size_t end = manifest.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = manifest.size();
    const std::string_view line = manifest.substr(at, end - at);
    at = end + (manifest.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (line.empty()) break;  // the main section ends at the first empty line
    if (line[0] == ' ' && !lines.empty()) {
      lines.back() += line.substr(1);
    } else {
      lines.emplace_back(line);
    }
  }
  return lines;
}

}  // namespace

std::optional<bool> HasStaticMethod(std::string_view class_file, std::string_view name,
                                    std::initializer_list<std::string_view> descriptors) {
  ConstantPool pool;
  const std::optional<ClassMembers> members = ReadClassMembers(class_file, pool);
  if (!members) return std::nullopt;
  for (const ClassMembers::Member& method : members->methods) {
    if ((method.access & 0x0008) == 0 || method.name != name) continue;
    for (std::string_view descriptor : descriptors) {
      if (method.descriptor == descriptor) return true;
    }
  }
  return false;
}

std::optional<bool> HasSecondaryMain(std::string_view class_file) {
  return HasStaticMethod(class_file, "secondaryMain", {"([Ljava/lang/String;)V", "([Ljava/lang/String;)I"});
}

std::optional<DeclaredMains> ReadDeclaredMains(std::string_view class_file) {
  ConstantPool pool;
  const std::optional<ClassMembers> members = ReadClassMembers(class_file, pool);
  if (!members) return std::nullopt;
  DeclaredMains declared;
  declared.super_class = std::string(members->super_class);
  for (const ClassMembers::Member& method : members->methods) {
    if (method.name == "main") declared.mains.push_back({method.access, std::string(method.descriptor)});
  }
  return declared;
}

std::optional<std::vector<std::pair<std::string, std::string>>> ManifestAttributes(std::u16string_view jar) {
  const std::optional<std::string> archive = os::ReadFileStart(jar, kArchiveLimit);
  const std::optional<std::string> manifest = archive ? ZipEntry(*archive, "META-INF/MANIFEST.MF") : std::nullopt;
  if (!manifest) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> attributes;
  for (const std::string& line : ManifestLines(*manifest)) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) attributes.emplace_back(line.substr(0, colon), line.substr(colon + 2));
  }
  return attributes;
}

}  // namespace zev::inspect
