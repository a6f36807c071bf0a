// The one field of a Windows executable's headers that tells a GUI program from a console
// program: the optional header's subsystem. Read from the file's first bytes (the inspector,
// the branding command) or from the running image's headers in memory (the launcher itself:
// the headers are mapped at the image's base as they stand in the file).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zev {

// The subsystem values of the PE format that matter here.
inline constexpr uint16_t kPeSubsystemWindowsGui = 2;
inline constexpr uint16_t kPeSubsystemWindowsConsole = 3;

// Where the subsystem field stands in these bytes: the DOS header's pointer to "PE\0\0",
// the 20-byte file header, then 68 bytes into the optional header (the same for PE32 and
// PE32+). Nothing when the bytes are no PE image or end before the field.
std::optional<size_t> PeSubsystemOffset(std::span<const uint8_t> headers);

// The subsystem field itself; nothing as above.
std::optional<uint16_t> PeSubsystem(std::span<const uint8_t> headers);

}  // namespace zev
