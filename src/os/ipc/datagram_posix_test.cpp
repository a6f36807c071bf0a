// One datagram to a socket named by a path or an abstract name, and the addresses that name
// no socket at all.
#include "os/ipc/datagram_posix.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "os/handles_posix.h"
#include "support/test_support.h"

namespace zev::os {
namespace {

// A bound datagram socket; `abstract` binds the name without a file.
FileDescriptor Bound(const std::string& name, bool abstract) {
  FileDescriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
  if (::bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0) return {};
  return socket;
}

std::string Received(const FileDescriptor& socket) {
  char datagram[256];
  const ssize_t size = ::recv(socket.Get(), datagram, sizeof datagram, 0);
  return size < 0 ? std::string("(nothing)") : std::string(datagram, static_cast<size_t>(size));
}

TEST(SendDatagram, ReachesASocketNamedByAPathOrByAnAbstractName) {
  test::TempDir folder;
  const std::string path = (folder / "notify").string();
  const FileDescriptor by_path = Bound(path, false);
  ASSERT_TRUE(by_path);
  EXPECT_TRUE(SendDatagram(path, "READY=1\nMAINPID=42"));
  EXPECT_EQ(Received(by_path), "READY=1\nMAINPID=42");

  const std::string name = "zevtest-datagram-" + std::to_string(::getpid());
  const FileDescriptor by_name = Bound(name, true);
  ASSERT_TRUE(by_name);
  EXPECT_TRUE(SendDatagram("@" + name, "STOPPING=1"));
  EXPECT_EQ(Received(by_name), "STOPPING=1");
}

TEST(SendDatagram, FailsForAddressesThatNameNoSocket) {
  test::TempDir folder;
  for (const std::string& address : {std::string(), std::string("@"), std::string(200, 'x'),
                                     (folder / "nobody listens").string(), std::string("a\0b", 3)}) {
    EXPECT_FALSE(SendDatagram(address, "READY=1")) << address;
  }
}

}  // namespace
}  // namespace zev::os
