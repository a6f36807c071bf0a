#include "instance/shared_block.h"

#include <atomic>
#include <cstring>

#include "util/hash.h"
#include "util/strings.h"
#include "util/utf.h"

namespace zev {

std::u16string InstanceNameOf(std::u16string_view module_path, PathStyle style) {
  return ReplaceAll(std::u16string(module_path), SeparatorOf(style), u'_');
}

std::u16string PosixObjectBase(std::u16string_view instance_name, uint32_t user_id) {
  const uint64_t hash = Fnv1a64(Utf16ToUtf8(instance_name));
  return u"/zevlaunch-" + ToDecimalUnsigned(user_id) + u"-" + Hex64(hash);
}

size_t EncodedArgumentsSize(const std::vector<std::u16string>& arguments) {
  size_t size = 2;
  for (const std::u16string& argument : arguments) size += 2 * argument.size() + 2;
  return size;
}

bool WriteArguments(void* block, const std::vector<std::u16string>& arguments) {
  if (EncodedArgumentsSize(arguments) > kRequestLimit) return false;
  auto* area = static_cast<unsigned char*>(block) + kArgumentAreaOffset;
  std::memset(area, 0, kRequestLimit);
  size_t offset = 0;
  for (const std::u16string& argument : arguments) {
    std::memcpy(area + offset, argument.data(), 2 * argument.size());  // NOLINT(bugprone-not-null-terminated-result)
    offset += 2 * argument.size() + 2;                                 // the terminator is among the cleared bytes
  }
  return true;
}

std::vector<std::u16string> ReadForwardedArguments(const void* area) {
  const auto* bytes = static_cast<const unsigned char*>(area);
  const size_t units = kArgumentAreaSize / 2;
  // Units are read byte by byte: the area is little-endian on every target, and a copy
  // need not be aligned.
  const auto unit_at = [bytes](size_t i) { return static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  std::vector<std::u16string> list;
  std::u16string current;
  // The last unit examined is the one before the area's last; that one is only looked at
  // as the unit after a terminator.
  for (size_t i = 0; i + 1 < units; ++i) {
    const char16_t unit = unit_at(i);
    if (unit != 0) {
      current += unit;
      continue;
    }
    list.push_back(std::move(current));
    current.clear();
    if (unit_at(i + 1) == 0) return list;
  }
  return list;
}

std::vector<unsigned char> CopyArgumentArea(const void* block) {
  const auto* area = static_cast<const unsigned char*>(block) + kArgumentAreaOffset;
  return std::vector<unsigned char>(area, area + kArgumentAreaSize);
}

uint32_t LoadBlockField(const void* block, size_t offset) {
  auto* field = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(const_cast<void*>(block)) + offset);
  return std::atomic_ref<uint32_t>(*field).load(std::memory_order_acquire);
}

void StoreBlockField(void* block, size_t offset, uint32_t value) {
  auto* field = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(block) + offset);
  std::atomic_ref<uint32_t>(*field).store(value, std::memory_order_release);
}

}  // namespace zev
