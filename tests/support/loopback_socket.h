// The few socket calls the loopback server needs, for POSIX sockets and Winsock alike.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zev::test {

// A socket listening on 127.0.0.1 at a free port (set into `port`); -1 on failure.
intptr_t ListenOnLoopback(uint16_t& port);
// The next connection; -1 once the listener is closed.
intptr_t AcceptConnection(intptr_t listener);
// Reads up to the end of a request's head ("\r\n\r\n"); what came, possibly less.
std::string ReceiveHead(intptr_t connection);
bool SendAll(intptr_t connection, std::string_view bytes);
void CloseSocket(intptr_t socket);
// Ends a listener so that a thread waiting in AcceptConnection returns.
void ShutDownListener(intptr_t listener);

}  // namespace zev::test
