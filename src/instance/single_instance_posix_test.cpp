// What another local user can do to a user's single-instance objects on Linux: names in
// the shared memory namespace and abstract socket names can be taken by anybody first.
// The other user is a child process of this test under a user id of its own (see
// support/other_user_posix.h); the test itself is the victim.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <future>

#include "instance/instance_testing.h"
#include "instance/shared_block.h"
#include "instance/single_instance.h"
#include "os/ipc/shared_memory.h"
#include "support/other_user_posix.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

#define REQUIRE_OTHER_USER()                           \
  do {                                                 \
    std::string reason;                                \
    if (!OtherUserId(&reason)) GTEST_SKIP() << reason; \
  } while (false)

// Creates the POSIX shared memory object `name` as the other user would: `mode` exactly,
// sized like a shared block, its lock held when asked. The descriptor stays open in the
// child for as long as it runs.
bool CreateObject(const std::string& name, mode_t mode, bool hold_lock) {
  const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
  if (fd < 0 || ::fchmod(fd, mode) != 0 || ::ftruncate(fd, kBlockSize) != 0) return false;
  return !hold_lock || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Binds the abstract socket name and listens with a queue of `backlog`; with `fill`, one
// connection of its own takes the queue's only place, so further connects find it full.
bool ListenOn(const std::u16string& name, int backlog, bool fill) {
  const std::string bytes = U8(name);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, bytes.data(), bytes.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes.size());
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) != 0) return false;
  if (::listen(listener, backlog) != 0) return false;
  if (!fill) return true;
  const int own = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  return ::connect(own, reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

// Accepts what waits on the listener the child made (descriptor 3 onwards: the first
// socket it opened after the pipes) and tells whether any byte came: 0 none, 1 some.
int AnythingReceived() {
  for (int fd = 3; fd < 64; ++fd) {
    const int connection = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK);
    if (connection < 0) continue;
    char byte = 0;
    ::usleep(100000);
    return ::recv(connection, &byte, 1, 0) > 0 ? 1 : 0;
  }
  return 0;
}

// The bytes of a shared memory object, read as root.
std::string ObjectBytes(const std::string& name) {
  const int fd = ::shm_open(name.c_str(), O_RDONLY, 0);
  if (fd < 0) return {};
  std::string bytes(kBlockSize, '\0');
  const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
  ::close(fd);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}

bool HoldsText(const std::string& bytes, std::u16string_view text) {
  const std::string needle(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  return bytes.find(needle) != std::string::npos;
}

// The instance's objects go at the end, whoever made them.
struct RemovedAtEnd {
  InstanceObjectNames names;
  ~RemovedAtEnd() {
    ::shm_unlink(U8(names.block).c_str());
    ::shm_unlink(U8(names.writer_mutex).c_str());
  }
};

TEST(SingleInstanceOtherUser, ABlockNameTakenByAnotherUserIsNeverUsed) {
  REQUIRE_OTHER_USER();
  struct Case {
    const char* what;
    mode_t mode = 0666;
    bool hold_lock = false;  // held: this start would take it for a first instance's
  };
  const Case cases[] = {
      {.what = "open to all"},
      {.what = "open to all, its lock held", .hold_lock = true},
      {.what = "closed to others", .mode = 0600, .hold_lock = true},
  };
  for (const Case& c : cases) {
    const std::u16string name = FreshInstanceName("foreignblock");
    const RemovedAtEnd names{ObjectNamesFor(name)};
    const std::string block = U8(names.names.block);
    OtherUserProcess other([&] { return CreateObject(block, c.mode, c.hold_lock); });
    ASSERT_TRUE(other.Ready()) << c.what;
    const auto start = steady_clock::now();
    SingleInstanceGuard guard;
    EXPECT_TRUE(guard.SetUpAs(name, {u"--token=2f9c", u"my secret"})) << c.what;
    EXPECT_LT(steady_clock::now() - start, seconds(2)) << c.what;
    EXPECT_FALSE(guard.IsActive()) << c.what << ": runs as an ordinary launcher";
    EXPECT_EQ(guard.Problem(), SingleInstanceProblem::kBlockForeign) << c.what;
    const std::string bytes = ObjectBytes(block);
    EXPECT_FALSE(HoldsText(bytes, u"my secret")) << c.what << ": the arguments went into the other user's block";
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == 0; }))
        << c.what << ": something was written there";
  }
}

