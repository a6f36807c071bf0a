// A private scratch file for what the runtime reports while it starts: named so that no
// other start takes it, in the user's temporary folder, and read back with native calls
// only (the VM's exit hook reads it after the VM is gone: os::ReadFileStart).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zev::os {

// A new file in the user's temporary folder (Windows: GetTempPathW, with files of this form
// left behind by earlier starts removed on the way; Linux: $TMPDIR or /tmp, the file created
// empty and readable by the user only) that no other process uses; nothing when there is
// no such folder.
std::optional<std::u16string> NewReportFileName();

// Writes the bytes to the process's standard error when it has one (a GUI program on
// Windows usually has none); nothing happens otherwise.
void WriteToStandardError(std::string_view bytes);

}  // namespace zev::os
