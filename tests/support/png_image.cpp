#include "support/png_image.h"

#include <array>
#include <cstdlib>

#include "support/test_support.h"

namespace zev::test {

namespace {

// Deflate with the fixed Huffman codes and runs as matches at distance 1: plain, but it
// packs the large single-colour areas test images consist of.
class Deflater {
 public:
  std::string Finish(const std::string& data) {
    Bits(1, 1);  // final block
    Bits(1, 2);  // fixed codes
    size_t i = 0;
    while (i < data.size()) {
      Literal(static_cast<uint8_t>(data[i]));
      size_t run = 0;
      while (i + 1 + run < data.size() && data[i + 1 + run] == data[i] && run < 258) ++run;
      if (run >= 3) {
        Match(static_cast<int>(run));
        i += 1 + run;
      } else {
        ++i;
      }
    }
    Code(0, 7);  // end of block (symbol 256)
    if (bit_count_) out_.push_back(static_cast<char>(bit_buffer_));
    return out_;
  }

 private:
  void Bits(uint32_t value, int count) {  // least significant bit first
    for (int b = 0; b < count; ++b) {
      bit_buffer_ |= ((value >> b) & 1u) << bit_count_;
      if (++bit_count_ == 8) {
        out_.push_back(static_cast<char>(bit_buffer_));
        bit_buffer_ = 0;
        bit_count_ = 0;
      }
    }
  }
  void Code(uint32_t code, int length) {  // Huffman codes go most significant bit first
    for (int b = length - 1; b >= 0; --b) Bits((code >> b) & 1u, 1);
  }
  void Literal(uint8_t value) {
    if (value < 144) Code(0x30 + value, 8);
    else Code(0x190 + (value - 144), 9);
  }
  void Symbol(int symbol) {  // length symbols 257..285
    if (symbol < 280) Code(static_cast<uint32_t>(symbol - 256), 7);
    else Code(static_cast<uint32_t>(0xC0 + symbol - 280), 8);
  }
  void Match(int length) {
    static constexpr std::array<int, 29> kBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> kExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int index = 28;
    while (kBase[index] > length) --index;
    Symbol(257 + index);
    Bits(static_cast<uint32_t>(length - kBase[index]), kExtra[index]);
    Code(0, 5);  // distance 1
  }

  std::string out_;
  uint32_t bit_buffer_ = 0;
  int bit_count_ = 0;
};

uint32_t Crc32(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void BigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  BigEndian(png, static_cast<uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  png += typed;
  BigEndian(png, Crc32(typed));
}

std::string Zlib(const std::string& raw) {
  std::string out("\x78\x01", 2);
  out += Deflater().Finish(raw);
  uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  BigEndian(out, (b << 16) | a);
  return out;
}

std::string Png(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type,
                const std::string& extra_chunks, const std::string& raw_rows) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  BigEndian(header, width);
  BigEndian(header, height);
  header += static_cast<char>(bit_depth);
  header += static_cast<char>(colour_type);
  header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
  Chunk(png, "IHDR", header);
  png += extra_chunks;
  Chunk(png, "IDAT", Zlib(raw_rows));
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace

bool Near(const Rgba& a, const Rgba& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

void RgbaImage::Fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Rgba colour) {
  for (uint32_t y = y0; y < y1 && y < height; ++y) {
    for (uint32_t x = x0; x < x1 && x < width; ++x) At(x, y) = colour;
  }
}

RgbaImage SplashTestPicture() {
  RgbaImage picture(600, 400, Rgba{0, 255, 0, 0});
  picture.Fill(40, 40, 560, 360, kPictureRed);
  picture.Fill(40, 190, 560, 210, Rgba{255, 255, 255, 255});
  return picture;
}

std::string EncodePng(const RgbaImage& image) {
  std::string rows;
  rows.reserve(size_t{image.height} * (1 + size_t{image.width} * 4));
  for (uint32_t y = 0; y < image.height; ++y) {
    rows.push_back('\0');  // filter: none
    for (uint32_t x = 0; x < image.width; ++x) {
      const Rgba& p = image.At(x, y);
      rows += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b), static_cast<char>(p.a)};
    }
  }
  return Png(image.width, image.height, 8, 6, "", rows);
}

std::string EncodeSolidPng(uint32_t width, uint32_t height, Rgba colour) {
  std::string palette;
  palette += {static_cast<char>(colour.r), static_cast<char>(colour.g), static_cast<char>(colour.b)};
  std::string chunks;
  Chunk(chunks, "PLTE", palette);
  if (colour.a != 255) Chunk(chunks, "tRNS", std::string(1, static_cast<char>(colour.a)));
  const size_t row_bytes = 1 + (size_t{width} + 7) / 8;  // filter byte, then index 0 everywhere
  return Png(width, height, 1, 3, chunks, std::string(row_bytes * height, '\0'));
}

void WritePng(const std::filesystem::path& file, const RgbaImage& image) { WriteFile(file, EncodePng(image)); }

}  // namespace zev::test
