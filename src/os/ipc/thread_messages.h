// Thread message queues and registered messages (Windows only): posting to a thread by its
// id, taking the calling thread's messages, and waiting for them.
#pragma once
#ifndef _WIN32
#error "Windows only"
#endif
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zev::os {

class ProcessWatch;

struct ThreadMessage {
  uint32_t id = 0;
  uintptr_t first = 0;     // wParam
  intptr_t second = 0;     // lParam
  bool to_window = false;  // posted to a window rather than to the thread itself
};

// The message id registered under `name` in the session (RegisterWindowMessageW): every
// process that registers the same name gets the same id. 0 on failure (also for names the
// platform cannot hold).
uint32_t RegisterMessage(std::u16string_view name);

// Gives the calling thread its message queue. A thread has none until it first asks for
// messages, and posts to it fail until then.
void EnsureMessageQueue();

// Posts a message to a thread's queue. False when the platform refuses (no such thread,
// or a thread without a queue yet).
bool PostToThread(uint32_t thread_id, uint32_t message, uintptr_t first, intptr_t second);

// Posts the quit message to a thread; false when the platform refuses.
bool PostQuit(uint32_t thread_id);

// Takes the next message of the calling thread's queue without waiting; nothing when the
// queue is empty.
std::optional<ThreadMessage> TakeMessage();

// Waits for the next message of the calling thread's queue; nothing once the quit message
// arrives or the wait fails.
std::optional<ThreadMessage> WaitForMessage();

// Waits up to `timeout` until a message is posted to the calling thread or `process` ends,
// whichever comes first (messages already in the queue do not count; take them first).
// True when the process ended.
bool WaitForPostOrEnd(const ProcessWatch* process, std::chrono::milliseconds timeout);

}  // namespace zev::os
