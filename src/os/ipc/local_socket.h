// Stream connections between the processes of this machine (Linux only): AF_UNIX sockets
// in the abstract namespace, which need no file and vanish with their last descriptor.
// Every descriptor is close-on-exec, so programs the Java program starts never hold one.
#pragma once
#ifdef _WIN32
#error "POSIX only"
#endif
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "os/handles_posix.h"

namespace zev::os {

class ProcessWatch;

// Abstract names hold at most this many bytes (the socket address minus its leading 0).
inline constexpr size_t kMaxLocalNameBytes = 107;

class LocalListener {
 public:
  LocalListener() = default;
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  // Binds the name and listens. False when the name is taken (errno EADDRINUSE), too
  // long, or the platform refuses.
  bool Listen(std::u16string_view name);

  // Waits for the next connection. Empty once Stop was called, or when the wait fails.
  FileDescriptor Accept();

  // Makes a waiting Accept, and every later one, return empty. Any thread may call it.
  void Stop();

 private:
  FileDescriptor socket_;
  FileDescriptor stop_;  // an eventfd that Stop makes readable
};

// Connects to a listener without waiting. Empty when nobody listens under the name or
// the listener's queue of connections is full. The connection is non-blocking.
FileDescriptor ConnectLocal(std::u16string_view name);

struct PeerCredentials {
  uint32_t process_id = 0;
  uint32_t user_id = 0;
};

// The kernel's record of who is at the other end of a connection (the process that
// connected, or the one that listens). Nothing when it cannot be read.
std::optional<PeerCredentials> PeerOf(int connection);

// The real user id of this process.
uint32_t CurrentUserId();

// Sends all `size` bytes within `timeout`. False when the other end is gone (no SIGPIPE is
// raised), the time passed or the platform refuses.
bool SendAll(int connection, const void* data, size_t size, std::chrono::milliseconds timeout);

enum class ReceiveResult { kReceived, kClosed, kTimedOut, kFailed };

// Receives exactly `size` bytes within `timeout`. kClosed when the other end closed first
// (also part-way through).
ReceiveResult ReceiveAll(int connection, void* data, size_t size, std::chrono::milliseconds timeout);

enum class WaitResult { kReadable, kProcessEnded, kTimedOut };

// Waits up to `timeout` until the connection has something to read (data, or its end) or
// `process` (may be null or not open) has ended. Readable wins when both hold.
WaitResult WaitReadableOrEnd(int connection, const ProcessWatch* process, std::chrono::milliseconds timeout);

}  // namespace zev::os
