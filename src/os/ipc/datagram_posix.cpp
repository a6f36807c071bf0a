#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/ipc/datagram_posix.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "os/handles_posix.h"

namespace zev::os {

namespace {

// The socket address of a path or an '@' name; nothing when it does not fit. A path keeps
// its terminating zero inside the address; an abstract name is counted exactly.
std::optional<std::pair<sockaddr_un, socklen_t>> AddressOf(std::string_view address) {
  sockaddr_un socket_address{};
  socket_address.sun_family = AF_UNIX;
  const bool abstract = !address.empty() && address.front() == '@';
  if (address.size() < (abstract ? 2u : 1u) || address.size() >= sizeof socket_address.sun_path) return std::nullopt;
  if (!abstract && address.find('\0') != std::string_view::npos) return std::nullopt;
  std::memcpy(socket_address.sun_path, address.data(), address.size());
  if (abstract) socket_address.sun_path[0] = '\0';
  const size_t length = offsetof(sockaddr_un, sun_path) + address.size() + (abstract ? 0 : 1);
  return std::make_pair(socket_address, static_cast<socklen_t>(length));
}

}  // namespace

bool SendDatagram(std::string_view address, std::string_view datagram) {
  const auto socket_address = AddressOf(address);
  if (!socket_address) return false;
  FileDescriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket) return false;
  const ssize_t sent = ::sendto(socket.Get(), datagram.data(), datagram.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&socket_address->first), socket_address->second);
  return sent == static_cast<ssize_t>(datagram.size());
}

}  // namespace zev::os
