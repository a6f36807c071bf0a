// The image library of the splash window: GDI+ version 1 through its flat API, started once
// per process. Windows only.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include <string>

#include "os/win32.h"

namespace zev {

// Starts GDI+ the first time it is called in this process; later calls, also concurrent
// ones on other threads, wait for that first start and share its outcome. GDI+ is shut
// down when the process ends. False when it could not be started.
bool StartGdiPlusOnce();

// An image file decoded by GDI+ (any format it reads), released with the object.
class GdiPlusImage {
 public:
  // Starts GDI+ first (StartGdiPlusOnce). A file that is missing or not an image, or GDI+
  // that cannot be started, leaves the object without an image.
  explicit GdiPlusImage(const std::u16string& path);
  ~GdiPlusImage();
  GdiPlusImage(const GdiPlusImage&) = delete;
  GdiPlusImage& operator=(const GdiPlusImage&) = delete;

  bool Loaded() const { return image_ != nullptr; }
  // The size in pixels; 0 and 0 when nothing loaded.
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Draws the whole image into `dc` at (0, 0) in its own size (or stretched to `width` x
  // `height`), with high-quality bicubic interpolation and edges tiled with flipping (opaque
  // black beyond), in pixel units. False when nothing is loaded or drawing fails.
  bool DrawInto(HDC dc) const { return DrawInto(dc, width_, height_); }
  bool DrawInto(HDC dc, int width, int height) const;

 private:
  void* image_ = nullptr;  // the library's image object
  int width_ = 0;
  int height_ = 0;
};

}  // namespace zev
