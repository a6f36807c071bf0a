#include "support/brand_samples.h"

#include <array>

#include "support/png_image.h"

namespace zev::test {

namespace {

void Add16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Add32(std::string& out, uint32_t value) {
  Add16(out, value & 0xFFFF);
  Add16(out, value >> 16);
}

void Add64(std::string& out, uint64_t value) {
  Add32(out, static_cast<uint32_t>(value));
  Add32(out, static_cast<uint32_t>(value >> 32));
}

uint32_t Get16(const std::string& in, size_t at) {
  return static_cast<uint8_t>(in[at]) | static_cast<uint32_t>(static_cast<uint8_t>(in[at + 1])) << 8;
}

uint32_t Get32(const std::string& in, size_t at) { return Get16(in, at) | Get16(in, at + 2) << 16; }

uint64_t Get64(const std::string& in, size_t at) { return Get32(in, at) | uint64_t{Get32(in, at + 4)} << 32; }

// A colour of its own for each size, so that a test can tell the images apart.
Rgba ColourFor(uint32_t size) {
  return Rgba{static_cast<uint8_t>(size * 5), static_cast<uint8_t>(255 - size), 90, 255};
}

// A DIB as icons hold it: header with the doubled height, colours, XOR rows bottom-up and an
// AND mask of 32-bit rows (all opaque).
std::string EncodeBitmap(const IconSample& image) {
  std::string out;
  const uint32_t palette = image.bit_count == 8 ? 256 : 0;
  for (uint32_t value : {40u, image.size, image.size * 2}) Add32(out, value);
  Add16(out, 1), Add16(out, image.bit_count);
  for (uint32_t value : {0u, 0u, 0u, 0u, palette, 0u}) Add32(out, value);
  const Rgba colour = ColourFor(image.size);
  for (uint32_t i = 0; i < palette; ++i) Add32(out, i == 1 ? (colour.r << 16 | colour.g << 8 | colour.b) : 0);
  const uint32_t row = (image.size * image.bit_count / 8 + 3) / 4 * 4;
  for (uint32_t y = 0; y < image.size; ++y) {
    std::string line(row, '\0');
    for (uint32_t x = 0; x < image.size; ++x) {
      if (image.bit_count == 8) line[x] = 1;
      if (image.bit_count != 32) continue;
      line[x * 4] = static_cast<char>(colour.b), line[x * 4 + 1] = static_cast<char>(colour.g);
      line[x * 4 + 2] = static_cast<char>(colour.r), line[x * 4 + 3] = '\xFF';
    }
    out += line;
  }
  out.append((image.size + 31) / 32 * 4 * image.size, '\0');
  return out;
}

uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFF;
  for (char c : data) {
    crc ^= static_cast<uint8_t>(c);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

// The fixed part of a local header or a central directory entry from "version needed" on.
void AddEntryFields(std::string& out, const std::string& name, const std::string& data) {
  Add16(out, 20), Add16(out, 0), Add16(out, 0), Add16(out, 0), Add16(out, 0x21);
  Add32(out, Crc32(data)), Add32(out, static_cast<uint32_t>(data.size())),
      Add32(out, static_cast<uint32_t>(data.size()));
  Add16(out, static_cast<uint32_t>(name.size()));
}

}  // namespace

std::string EncodeIcon(const std::vector<IconSample>& images) {
  std::vector<std::string> data;
  for (const IconSample& image : images) {
    data.push_back(image.png ? EncodePng(RgbaImage(image.size, image.size, ColourFor(image.size)))
                             : EncodeBitmap(image));
  }
  std::string out;
  Add16(out, 0), Add16(out, 1), Add16(out, static_cast<uint32_t>(images.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const char side = static_cast<char>(images[i].size >= 256 ? 0 : images[i].size);
    out += {side, side, 0, 0};
    Add16(out, images[i].zero_depth ? 0 : 1),
        Add16(out, images[i].zero_depth ? 0 : (images[i].png ? 32 : images[i].bit_count));
    Add32(out, static_cast<uint32_t>(data[i].size())), Add32(out, offset);
    offset += static_cast<uint32_t>(data[i].size());
  }
  for (const std::string& image : data) out += image;
  return out;
}

std::vector<IconSample> BrandTestIcon() {
  return {{.size = 16, .bit_count = 8}, {.size = 32}, {.size = 48}, {.size = 256, .png = true}};
}

std::string EncodeZip(const std::vector<std::pair<std::string, std::string>>& files, bool zip64) {
  std::string out, directory;
  for (const auto& [name, data] : files) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    Add32(out, 0x04034B50), AddEntryFields(out, name, data), Add16(out, 0);
    out += name + data;
    Add32(directory, 0x02014B50), Add16(directory, 20), AddEntryFields(directory, name, data);
    Add16(directory, zip64 ? 12 : 0), Add16(directory, 0), Add16(directory, 0), Add16(directory, 0),
        Add32(directory, 0);
    Add32(directory, zip64 ? 0xFFFFFFFF : offset);
    directory += name;
    if (zip64) Add16(directory, 1), Add16(directory, 8), Add64(directory, offset);
  }
  const uint64_t directory_offset = out.size();
  out += directory;
  if (zip64) {
    const uint64_t record = out.size();
    Add32(out, 0x06064B50), Add64(out, 44), Add16(out, 45), Add16(out, 45), Add32(out, 0), Add32(out, 0);
    Add64(out, files.size()), Add64(out, files.size()), Add64(out, directory.size()), Add64(out, directory_offset);
    Add32(out, 0x07064B50), Add32(out, 0), Add64(out, record), Add32(out, 1);
  }
  Add32(out, 0x06054B50), Add16(out, 0), Add16(out, 0);
  Add16(out, zip64 ? 0xFFFF : static_cast<uint32_t>(files.size())),
      Add16(out, zip64 ? 0xFFFF : static_cast<uint32_t>(files.size()));
  Add32(out, static_cast<uint32_t>(directory.size())),
      Add32(out, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(directory_offset));
  Add16(out, 0);
  return out;
}

ZipCheck CheckZipOffsets(const std::string& file) {
  ZipCheck check;
  const size_t end = file.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > file.size()) return {.fault = "no end of central directory record"};
  uint64_t entries = Get16(file, end + 10), offset = Get32(file, end + 16), size = Get32(file, end + 12);
  uint64_t directory = end - size;
  if (end >= 20 && Get32(file, end - 20) == 0x07064B50) {
    const uint64_t record = end - 20 - 56;
    if (end < 76 || Get32(file, record) != 0x06064B50)
      return {.fault = "the zip64 end record does not stand before its locator"};
    entries = Get64(file, record + 32), offset = Get64(file, record + 48),
    directory = record - Get64(file, record + 40);
    if (Get64(file, end - 12) + directory - offset != record) return {.fault = "the zip64 locator names another place"};
  }
  if (directory > end || offset > directory) return {.fault = "the central directory lies before the start"};
  check.start = directory - offset;
  for (uint64_t i = 0, at = directory; i < entries; ++i) {
    if (at + 46 > file.size() || Get32(file, at) != 0x02014B50)
      return {.fault = "central directory entry " + std::to_string(i) + " is not where the end record says"};
    const size_t name_length = Get16(file, at + 28), extra = Get16(file, at + 30), comment = Get16(file, at + 32);
    const std::string name = file.substr(at + 46, name_length);
    uint64_t local = Get32(file, at + 42);
    for (size_t field = at + 46 + name_length; local == 0xFFFFFFFF && field + 4 <= at + 46 + name_length + extra;
         field += 4 + Get16(file, field + 2)) {
      if (Get16(file, field) == 1) local = Get64(file, field + 4);
    }
    local += check.start;
    if (local + 30 > file.size() || Get32(file, local) != 0x04034B50 ||
        file.substr(local + 30, Get16(file, local + 26)) != name) {
      return {.names = check.names,
              .fault = "the local header of " + name + " is not at offset " + std::to_string(local)};
    }
    check.names.push_back(name);
    at += 46 + name_length + extra + comment;
  }
  return check;
}

}  // namespace zev::test
