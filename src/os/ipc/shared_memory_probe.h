// Looking at a named shared block without creating or taking it: whether a process holds it
// now. For a checker that must leave everything as it finds it.
#pragma once
#include <string_view>

namespace zev::os {

// Windows: a mapping of that name exists (it lives as long as a process holds it). Linux: a
// block of that name exists as the launcher makes one (a regular object of the user's,
// closed to others) and its owner's lock is held (a block left by an owner that has ended
// holds none). False when the name cannot be opened for reading, and at once for anything
// else planted there (a FIFO, a link, another user's object).
bool SharedMemoryIsHeld(std::u16string_view name);

}  // namespace zev::os
