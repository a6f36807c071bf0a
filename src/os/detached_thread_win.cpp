#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/detached_thread.h"

#include <memory>

#include "os/handles_win.h"

namespace zev::os {

namespace {

struct Start {
  DetachedRoutine routine;
  void* argument;
};

DWORD WINAPI DetachedEntry(void* parameter) {
  const std::unique_ptr<Start> start(static_cast<Start*>(parameter));
  start->routine(start->argument);
  return 0;
}

}  // namespace

bool StartDetachedThread(DetachedRoutine routine, void* argument) {
  auto start = std::make_unique<Start>(Start{routine, argument});
  const KernelHandle thread(::CreateThread(nullptr, 0, DetachedEntry, start.get(), 0, nullptr));
  if (!thread) return false;
  start.release();  // the new thread owns it now
  return true;
}

}  // namespace zev::os
