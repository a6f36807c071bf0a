/*
 * Exercises the shared block and the named mutex through their public calls, with several objects
 * in one process playing the parts of separate processes. The block tests follow ownership, shared
 * contents and the fresh start after a close; the mutex test follows a refused, time-limited wait
 * and then a successful one. Each test makes its own name, so none meets another's objects.
 */
#include "os/ipc/shared_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <cstring>
#include <random>
#include <string>

#include "os/ipc/named_mutex.h"
#include "os/process_wait.h"
#include "util/strings.h"

namespace zev::os {
namespace {

// A name no other run uses; valid both as a Windows object name and a POSIX one.
std::u16string FreshName(const char* what) {
  // The process id and the salt tell runs apart, the counter tells calls within one run apart.
  static int counter = 0;
  static const unsigned salt = std::random_device{}();
  return u"/zevtest_os_" + Ascii(what) + u"_" + ToDecimalUnsigned(CurrentProcessId()) + u"_" + ToDecimalUnsigned(salt) +
         u"_" + ToDecimal(counter++);
}

TEST(SharedMemory, CreatorOwnsOthersOpenTheSameZeroedBytes) {
  const std::u16string name = FreshName("block");
  SharedMemory owner;
  ASSERT_TRUE(owner.CreateOrOpen(name, 2092));
  EXPECT_TRUE(owner.IsOwner());
  const auto* bytes = static_cast<const unsigned char*>(owner.Data());
  EXPECT_TRUE(std::all_of(bytes, bytes + 2092, [](unsigned char b) { return b == 0; }));
  std::memcpy(owner.Data(), "hello", 5);

  // Being in the same process does not make this one an owner: on Linux its separate open of the
  // object has a lock of its own that conflicts with the first, and on Windows the mapping already
  // exists.
  SharedMemory opener;
  ASSERT_TRUE(opener.CreateOrOpen(name, 2092));
  EXPECT_FALSE(opener.IsOwner());
  EXPECT_EQ(std::memcmp(opener.Data(), "hello", 5), 0);
  // Bytes 2087 to 2091 are the last five of 2092, so this also shows that the view reaches the end
  // of the block.
  std::memcpy(static_cast<char*>(opener.Data()) + 2087, "world", 5);
  EXPECT_EQ(std::memcmp(bytes + 2087, "world", 5), 0);

  // Asking for more than the block holds fails instead of mapping beyond it.
  SharedMemory greedy;
  // On Linux a block that stays too small looks like one still being sized, so this call retries
  // for about two seconds before it fails.
  EXPECT_FALSE(greedy.CreateOrOpen(name, 1 << 20));
}

TEST(SharedMemory, AfterTheOwnerClosesTheNextOneOwnsAFreshBlock) {
  const std::u16string name = FreshName("fresh");
  {
    SharedMemory owner;
    ASSERT_TRUE(owner.CreateOrOpen(name, 64));
    std::memcpy(owner.Data(), "old", 3);
  }
  SharedMemory next;
  ASSERT_TRUE(next.CreateOrOpen(name, 64));
  EXPECT_TRUE(next.IsOwner());
  // Had the old block survived, this byte would be 'o'.
  EXPECT_EQ(static_cast<const char*>(next.Data())[0], 0);
}

TEST(NamedMutex, OneHolderAtATimeAndTheWaitIsBounded) {
  const std::u16string name = FreshName("mutex");
  NamedMutex first;
  ASSERT_TRUE(first.Open(name));
  // A zero timeout still makes one attempt, which is enough for a free mutex.
  ASSERT_TRUE(first.Lock(std::chrono::milliseconds(0)));
  bool second_got_it = true;
  std::chrono::steady_clock::duration waited{};
  // Windows mutexes belong to threads, so the second holder is another thread.
  std::thread other([&] {
    NamedMutex second;
    ASSERT_TRUE(second.Open(name));
    const auto start = std::chrono::steady_clock::now();
    second_got_it = second.Lock(std::chrono::milliseconds(200));
    waited = std::chrono::steady_clock::now() - start;
  });
  other.join();
  EXPECT_FALSE(second_got_it);
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_LT(waited, std::chrono::seconds(2));
  first.Unlock();
  std::thread after([&] {
    NamedMutex second;
    ASSERT_TRUE(second.Open(name));
    second_got_it = second.Lock(std::chrono::milliseconds(200));
  });
  after.join();
  EXPECT_TRUE(second_got_it);
  NamedMutex::RemoveName(name);
}

}  // namespace
}  // namespace zev::os
