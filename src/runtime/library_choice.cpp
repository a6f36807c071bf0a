#include "runtime/library_choice.h"

#include "config/launcher_configuration.h"
#include "os/files/folders.h"

namespace zev {

namespace {

constexpr std::u16string_view kServer = u"server";

// The VM variants in the order each JVM type tries them. "favor_server" names the server
// library twice; the second try can never win, which keeps the order the same as that of
// the other types after its first entry.
std::vector<std::u16string_view> VariantOrder(int32_t jvm_type) {
  switch (jvm_type) {
    case kJvmTypeServer: return {kServer};
    case kJvmTypeFavorServer: return {kServer, u"client", u"classic", u"hotspot", kServer, u"jrockit"};
    default: return {u"client", u"classic", u"hotspot", kServer, u"jrockit"};
  }
}

std::u16string VariantLibrary(std::u16string_view variant, PathStyle style) {
  if (style == PathStyle::kWindows) return u"bin\\" + std::u16string(variant) + u"\\jvm.dll";
  return u"lib/" + std::u16string(variant) + u"/libjvm.so";
}

}  // namespace

std::u16string RuntimeMarkerName(PathStyle style) {
  return style == PathStyle::kWindows ? u"bin\\java.dll" : u"lib/libjava.so";
}

std::vector<std::u16string> JvmLibraryCandidates(int32_t jvm_type, PathStyle style) {
  std::vector<std::u16string> names;
  for (std::u16string_view variant : VariantOrder(jvm_type)) names.push_back(VariantLibrary(variant, style));
  return names;
}

bool IsRuntimeFolder(std::u16string_view folder) {
  return os::NameExists(std::u16string(folder) + RuntimeMarkerName());
}

LibraryChoice ChooseJvmLibrary(std::u16string_view folder, int32_t jvm_type) {
  const std::u16string server_library = VariantLibrary(kServer, kNativePathStyle);
  for (const std::u16string& name : JvmLibraryCandidates(jvm_type)) {
    std::u16string path = std::u16string(folder) + name;
    if (os::NameExists(path)) return {std::move(path), name == server_library};
  }
  return {};
}

}  // namespace zev
