// Last-error value of the calling thread: GetLastError on Windows, errno on Linux.
#pragma once
#include <cstdint>

namespace zev::os {

uint32_t LastError();
void SetLastError(uint32_t code);

// The error code meaning "the folder exists already" on this platform.
extern const uint32_t kErrorAlreadyExists;
// The error code of a name the platform cannot use.
extern const uint32_t kErrorInvalidName;

// Keeps the last-error value across cleanup code, so a release on the way out never hides
// the code of the call that failed.
class LastErrorPreserver {
 public:
  LastErrorPreserver() : saved_(LastError()) {}
  ~LastErrorPreserver() { SetLastError(saved_); }
  LastErrorPreserver(const LastErrorPreserver&) = delete;
  LastErrorPreserver& operator=(const LastErrorPreserver&) = delete;

 private:
  uint32_t saved_;
};

}  // namespace zev::os
