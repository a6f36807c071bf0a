/*
 * Wraps the Win32 message calls for a thread that is reached by its id. Messages taken from the
 * queue pass through FromMsg, which turns them into the platform-neutral ThreadMessage. A
 * receiving thread calls EnsureMessageQueue before others post to it, then takes messages by
 * polling or by waiting.
 */
#ifndef _WIN32
#error "Windows implementation"
#endif
#include "os/ipc/thread_messages.h"

#include <string>

#include "os/process_wait.h"
#include "os/win32.h"

namespace zev::os {

namespace {
ThreadMessage FromMsg(const MSG& msg) {
  return ThreadMessage{msg.message, static_cast<uintptr_t>(msg.wParam), static_cast<intptr_t>(msg.lParam),
                       msg.hwnd != nullptr};
}
}  // namespace

uint32_t RegisterMessage(std::u16string_view name) {
  const std::u16string text(name);
  return ::RegisterWindowMessageW(W(text));
}

void EnsureMessageQueue() {
  // Peeking is what makes the system create the queue; PM_NOREMOVE leaves any message already
  // there in place.
  MSG msg;
  ::PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

bool PostToThread(uint32_t thread_id, uint32_t message, uintptr_t first, intptr_t second) {
  return ::PostThreadMessageW(thread_id, message, static_cast<WPARAM>(first), static_cast<LPARAM>(second)) != FALSE;
}

bool PostQuit(uint32_t thread_id) { return PostToThread(thread_id, WM_QUIT, 0, 0); }

std::optional<ThreadMessage> TakeMessage() {
  MSG msg;
  // A quit message comes back here as an ordinary one with id WM_QUIT, whereas WaitForMessage
  // turns it into nothing.
  if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return std::nullopt;
  return FromMsg(msg);
}

std::optional<ThreadMessage> WaitForMessage() {
  MSG msg;
  // 0 is the quit message, -1 a failed wait.
  if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) return std::nullopt;
  return FromMsg(msg);
}

bool WaitForPostOrEnd(const ProcessWatch* process, std::chrono::milliseconds timeout) {
  HANDLE handle = process ? reinterpret_cast<HANDLE>(process->Native()) : nullptr;
  const DWORD count = handle ? 1 : 0;
  const DWORD result = ::MsgWaitForMultipleObjects(count, handle ? &handle : nullptr, FALSE,
                                                   static_cast<DWORD>(timeout.count()), QS_POSTMESSAGE);
  // A new message is reported as WAIT_OBJECT_0 + count. Without a process count is 0, so
  // WAIT_OBJECT_0 then means a message and must not be taken for an ended process.
  return count == 1 && result == WAIT_OBJECT_0;
}

}  // namespace zev::os
