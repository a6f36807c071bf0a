#ifndef _WIN32
#error "Windows test helper"
#endif
#include <winsock2.h>

#include <algorithm>

#include "support/loopback_socket.h"

namespace zev::test {

namespace {

bool StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

}  // namespace

intptr_t ListenOnLoopback(uint16_t& port) {
  if (!StartWinsock()) return -1;
  const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::closesocket(listener);
    return -1;
  }
  port = ntohs(address.sin_port);
  return static_cast<intptr_t>(listener);
}

intptr_t AcceptConnection(intptr_t listener) {
  const SOCKET connection = ::accept(static_cast<SOCKET>(listener), nullptr, nullptr);
  return connection == INVALID_SOCKET ? -1 : static_cast<intptr_t>(connection);
}

std::string ReceiveHead(intptr_t connection) {
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const int read = ::recv(static_cast<SOCKET>(connection), buffer, sizeof buffer, 0);
    if (read <= 0) break;
    head.append(buffer, static_cast<size_t>(read));
  }
  return head;
}

bool SendAll(intptr_t connection, std::string_view bytes) {
  while (!bytes.empty()) {
    const int piece = static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20));
    const int sent = ::send(static_cast<SOCKET>(connection), bytes.data(), piece, 0);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

void CloseSocket(intptr_t socket) { ::closesocket(static_cast<SOCKET>(socket)); }

void ShutDownListener(intptr_t listener) { ::closesocket(static_cast<SOCKET>(listener)); }

}  // namespace zev::test
