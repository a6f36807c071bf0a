// What opening a named object shared between processes (a shared block, a named mutex)
// came to.
#pragma once

namespace zev::os {

enum class SharedObjectError {
  kNone,
  // Linux: the name is held by an object this user cannot trust: another user's, one that
  // others may open as well, or something other than a shared memory object. Anybody may
  // create a name in the shared namespace before its user does.
  kForeign,
  // The platform refused or the object is unusable; its last error says why.
  kUnavailable,
};

// True when the object was had.
struct SharedObjectResult {
  SharedObjectError error = SharedObjectError::kNone;
  explicit operator bool() const { return error == SharedObjectError::kNone; }
};

}  // namespace zev::os
