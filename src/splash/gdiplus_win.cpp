#ifndef _WIN32
#error "Windows implementation"
#endif
#include "splash/gdiplus_win.h"

#include "os/unique_handle.h"
#include "os/win_ui/system_function_win.h"

// The few entries of the GDI+ flat API the splash needs, declared here: the SDK's C++ headers
// need the full <windows.h> (no WIN32_LEAN_AND_MEAN) and, with some compilers, the min/max
// macros that the project switches off.
struct GpImage;
struct GpGraphics;
struct GpImageAttributes;

struct GdiplusStartupInput {
  UINT32 GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};

namespace zev {

namespace {

// Every entry returns a status, 0 (Ok) on success. GDI+ is loaded from the system folder
// when the first image is opened (see os/win_ui/system_function_win.h); without it every entry
// answers GenericError.
using Status = int;
constexpr Status kOk = 0;
constexpr Status kGenericError = 1;
constexpr os::SystemLibrary kGdiPlus = os::SystemLibrary::kGdiPlus;

const os::SystemFunction<Status(WINAPI*)(ULONG_PTR*, const GdiplusStartupInput*, void*)> GdiplusStartup{
    kGdiPlus, "GdiplusStartup", kGenericError};
const os::SystemFunction<void(WINAPI*)(ULONG_PTR)> GdiplusShutdown{kGdiPlus, "GdiplusShutdown"};
// A GpBitmap is a GpImage; the launcher only uses it as one.
const os::SystemFunction<Status(WINAPI*)(const WCHAR*, GpImage**)> GdipCreateBitmapFromFile{
    kGdiPlus, "GdipCreateBitmapFromFile", kGenericError};
const os::SystemFunction<Status(WINAPI*)(GpImage*, UINT*)> GdipGetImageWidth{kGdiPlus, "GdipGetImageWidth",
                                                                             kGenericError};
const os::SystemFunction<Status(WINAPI*)(GpImage*, UINT*)> GdipGetImageHeight{kGdiPlus, "GdipGetImageHeight",
                                                                              kGenericError};
const os::SystemFunction<Status(WINAPI*)(GpImage*)> GdipDisposeImage{kGdiPlus, "GdipDisposeImage", kGenericError};
const os::SystemFunction<Status(WINAPI*)(HDC, GpGraphics**)> GdipCreateFromHDC{kGdiPlus, "GdipCreateFromHDC",
                                                                               kGenericError};
const os::SystemFunction<Status(WINAPI*)(GpGraphics*)> GdipDeleteGraphics{kGdiPlus, "GdipDeleteGraphics",
                                                                          kGenericError};
const os::SystemFunction<Status(WINAPI*)(GpGraphics*, int)> GdipSetInterpolationMode{
    kGdiPlus, "GdipSetInterpolationMode", kGenericError};
const os::SystemFunction<Status(WINAPI*)(GpImageAttributes**)> GdipCreateImageAttributes{
    kGdiPlus, "GdipCreateImageAttributes", kGenericError};
const os::SystemFunction<Status(WINAPI*)(GpImageAttributes*)> GdipDisposeImageAttributes{
    kGdiPlus, "GdipDisposeImageAttributes", kGenericError};
const os::SystemFunction<Status(WINAPI*)(GpImageAttributes*, int, DWORD, BOOL)> GdipSetImageAttributesWrapMode{
    kGdiPlus, "GdipSetImageAttributesWrapMode", kGenericError};
const os::SystemFunction<Status(WINAPI*)(GpGraphics*, GpImage*, INT, INT, INT, INT, INT, INT, INT, INT, int,
                                         const GpImageAttributes*, void*, void*)>
    GdipDrawImageRectRectI{kGdiPlus, "GdipDrawImageRectRectI", kGenericError};

constexpr int kInterpolationHighQualityBicubic = 7;
constexpr int kWrapModeTileFlipXY = 3;
constexpr DWORD kOpaqueBlack = 0xFF000000;
constexpr int kUnitPixel = 2;

struct GraphicsTraits {
  using Value = GpGraphics*;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { GdipDeleteGraphics(v); }
};

struct ImageAttributesTraits {
  using Value = GpImageAttributes*;
  static Value Empty() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { GdipDisposeImageAttributes(v); }
};

// The process's one GDI+ session: started by the first user, shut down with the process.
class GdiPlusSession {
 public:
  GdiPlusSession() {
    GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    started_ = GdiplusStartup(&token_, &input, nullptr) == kOk;
  }
  ~GdiPlusSession() {
    if (started_) GdiplusShutdown(token_);
  }
  bool Started() const { return started_; }

 private:
  ULONG_PTR token_ = 0;
  bool started_ = false;
};

}  // namespace

bool StartGdiPlusOnce() {
  // A function-local static is initialised exactly once, and threads that reach it meanwhile
  // wait for that initialisation; its destructor runs when the process exits normally.
  static GdiPlusSession session;
  return session.Started();
}

GdiPlusImage::GdiPlusImage(const std::u16string& path) {
  if (!StartGdiPlusOnce()) return;
  GpImage* image = nullptr;
  if (GdipCreateBitmapFromFile(os::W(path), &image) != kOk || image == nullptr) return;
  UINT width = 0, height = 0;
  if (GdipGetImageWidth(image, &width) != kOk || GdipGetImageHeight(image, &height) != kOk) {
    GdipDisposeImage(image);
    return;
  }
  image_ = image;
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
}

GdiPlusImage::~GdiPlusImage() {
  if (image_) GdipDisposeImage(static_cast<GpImage*>(image_));
}

bool GdiPlusImage::DrawInto(HDC dc, int width, int height) const {
  if (image_ == nullptr) return false;
  GpGraphics* raw_graphics = nullptr;
  if (GdipCreateFromHDC(dc, &raw_graphics) != kOk) return false;
  os::UniqueHandle<GraphicsTraits> graphics(raw_graphics);
  GpImageAttributes* raw_attributes = nullptr;
  if (GdipCreateImageAttributes(&raw_attributes) != kOk) return false;
  os::UniqueHandle<ImageAttributesTraits> attributes(raw_attributes);
  GdipSetInterpolationMode(graphics.Get(), kInterpolationHighQualityBicubic);
  // Tiling with flips keeps the interpolation at the edges from blending in a transparent
  // border.
  GdipSetImageAttributesWrapMode(attributes.Get(), kWrapModeTileFlipXY, kOpaqueBlack, FALSE);
  return GdipDrawImageRectRectI(graphics.Get(), static_cast<GpImage*>(image_), 0, 0, width, height, 0, 0, width_,
                                height_, kUnitPixel, attributes.Get(), nullptr, nullptr) == kOk;
}

}  // namespace zev
