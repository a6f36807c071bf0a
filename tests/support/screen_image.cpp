#include "support/screen_image.h"

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace zev::test {

namespace {

uint32_t Little(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

uint32_t Big(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The channel a mask selects, scaled to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const uint32_t max = mask >> shift;
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255u / max);
}

}  // namespace

std::optional<RgbaImage> ReadBmp(const std::filesystem::path& file) {
  const std::string bytes = ReadFile(file);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const uint32_t offset = Little(bytes, 10, 4);
  const auto width = static_cast<int32_t>(Little(bytes, 18, 4));
  const auto raw_height = static_cast<int32_t>(Little(bytes, 22, 4));
  const uint32_t bits = Little(bytes, 28, 2);
  if (width <= 0 || raw_height == 0 || (bits != 24 && bits != 32) || Little(bytes, 30, 4) != 0) return std::nullopt;
  const bool bottom_up = raw_height > 0;
  const uint32_t height = static_cast<uint32_t>(std::abs(raw_height));
  const size_t stride = (size_t{static_cast<uint32_t>(width)} * (bits / 8) + 3) & ~size_t{3};
  if (bytes.size() < offset + stride * height) return std::nullopt;
  RgbaImage image(static_cast<uint32_t>(width), height, Rgba{});
  for (uint32_t y = 0; y < height; ++y) {
    const size_t row = offset + stride * (bottom_up ? height - 1 - y : y);
    for (uint32_t x = 0; x < image.width; ++x) {
      const size_t at = row + size_t{x} * (bits / 8);
      image.At(x, y) = Rgba{static_cast<uint8_t>(bytes[at + 2]), static_cast<uint8_t>(bytes[at + 1]),
                            static_cast<uint8_t>(bytes[at]), 255};
    }
  }
  return image;
}

std::optional<RgbaImage> ReadXwd(const std::filesystem::path& file) {
  const std::string bytes = ReadFile(file);
  if (bytes.size() < 100) return std::nullopt;
  auto field = [&](int index) { return Big(bytes, size_t(index) * 4, 4); };
  const uint32_t header_size = field(0), format = field(2), width = field(4), height = field(5);
  const uint32_t byte_order = field(7), bits_per_pixel = field(11), bytes_per_line = field(12);
  const uint32_t red = field(14), green = field(15), blue = field(16), colours = field(19);
  if (field(1) != 7 || format != 2 || (bits_per_pixel != 24 && bits_per_pixel != 32)) return std::nullopt;
  const size_t data = size_t{header_size} + size_t{colours} * 12;
  if (bytes.size() < data + size_t{bytes_per_line} * height) return std::nullopt;
  RgbaImage image(width, height, Rgba{});
  const int pixel_bytes = static_cast<int>(bits_per_pixel / 8);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = data + size_t{y} * bytes_per_line + size_t{x} * pixel_bytes;
      const uint32_t pixel = byte_order == 0 ? Little(bytes, at, pixel_bytes) : Big(bytes, at, pixel_bytes);
      image.At(x, y) = Rgba{Channel(pixel, red), Channel(pixel, green), Channel(pixel, blue), 255};
    }
  }
  return image;
}

std::string SplashPictureMismatch(const RgbaImage& screen, int left, int top, const std::optional<Rgba>& outside) {
  struct Probe {
    int x, y;  // in the picture
    std::optional<Rgba> colour;
    const char* what;
  };
  const Probe probes[] = {
      {300, 110, kPictureRed, "red field"},
      {60, 340, kPictureRed, "red field"},
      {300, 200, Rgba{255, 255, 255}, "white bar"},
      {10, 10, Rgba{0, 0, 0}, "transparent frame (opaque black)"},
      {590, 390, Rgba{0, 0, 0}, "transparent frame (opaque black)"},
      {-5, -5, outside, "outside the picture"},
      {605, 405, outside, "outside the picture"},
  };
  std::string mismatch;
  for (const Probe& probe : probes) {
    const int x = left + probe.x, y = top + probe.y;
    if (!probe.colour || x < 0 || y < 0 || x >= int(screen.width) || y >= int(screen.height)) continue;
    const Rgba& seen = screen.At(uint32_t(x), uint32_t(y));
    if (!Near(seen, *probe.colour)) {
      mismatch += std::string(probe.what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                  std::to_string(seen.r) + "," + std::to_string(seen.g) + "," + std::to_string(seen.b) + "; ";
    }
  }
  return mismatch;
}

}  // namespace zev::test
