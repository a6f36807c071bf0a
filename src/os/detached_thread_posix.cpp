#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/detached_thread.h"

#include <pthread.h>

#include <memory>

namespace zev::os {

namespace {

struct Start {
  DetachedRoutine routine;
  void* argument;
};

void* DetachedEntry(void* parameter) {
  const std::unique_ptr<Start> start(static_cast<Start*>(parameter));
  start->routine(start->argument);
  return nullptr;
}

}  // namespace

bool StartDetachedThread(DetachedRoutine routine, void* argument) {
  auto start = std::make_unique<Start>(Start{routine, argument});
  pthread_attr_t attributes;
  ::pthread_attr_init(&attributes);
  ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int error = ::pthread_create(&thread, &attributes, DetachedEntry, start.get());
  ::pthread_attr_destroy(&attributes);
  if (error != 0) return false;
  static_cast<void>(start.release());  // the new thread owns it now
  return true;
}

}  // namespace zev::os
