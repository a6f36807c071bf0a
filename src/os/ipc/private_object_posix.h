// POSIX shared memory objects that belong to this user alone. Every user of the machine
// can create names in the shared memory namespace (/dev/shm), and the names the launcher
// uses can be computed by anyone, so an object found under such a name is used only when
// it is this user's own and closed to everybody else.
#pragma once
#ifdef _WIN32
#error "POSIX only"
#endif
#include <string>

#include "os/handles_posix.h"
#include "os/ipc/shared_object.h"

namespace zev::os {

// Opens the object `name` for reading and writing, creating it exclusively (mode 0600)
// when there is none. An existing object is taken only when it is a regular object owned
// by this process's effective user without any permission for group or others; anything
// else is kForeign, and `fd` stays empty.
SharedObjectError OpenPrivateObject(const std::string& name, FileDescriptor& fd);

// Whether the open object is a regular one of this process's effective user, closed to
// everyone else: the only kind OpenPrivateObject takes.
bool IsPrivateObject(int fd);

}  // namespace zev::os
