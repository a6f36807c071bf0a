#ifndef _WIN32
#error "Windows implementation"
#endif
#include "runtime/library_choice.h"

#include <cstring>

#include "os/handles_win.h"
#include "os/library.h"
#include "os/win32.h"
#include "os/win_ui/system_library_win.h"

namespace zev {

namespace {

using ImageNtHeaderFunction = PIMAGE_NT_HEADERS(WINAPI*)(PVOID);

// The whole file mapped read-only; the view is released before the mapping and the file.
class ReadOnlyFileView {
 public:
  explicit ReadOnlyFileView(std::u16string_view path) {
    const std::u16string text(path);
    file_.Reset(::CreateFileW(os::W(text), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
    LARGE_INTEGER size{};
    if (!file_ || !::GetFileSizeEx(file_.Get(), &size) || size.QuadPart <= 0) return;
    mapping_.Reset(::CreateFileMappingW(file_.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping_) return;
    view_.Reset(::MapViewOfFile(mapping_.Get(), FILE_MAP_READ, 0, 0, 0));
    if (view_) size_ = static_cast<uint64_t>(size.QuadPart);
  }

  const unsigned char* Bytes() const { return static_cast<const unsigned char*>(view_.Get()); }
  uint64_t Size() const { return size_; }

 private:
  os::KernelHandle file_;
  os::KernelHandle mapping_;
  os::MappedView view_;  // declared after the mapping and the file, so it is released first
  uint64_t size_ = 0;
};

// ImageNtHeader follows the header offset at 0x3C without knowing the image's size, so a
// damaged file could send it past the end of the view. Only offsets whose signature and
// file header lie inside the file are handed to it.
bool HeadersLieInside(const ReadOnlyFileView& view) {
  constexpr uint64_t kOffsetField = 0x3C;
  constexpr uint64_t kHeadersSize = sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER);
  if (view.Size() < kOffsetField + sizeof(LONG)) return false;
  LONG offset = 0;
  std::memcpy(&offset, view.Bytes() + kOffsetField, sizeof offset);
  return offset >= 0 && static_cast<uint64_t>(offset) + kHeadersSize <= view.Size();
}

}  // namespace

bool IsOtherBitnessLibrary(std::u16string_view library_path) {
  constexpr WORD kOtherMachine = kSixtyFourBitLauncher ? IMAGE_FILE_MACHINE_I386 : IMAGE_FILE_MACHINE_AMD64;
  const ReadOnlyFileView view(library_path);
  if (view.Size() < 2 || view.Bytes()[0] != 'M' || view.Bytes()[1] != 'Z') return false;
  if (!HeadersLieInside(view)) return false;
  const os::LoadedModule dbghelp = os::LoadSystemLibrary(L"Dbghelp.dll");
  const auto image_nt_header = os::LookupFunction<ImageNtHeaderFunction>(dbghelp.Get(), "ImageNtHeader");
  if (image_nt_header == nullptr) return false;
  const auto* headers = image_nt_header(const_cast<unsigned char*>(view.Bytes()));
  if (headers == nullptr) return false;
  const auto* signature = reinterpret_cast<const unsigned char*>(&headers->Signature);
  const bool pe = signature[0] == 'P' && signature[1] == 'E' && signature[2] == 0 && signature[3] == 0;
  return pe && headers->FileHeader.Machine == kOtherMachine;
}

}  // namespace zev
