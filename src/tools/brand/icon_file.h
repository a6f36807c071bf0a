// Icon files (.ico) and the icon resources made of them: one RT_ICON per image and an
// RT_GROUP_ICON directory that names them by resource id.
#pragma once
#include <cstdint>
#include <vector>

#include "text/result.h"
#include "tools/brand/bytes.h"

namespace zev::brand {

struct IconImage {
  uint8_t width = 0;  // 0 means 256
  uint8_t height = 0;
  uint8_t color_count = 0;
  uint16_t planes = 0;
  uint16_t bit_count = 0;
  Bytes data{};  // a DIB (BITMAPINFOHEADER, colours, XOR and AND masks) or a whole PNG file
};

// Every image of an .ico file, in file order. The colour depth of an entry that leaves it
// 0 is taken from the image itself (the bitmap header, or the PNG header), as Windows
// chooses icon images by it. Fails with a message when the file is no icon file, names no
// image, or an image lies outside the file or is neither a bitmap nor a PNG image.
Result<std::vector<IconImage>> ReadIconFile(ByteView file);

// The RT_GROUP_ICON data for `images`, whose RT_ICON resources get the ids first_id,
// first_id + 1, ...
Bytes BuildIconGroup(const std::vector<IconImage>& images, uint16_t first_id);

// The RT_ICON ids an RT_GROUP_ICON names; empty when the data is no icon group.
std::vector<uint16_t> IconIdsOfGroup(ByteView group);

}  // namespace zev::brand
