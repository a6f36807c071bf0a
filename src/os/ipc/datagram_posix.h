// One datagram to a Unix-domain datagram socket of this machine (Linux only), as a service
// manager's notification socket takes them.
#pragma once
#ifdef _WIN32
#error "POSIX only"
#endif
#include <string_view>

namespace zev::os {

// Sends `datagram` to the socket at `address`: a file system path, or a name in the
// abstract namespace written with a leading '@'. Never blocks. False when the address is
// empty or too long for a socket address, or the datagram could not be sent.
bool SendDatagram(std::string_view address, std::string_view datagram);

}  // namespace zev::os
