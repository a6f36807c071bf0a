// Paths in the narrow text the JVM is given its options in. Windows narrows every option to
// the thread's ANSI code page, where a letter the code page lacks turns into a question mark
// and the path then names nothing; such a path is given in its short (8.3) form instead,
// whose names are plain ASCII, when its volume keeps one. Linux options are UTF-8, which
// holds every path, so nothing changes there.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "os/files/file_system.h"
#include "os/text.h"
#include "text/failure.h"

namespace zev {

// Whether the JVM's narrow text holds `text` unchanged (os/text.h).
using os::FitsNarrowText;

// How paths are judged and shortened; tests put rules of their own in place (Wine gives
// every file a short name, so the case of a volume without them is staged through
// `short_form`).
struct NarrowTextRules {
  std::function<bool(std::u16string_view)> fits = FitsNarrowText;
  // The short form of an existing path; nothing when it does not exist.
  std::function<std::optional<std::u16string>(std::u16string_view)> short_form = os::ShortPathName;
};

// The path as the JVM can be given it: as it is when it fits (or when it names nothing that
// exists: it names nothing either way), else its short form when that fits. Nothing when
// neither does.
std::optional<std::u16string> PassablePath(std::u16string_view path, const NarrowTextRules& rules = {});

// PassablePath in place; the failure 232 names the path when it cannot be passed.
std::optional<Failure> MakePathPassable(std::u16string& path, const NarrowTextRules& rules = {});

// Every entry of a path list (entries separated by the platform's list separator) made
// passable. The failure 232 names the first entry that cannot be passed; with
// `keep_unpassable` such an entry stays as it is instead (the inherited search path: the
// application does not depend on its folders, and the JVM got them so before).
std::optional<Failure> MakeListPassable(std::u16string& list, const NarrowTextRules& rules = {},
                                        bool keep_unpassable = false);

// The path-bearing part of one JVM option made passable: the lists of -Djava.class.path= and
// -Djava.library.path=, and the value of any other -D<name>= that names an existing file or
// folder. Other options stay as they are. The failure 232 names a path that cannot be passed.
std::optional<Failure> MakeOptionPassable(std::u16string& option, const NarrowTextRules& rules = {});

}  // namespace zev
