// The platform's message box (Windows) or its stand-in on standard error (Linux).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace zev::os {

using WindowHandle = void*;

// Shows a modal error box (MB_OK | MB_ICONERROR) owned by `owner` and returns when the user
// closes it; without a caption the platform's default one is used. Linux writes the message
// to standard error. Returns the box's result (IDOK), or 0 when it could not be shown.
int ShowErrorBox(WindowHandle owner, const std::u16string& message, const std::optional<std::u16string>& caption);

}  // namespace zev::os
