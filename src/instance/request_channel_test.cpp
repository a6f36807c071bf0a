#include "instance/request_channel.h"

#include <gtest/gtest.h>

#include <climits>

#include "instance/instance_testing.h"

namespace zev::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RequestChannel, AnswersTravelWholeWithTheirSign) {
  const InstanceObjectNames names = ObjectNamesFor(FreshInstanceName("answers"));
  const int32_t answers[] = {0, -5, 1, INT_MIN, INT_MAX, 259, -1};
  ListenerThread listener(names, AnswerWith([&](size_t index) { return std::optional<int32_t>(answers[index]); }));
  ASSERT_TRUE(listener.Opened());
  for (const int32_t expected : answers) {
    RequestSender sender;
    ASSERT_TRUE(sender.Open(names));
    ASSERT_EQ(sender.TrySend(listener.ThreadId(), listener.RequestId(), os::CurrentProcessId(), seconds(5)),
              SendResult::kAccepted);
    EXPECT_EQ(sender.WaitForAnswer(), expected);
  }
  const std::vector<uint32_t> senders = listener.Senders();
  ASSERT_EQ(senders.size(), std::size(answers));
  for (const uint32_t sender : senders) EXPECT_EQ(sender, os::CurrentThreadId());
}

TEST(RequestChannel, NobodyListeningIsWorthAnotherTry) {
  const InstanceObjectNames names = ObjectNamesFor(FreshInstanceName("nobody"));
  RequestSender sender;
  ASSERT_TRUE(sender.Open(names));
  uint32_t request_id = 12345;
#ifdef _WIN32
  RequestListener unused;  // registers the messages, so the id is the right one
  ASSERT_TRUE(unused.Open(names));
  request_id = unused.RequestId();
#endif
  const auto start = std::chrono::steady_clock::now();
  // A thread id that no thread has; on Linux no socket is bound.
  EXPECT_EQ(sender.TrySend(0xFFFFFFF0u, request_id, os::CurrentProcessId(), seconds(5)), SendResult::kUnreachable);
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(2));
}

TEST(RequestChannel, UnansweredSenderLearnsNothingUntilTheFirstInstanceEnds) {
  // The first instance here is this very process, which does not end: the sender must not
  // have an answer of its own making. Only the acknowledgement is seen.
  const InstanceObjectNames names = ObjectNamesFor(FreshInstanceName("unanswered"));
  ListenerThread listener(names, AnswerWith([](size_t) { return std::optional<int32_t>(); }));
  ASSERT_TRUE(listener.Opened());
  RequestSender sender;
  ASSERT_TRUE(sender.Open(names));
  EXPECT_EQ(sender.TrySend(listener.ThreadId(), listener.RequestId(), os::CurrentProcessId(), seconds(5)),
            SendResult::kAccepted);
  EXPECT_EQ(listener.Senders().size(), 1u);
}

}  // namespace
}  // namespace zev::test
