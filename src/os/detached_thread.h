// Threads that nobody waits for: started, their handle released at once, and left to end
// on their own.
#pragma once
#include <cstdint>

namespace zev::os {

using DetachedRoutine = void (*)(void* argument);

// Runs routine(argument) on a new thread with the platform's default stack size. False
// when the thread cannot be created; the routine then never runs and the caller still
// owns `argument`.
bool StartDetachedThread(DetachedRoutine routine, void* argument);

}  // namespace zev::os
