#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/ipc/shared_memory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os/handles_posix.h"
#include "os/ipc/private_object_posix.h"
#include "util/utf.h"

namespace zev::os {

struct SharedMemory::State {
  FileDescriptor fd;
  void* view = nullptr;
  size_t size = 0;
  bool owner = false;
  std::string name;
};

namespace {

// A new owner sizes the block right after taking its lock; openers wait this long for it.
constexpr auto kSizingWait = std::chrono::seconds(2);

enum class Opened { kOwner, kOpener, kRetry, kForeign, kFailed };

// One attempt: open (or create) the name and find out whether this process is its owner.
Opened OpenOnce(const std::string& name, size_t size, FileDescriptor& fd) {
  switch (OpenPrivateObject(name, fd)) {
    case SharedObjectError::kNone: break;
    case SharedObjectError::kForeign: return Opened::kForeign;
    case SharedObjectError::kUnavailable: return Opened::kFailed;
  }
  struct stat status {};
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
    if (::fstat(fd.Get(), &status) != 0) return Opened::kFailed;
    // An owner on its way out removed the name after we opened it: open the new one.
    if (status.st_nlink == 0) return Opened::kRetry;
    if (static_cast<size_t>(status.st_size) < size && ::ftruncate(fd.Get(), static_cast<off_t>(size)) != 0) {
      return Opened::kFailed;
    }
    return Opened::kOwner;
  }
  if (errno != EWOULDBLOCK) return Opened::kFailed;
  if (::fstat(fd.Get(), &status) != 0) return Opened::kFailed;
  return static_cast<size_t>(status.st_size) < size ? Opened::kRetry : Opened::kOpener;
}

// The names RemoveNameAtExit keeps. Never destroyed: the exit handler runs while static
// objects are being torn down.
struct NamesAtExit {
  std::mutex mutex;
  std::vector<std::string> names;
};

NamesAtExit& RemovedAtExit() {
  static NamesAtExit* const names = new NamesAtExit;
  return *names;
}

void RemoveNamesNow() {
  NamesAtExit& list = RemovedAtExit();
  std::lock_guard lock(list.mutex);
  for (const std::string& name : list.names) ::shm_unlink(name.c_str());
  list.names.clear();
}

}  // namespace

void RemoveNameAtExit(std::u16string_view name) {
  static std::once_flag handler;
  std::call_once(handler, [] { std::atexit(RemoveNamesNow); });
  NamesAtExit& list = RemovedAtExit();
  std::lock_guard lock(list.mutex);
  list.names.push_back(Utf16ToUtf8(name));
}

void CancelRemovalAtExit(std::u16string_view name) {
  NamesAtExit& list = RemovedAtExit();
  std::lock_guard lock(list.mutex);
  const std::string narrow = Utf16ToUtf8(name);
  list.names.erase(std::remove(list.names.begin(), list.names.end(), narrow), list.names.end());
}

SharedMemory::SharedMemory() : state_(std::make_unique<State>()) {}
SharedMemory::~SharedMemory() { Close(); }

SharedObjectResult SharedMemory::CreateOrOpen(std::u16string_view name, size_t size) {
  Close();
  const std::string narrow = Utf16ToUtf8(name);
  const auto deadline = std::chrono::steady_clock::now() + kSizingWait;
  FileDescriptor fd;
  Opened opened = OpenOnce(narrow, size, fd);
  while (opened == Opened::kRetry) {
    if (std::chrono::steady_clock::now() > deadline) {
      errno = EAGAIN;
      return {SharedObjectError::kUnavailable};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    opened = OpenOnce(narrow, size, fd);
  }
  if (opened == Opened::kForeign) return {SharedObjectError::kForeign};
  if (opened == Opened::kFailed) return {SharedObjectError::kUnavailable};
  void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
  if (view == MAP_FAILED) return {SharedObjectError::kUnavailable};
  state_->fd = std::move(fd);
  state_->view = view;
  state_->size = size;
  state_->owner = opened == Opened::kOwner;
  state_->name = narrow;
  return {};
}

void* SharedMemory::Data() const { return state_->view; }
size_t SharedMemory::Size() const { return state_->size; }
bool SharedMemory::IsOwner() const { return state_->owner; }

void SharedMemory::Close() {
  // Removed while the lock is still held, so no later start can mistake the old block
  // for a served one.
  if (state_->owner) ::shm_unlink(state_->name.c_str());
  if (state_->view != nullptr) ::munmap(state_->view, state_->size);
  state_->fd.Reset();
  state_->view = nullptr;
  state_->size = 0;
  state_->owner = false;
}

void SharedMemory::Abandon() {
  state_->fd.Release();
  state_->view = nullptr;
  state_->size = 0;
  state_->owner = false;
}

}  // namespace zev::os
