#include "tools/brand/icon_file.h"

#include <algorithm>
#include <array>

#include "util/strings.h"

namespace zev::brand {

namespace {

constexpr size_t kIconDirectory = 6;
constexpr size_t kFileEntry = 16;
constexpr size_t kGroupEntry = 14;
constexpr size_t kBitmapHeader = 40;
constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(ByteView data) {
  return data.size() >= 33 && std::equal(kPngSignature.begin(), kPngSignature.end(), data.begin()) &&
         LoadU32(data, 12) == 0x52444849;  // "IHDR" as a little-endian number
}

bool IsBitmap(ByteView data) {
  return data.size() >= kBitmapHeader && LoadU32(data, 0) >= kBitmapHeader && LoadU32(data, 0) <= data.size();
}

// Bits per pixel of a PNG image from its header: bit depth times the samples of its colour
// type (grey, -, RGB, palette, grey and alpha, -, RGBA).
uint16_t PngBitCount(ByteView data) {
  static constexpr uint8_t kSamples[] = {1, 0, 3, 1, 2, 0, 4};
  const uint8_t depth = data[24];
  const uint8_t colour_type = data[25];
  return colour_type < sizeof kSamples ? static_cast<uint16_t>(depth * kSamples[colour_type]) : 32;
}

void FillColourDepth(IconImage& image) {
  if (image.bit_count == 0) image.bit_count = IsPng(image.data) ? PngBitCount(image.data) : LoadU16(image.data, 14);
  if (image.planes == 0) image.planes = 1;
}

Result<IconImage> ReadEntry(ByteView file, size_t entry, size_t index) {
  IconImage image{.width = file[entry],
                  .height = file[entry + 1],
                  .color_count = file[entry + 2],
                  .planes = LoadU16(file, entry + 4),
                  .bit_count = LoadU16(file, entry + 6)};
  const uint32_t size = LoadU32(file, entry + 8);
  const uint32_t offset = LoadU32(file, entry + 12);
  const std::u16string which = u"broken icon file: image " + ToDecimalUnsigned(index + 1);
  if (size == 0 || !Fits(file.size(), offset, size)) return Failure{which + u" lies outside the file"};
  image.data.assign(file.begin() + offset, file.begin() + offset + size);
  if (!IsPng(image.data) && !IsBitmap(image.data)) return Failure{which + u" is neither a bitmap nor a PNG image"};
  FillColourDepth(image);
  return image;
}

}  // namespace

Result<std::vector<IconImage>> ReadIconFile(ByteView file) {
  if (file.size() < kIconDirectory || LoadU16(file, 0) != 0 || LoadU16(file, 2) != 1) {
    return Failure{u"not an icon file (.ico)"};
  }
  const uint16_t count = LoadU16(file, 4);
  if (count == 0) return Failure{u"broken icon file: it holds no image"};
  if (!Fits(file.size(), kIconDirectory, size_t{count} * kFileEntry))
    return Failure{u"broken icon file: its directory is cut off"};
  std::vector<IconImage> images;
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    Result<IconImage> image = ReadEntry(file, kIconDirectory + i * kFileEntry, i);
    if (!image.Ok()) return image.TakeFailure();
    // Each image has bytes of its own: entries that share them would have one file's bytes
    // copied as often as the directory names them.
    total += image->data.size();
    if (total > file.size()) return Failure{u"broken icon file: its images overlap"};
    images.push_back(std::move(*image));
  }
  return images;
}

Bytes BuildIconGroup(const std::vector<IconImage>& images, uint16_t first_id) {
  Bytes group;
  AppendU16(group, 0);
  AppendU16(group, 1);
  AppendU16(group, static_cast<uint16_t>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    const IconImage& image = images[i];
    group.insert(group.end(), {image.width, image.height, image.color_count, 0});
    AppendU16(group, image.planes);
    AppendU16(group, image.bit_count);
    AppendU32(group, static_cast<uint32_t>(image.data.size()));
    AppendU16(group, static_cast<uint16_t>(first_id + i));
  }
  return group;
}

std::vector<uint16_t> IconIdsOfGroup(ByteView group) {
  std::vector<uint16_t> ids;
  if (group.size() < kIconDirectory || LoadU16(group, 2) != 1) return ids;
  const uint16_t count = LoadU16(group, 4);
  for (size_t i = 0; i < count && Fits(group.size(), kIconDirectory + i * kGroupEntry, kGroupEntry); ++i) {
    ids.push_back(LoadU16(group, kIconDirectory + i * kGroupEntry + 12));
  }
  return ids;
}

}  // namespace zev::brand
