#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/unique_handle.h"
#include "os/win32.h"
#include "tools/brand/resource_update.h"
#include "tools/brand/target_file.h"
#include "util/strings.h"

namespace zev::brand {

namespace {

// An open resource update; dropped without writing anything unless it is committed.
struct ResourceUpdateTraits {
  using Value = HANDLE;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::EndUpdateResourceW(v, TRUE); }
};
using ResourceUpdate = os::UniqueHandle<ResourceUpdateTraits>;

const wchar_t* Name(const ResourceName& name) { return name.IsNamed() ? os::W(name.text) : MAKEINTRESOURCEW(name.id); }

Failure UpdateFailure(const char16_t* step, const std::u16string& path) {
  return Failure{std::u16string(step) + u" failed on " + path + u" (error " + ToDecimalUnsigned(::GetLastError()) +
                 u")"};
}

// Every resource is written anew into an emptied resource directory: Wine's
// UpdateResourceW does not delete a resource when given no data, and writing the whole
// list gives both platforms the same resources.
Status WriteAll(HANDLE update, const std::vector<ResourceEntry>& entries, const std::u16string& path) {
  for (const ResourceEntry& entry : entries) {
    void* data = const_cast<uint8_t*>(entry.data.data());
    if (!::UpdateResourceW(update, Name(entry.key.type), Name(entry.key.name), entry.key.language, data,
                           static_cast<DWORD>(entry.data.size()))) {
      return UpdateFailure(u"UpdateResourceW", path);
    }
  }
  return {};
}

}  // namespace

Result<Bytes> UpdateResources(Bytes image, const std::vector<ResourceEntry>& resources, const std::u16string& target) {
  Result<SideFile> scratch = SideFile::Create(target, u"resources");
  if (!scratch.Ok()) return scratch.TakeFailure();
  if (Status written = scratch->Write(image); !written.Ok()) return written.TakeFailure();
  const std::u16string& path = scratch->Path();
  ResourceUpdate update(::BeginUpdateResourceW(os::W(path), TRUE));
  if (!update) return UpdateFailure(u"BeginUpdateResourceW", path);
  if (Status made = WriteAll(update.Get(), resources, path); !made.Ok()) return made.TakeFailure();
  if (!::EndUpdateResourceW(update.Release(), FALSE)) return UpdateFailure(u"EndUpdateResourceW", path);
  return ReadWholeFile(path);
}

}  // namespace zev::brand
