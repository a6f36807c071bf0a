#ifdef _WIN32
#error "POSIX test helper"
#endif
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "support/loopback_socket.h"

namespace zev::test {

intptr_t ListenOnLoopback(uint16_t& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener);
    return -1;
  }
  port = ntohs(address.sin_port);
  return listener;
}

intptr_t AcceptConnection(intptr_t listener) {
  for (;;) {
    const int connection = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) return connection;
    if (errno != EINTR) return -1;
  }
}

std::string ReceiveHead(intptr_t connection) {
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t read = ::recv(static_cast<int>(connection), buffer, sizeof buffer, 0);
    if (read <= 0) break;
    head.append(buffer, static_cast<size_t>(read));
  }
  return head;
}

bool SendAll(intptr_t connection, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(static_cast<int>(connection), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

void CloseSocket(intptr_t socket) { ::close(static_cast<int>(socket)); }

void ShutDownListener(intptr_t listener) {
  ::shutdown(static_cast<int>(listener), SHUT_RDWR);
  ::close(static_cast<int>(listener));
}

}  // namespace zev::test
