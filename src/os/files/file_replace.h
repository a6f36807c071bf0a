// Replacing a file's content so that the file is whole at every moment, also when the writer
// fails halfway or is killed: the new content goes to a temporary file beside the file (a
// link's target, so that the link stays a link), is flushed and then renamed over the file.
// The new file keeps the old one's permissions and owner (POSIX; Windows: its attributes and
// security); where the owner cannot be kept the file is not written. Temporary files that
// killed writers left behind are removed by the next write of the same file. Where no
// temporary file can be made (a folder the user may not write to) an existing file is not
// written (rewritten in place, a kill halfway would leave it cut short); a new file is then
// created in place, which loses nothing.
// Paths are passed to the platform unchanged; callers apply the long-path rule.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev::os {

// Gives the file at `path` the content `bytes`, creating it where it is missing. 0 on
// success, else the system error code of the step that failed.
uint32_t ReplaceFileContent(std::u16string_view path, std::string_view bytes);

// The names of the temporary files: ".<file name>.<writer's process id>.<serial>.tmp" in
// the file's folder.
struct TemporaryName {
  std::u16string folder;  // with its final separator, or empty for the current folder
  std::u16string prefix;  // "." + the file's name + "."
};
TemporaryName TemporaryNameOf(std::u16string_view target);
std::u16string TemporaryPath(const TemporaryName& form, uint32_t writer, uint32_t serial);

// The writer's process id of a temporary name of this form; nothing for any other name.
std::optional<uint32_t> WriterOf(std::u16string_view entry, const TemporaryName& form);

}  // namespace zev::os
