// Screenshots read back for pixel checks: the BMP files of SaveScreenshot (Windows tests)
// and the XWD dumps of `xwd -root` (Linux tests). Portable parsers of the files' bytes.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "support/png_image.h"

namespace zev::test {

// A 24- or 32-bit uncompressed BMP file; nothing when the file is missing or of another kind.
std::optional<RgbaImage> ReadBmp(const std::filesystem::path& file);

// An XWD dump of a TrueColor screen (ZPixmap, 24 or 32 bits per pixel); nothing otherwise.
std::optional<RgbaImage> ReadXwd(const std::filesystem::path& file);

// Checks a screenshot for SplashTestPicture shown with its top-left corner at (left, top):
// the red field and the white bar, the transparent frame opaque black, and, when given, the
// colour just outside it. The empty text when all holds, else what did not.
std::string SplashPictureMismatch(const RgbaImage& screen, int left, int top, const std::optional<Rgba>& outside);

}  // namespace zev::test
