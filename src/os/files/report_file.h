// A private scratch file for what the runtime reports while it starts: named so that no
// other start takes it, in the user's temporary folder, and read back with native calls
// only (the VM's exit hook reads it after the VM is gone: os::ReadFileStart).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev::os {

// A new file, created empty by this call, that no other process uses: its name has a
// random part, so nobody can take it first or plant something on it. Windows: in the
// user's temporary folder (GetTempPathW), else in the local application data folder, with
// files of this launcher's name form whose process has ended removed on the way; Linux:
// $TMPDIR or /tmp, readable by the user only. Nothing when no folder takes a file.
std::optional<std::u16string> NewReportFileName();

// Removes the file at the end of the process (the VM's exit hook), after closing the
// runtime's own handle to it (Windows: the runtime shares no deletion of its files; 0 when
// it is not known, and the file may then stay until a later start removes it).
void RemoveReportFile(const std::u16string& name, intptr_t runtime_handle);

// Writes the bytes to the process's standard error when it has one (a GUI program on
// Windows usually has none); nothing happens otherwise.
void WriteToStandardError(std::string_view bytes);

}  // namespace zev::os
