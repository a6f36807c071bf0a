#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/ipc/local_socket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/process_wait.h"
#include "util/utf.h"

namespace zev::os {

namespace {

// The address of an abstract name: a 0 byte, then the name, without a terminator.
std::optional<std::pair<sockaddr_un, socklen_t>> AbstractAddress(std::u16string_view name) {
  const std::string bytes = Utf16ToUtf8(name);
  if (bytes.empty() || bytes.size() > kMaxLocalNameBytes) return std::nullopt;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, bytes.data(), bytes.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes.size());
  return std::make_pair(address, length);
}

// Milliseconds left until `deadline`, for poll; never negative.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on one descriptor until the deadline; false when time ran out.
bool PollUntil(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, MillisecondsUntil(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // let the following call report the failure
  }
}

}  // namespace

bool LocalListener::Listen(std::u16string_view name) {
  const auto address = AbstractAddress(name);
  if (!address) return false;
  socket_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  stop_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!socket_ || !stop_) return false;
  if (::bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&address->first), address->second) != 0) return false;
  return ::listen(socket_.Get(), SOMAXCONN) == 0;
}

FileDescriptor LocalListener::Accept() {
  for (;;) {
    pollfd entries[2] = {{socket_.Get(), POLLIN, 0}, {stop_.Get(), POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return FileDescriptor();
    }
    if (entries[1].revents != 0) return FileDescriptor();
    if (entries[0].revents & (POLLERR | POLLNVAL)) return FileDescriptor();
    FileDescriptor connection(::accept4(socket_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    // A client that gave up between poll and accept is no reason to stop listening.
    if (connection || errno == ECONNABORTED || errno == EINTR || errno == EAGAIN) {
      if (connection) return connection;
      continue;
    }
    return FileDescriptor();
  }
}

void LocalListener::Stop() {
  if (!stop_) return;
  const uint64_t one = 1;
  // An eventfd write of 1 fails only when the counter is full, and then it is readable.
  [[maybe_unused]] const ssize_t written = ::write(stop_.Get(), &one, sizeof one);
}

FileDescriptor ConnectLocal(std::u16string_view name) {
  const auto address = AbstractAddress(name);
  if (!address) return FileDescriptor();
  // Non-blocking: a listener whose queue is full (one that never accepts, perhaps another
  // user's on a name taken first) makes a blocking connect wait for ever; this one fails
  // at once with EAGAIN instead. The calls that follow wait with time-outs of their own.
  FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!connection) return connection;
  int result;
  do {
    result = ::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address->first), address->second);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return FileDescriptor();
  return connection;
}

std::optional<PeerCredentials> PeerOf(int connection) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
  return PeerCredentials{static_cast<uint32_t>(credentials.pid), static_cast<uint32_t>(credentials.uid)};
}

uint32_t CurrentUserId() { return static_cast<uint32_t>(::getuid()); }

bool SendAll(int connection, const void* data, size_t size, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = ::send(connection, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes += sent;
      size -= static_cast<size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && PollUntil(connection, POLLOUT, deadline)) continue;
    return false;
  }
  return true;
}

ReceiveResult ReceiveAll(int connection, void* data, size_t size, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::recv(connection, bytes, size, MSG_DONTWAIT);
    if (got > 0) {
      bytes += got;
      size -= static_cast<size_t>(got);
      continue;
    }
    if (got == 0) return ReceiveResult::kClosed;
    if (errno == EINTR) continue;
    if (errno == ECONNRESET) return ReceiveResult::kClosed;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return ReceiveResult::kFailed;
    if (!PollUntil(connection, POLLIN, deadline)) return ReceiveResult::kTimedOut;
  }
  return ReceiveResult::kReceived;
}

WaitResult WaitReadableOrEnd(int connection, const ProcessWatch* process, std::chrono::milliseconds timeout) {
  const int process_fd = process && process->IsOpen() ? static_cast<int>(process->Native()) : -1;
  pollfd entries[2] = {{connection, POLLIN, 0}, {process_fd, POLLIN, 0}};
  int ready;
  do {
    ready = ::poll(entries, process_fd >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) return WaitResult::kTimedOut;
  // A failed poll lets the read that follows report the failure.
  if (ready < 0 || entries[0].revents != 0) return WaitResult::kReadable;
  return entries[1].revents != 0 ? WaitResult::kProcessEnded : WaitResult::kTimedOut;
}

}  // namespace zev::os
