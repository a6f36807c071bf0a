// PNG files for tests, written without an image library: truecolour with alpha, or a single
// colour of any size (small on disk even at 20000 x 20000 pixels).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zev::test {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Whether two colours differ by at most `tolerance` in each channel (alpha ignored).
bool Near(const Rgba& a, const Rgba& b, int tolerance = 8);

// An image in memory, rows top to bottom.
struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<Rgba> pixels;  // width * height

  RgbaImage() = default;
  RgbaImage(uint32_t w, uint32_t h, Rgba fill) : width(w), height(h), pixels(size_t{w} * h, fill) {}
  Rgba& At(uint32_t x, uint32_t y) { return pixels[size_t{y} * width + x]; }
  const Rgba& At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
  void Fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Rgba colour);  // [x0, x1) x [y0, y1)
};

// The splash tests' picture: 600 x 400, a transparent frame 40 pixels wide (of transparent
// green) around an opaque red field with a white bar 20 pixels high across its middle.
inline constexpr Rgba kPictureRed{220, 0, 0, 255};
RgbaImage SplashTestPicture();

// The PNG file bytes of an RGBA image (colour type 6, 8 bits per channel).
std::string EncodePng(const RgbaImage& image);

// The PNG file bytes of a width x height image of one colour (one-bit palette image).
std::string EncodeSolidPng(uint32_t width, uint32_t height, Rgba colour);

void WritePng(const std::filesystem::path& file, const RgbaImage& image);

}  // namespace zev::test