TEST(SingleInstanceOtherUser, AWritersMutexTakenByAnotherUserCostsNoWait) {
  REQUIRE_OTHER_USER();
  const std::u16string name = FreshInstanceName("foreignmutex");
  const RemovedAtEnd names{ObjectNamesFor(name)};
  SingleInstanceGuard first;
  ASSERT_TRUE(first.SetUpAs(name, {}));
  ASSERT_TRUE(first.IsFirstInstance());
  OtherUserProcess other([&] { return CreateObject(U8(names.names.writer_mutex), 0666, true); });
  ASSERT_TRUE(other.Ready());
  const auto start = steady_clock::now();
  SingleInstanceGuard later;
  EXPECT_TRUE(later.SetUpAs(name, {u"x"}));
  EXPECT_LT(steady_clock::now() - start, seconds(2)) << "waited for a lock another user holds";
  EXPECT_FALSE(later.IsActive());
  EXPECT_EQ(later.Problem(), SingleInstanceProblem::kWriterMutexForeign);
}

TEST(SingleInstanceOtherUser, ASocketNameTakenFirstLeavesAnOrdinaryLauncher) {
  REQUIRE_OTHER_USER();
  const std::u16string name = FreshInstanceName("squatted");
  const RemovedAtEnd names{ObjectNamesFor(name)};
  OtherUserProcess other([&] { return ListenOn(names.names.socket, 16, false); });
  ASSERT_TRUE(other.Ready());
  const auto start = steady_clock::now();
  SingleInstanceGuard guard;
  EXPECT_TRUE(guard.SetUpAs(name, {}));
  EXPECT_LT(steady_clock::now() - start, seconds(2));
  EXPECT_FALSE(guard.IsActive());
  EXPECT_EQ(guard.Problem(), SingleInstanceProblem::kChannelNameTaken);
  os::SharedMemory next;  // the block went with the attempt
  ASSERT_TRUE(next.CreateOrOpen(names.names.block, kBlockSize));
  EXPECT_TRUE(next.IsOwner());
}

// The later instance's side: the block (this user's) names a listener, but the socket under
// the name is another user's, left behind after the first instance's listener closed.
class ForeignListener : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!OtherUserId(&reason)) GTEST_SKIP() << reason;
    ASSERT_TRUE(block_.CreateOrOpen(names_.names.block, kBlockSize));
    StoreBlockField(block_.Data(), kRequestIdOffset, 77);
    StoreBlockField(block_.Data(), kProcessIdOffset, static_cast<uint32_t>(::getpid()));
    StoreBlockField(block_.Data(), kListenerThreadOffset, 78);
  }

  const std::u16string name_ = FreshInstanceName("foreignlistener");
  const RemovedAtEnd names_{ObjectNamesFor(name_)};
  os::SharedMemory block_;
};

TEST_F(ForeignListener, IsToldNothingAndTheStartGoesOn) {
  OtherUserProcess other([&] { return ListenOn(names_.names.socket, 16, false); }, AnythingReceived);
  ASSERT_TRUE(other.Ready());
  const auto start = steady_clock::now();
  SingleInstanceGuard later;
  EXPECT_TRUE(later.SetUpAs(name_, {u"my secret"}));
  EXPECT_LT(steady_clock::now() - start, seconds(2));
  EXPECT_FALSE(later.IsActive());
  EXPECT_EQ(later.Problem(), SingleInstanceProblem::kListenerForeign);
  EXPECT_EQ(other.Finish(), 0) << "the other user's socket received bytes";
}

TEST_F(ForeignListener, ThatNeverAcceptsCostsNoMoreThanTheBoundedWait) {
  auto other = std::make_unique<OtherUserProcess>([&] { return ListenOn(names_.names.socket, 0, true); });
  ASSERT_TRUE(other->Ready());
  auto handed_over = std::async(std::launch::async, [&] {
    SingleInstanceGuard later;
    const bool result = later.SetUpAs(name_, {u"a"});
    return std::make_pair(result, later.Problem());
  });
  const bool in_time = handed_over.wait_for(seconds(10)) == std::future_status::ready;
  other->Kill();  // lets a connect that waits for a place in the queue go on
  EXPECT_TRUE(in_time) << "the later instance waited for the other user's listener";
  const auto [result, problem] = handed_over.get();
  EXPECT_FALSE(result);
  EXPECT_EQ(problem, SingleInstanceProblem::kListenerUnreachable);
}

}  // namespace
}  // namespace zev::test
