// The records of the zip format (APPNOTE) that both zip readers of the project need: the
// runtime archive reader (util/zip_reader.h) and the branding command's jar layout reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zev::zip {

inline constexpr uint32_t kLocalHeader = 0x04034B50;
inline constexpr uint32_t kCentralHeader = 0x02014B50;
inline constexpr uint32_t kEndRecord = 0x06054B50;
inline constexpr uint32_t kZip64EndRecord = 0x06064B50;
inline constexpr uint32_t kZip64Locator = 0x07064B50;
inline constexpr size_t kEndRecordSize = 22;
inline constexpr size_t kLocatorSize = 20;
inline constexpr size_t kZip64RecordMinimum = 56;
inline constexpr size_t kCentralHeaderSize = 46;
inline constexpr size_t kLocalHeaderSize = 30;
inline constexpr size_t kLongestComment = 0xFFFF;
inline constexpr uint32_t kMarker32 = 0xFFFFFFFF;  // the field's value is in the zip64 record
inline constexpr uint16_t kMarker16 = 0xFFFF;

// Where the end record stands in `bytes`, the end of an archive: the last signature from
// which the record and its comment reach the end exactly. Only the last 64 KiB and the
// record's size are looked at. Nothing when there is none.
std::optional<size_t> FindEndRecord(std::span<const uint8_t> bytes);

}  // namespace zev::zip
