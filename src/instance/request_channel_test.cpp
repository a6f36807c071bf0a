#include "instance/request_channel.h"

#include <gtest/gtest.h>

#include <climits>
#include <future>

#include "instance/instance_testing.h"
#ifdef _WIN32
#include "os/ipc/thread_messages.h"
#endif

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
    EXPECT_FALSE(sender.PassedOn());
  }
  const std::vector<uint32_t> senders = listener.Senders();
  ASSERT_EQ(senders.size(), std::size(answers));
  for (const uint32_t sender : senders) EXPECT_EQ(sender, os::CurrentThreadId());
}

// A first instance that hands its start over passes a taken request on instead of answering
// it; an answer after that is not sent.
TEST(RequestChannel, PassedOnRequestTellsItsSenderSo) {
  const InstanceObjectNames names = ObjectNamesFor(FreshInstanceName("passon"));
  ListenerThread listener(names, [](size_t, ForwardedRequest& request) {
    request.Acknowledge();
    request.PassOn();
    request.Answer(7);
  });
  ASSERT_TRUE(listener.Opened());
  for (int round = 0; round < 2; ++round) {
    RequestSender sender;
    ASSERT_TRUE(sender.Open(names));
    ASSERT_EQ(sender.TrySend(listener.ThreadId(), listener.RequestId(), os::CurrentProcessId(), seconds(5)),
              SendResult::kAccepted);
    EXPECT_EQ(sender.WaitForAnswer(), 0);
    EXPECT_TRUE(sender.PassedOn());
#ifdef _WIN32
    // The answer after it was never posted.
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_FALSE(os::TakeMessage().has_value());
#endif
  }
}

#ifdef _WIN32
// A listener thread that ends without taking a request posted to it loses the request with
// its queue. Its first instance still runs (it gave its role up): the sender learns that
// at once instead of waiting for an acknowledgement that cannot come.
TEST(RequestChannel, ListenerThatEndsWithoutTakingTheRequestIsUnreachable) {
  const InstanceObjectNames names = ObjectNamesFor(FreshInstanceName("ended"));
  RequestListener registered;
  ASSERT_EQ(registered.Open(names), ListenResult::kListening);
  std::atomic<uint32_t> thread_id{0};
  std::atomic<bool> end{false};
  std::thread listener([&] {
    os::EnsureMessageQueue();
    thread_id = os::CurrentThreadId();
    while (!end) std::this_thread::sleep_for(milliseconds(5));
  });
  while (thread_id == 0) std::this_thread::yield();
  auto sent = std::async(std::launch::async, [&] {
    RequestSender sender;
    if (!sender.Open(names)) return SendResult::kRefused;
    return sender.TrySend(thread_id, registered.RequestId(), os::CurrentProcessId(), seconds(30));
  });
  std::this_thread::sleep_for(milliseconds(300));
  end = true;
  listener.join();
  ASSERT_EQ(sent.wait_for(seconds(5)), std::future_status::ready) << "still waiting for an acknowledgement";
  EXPECT_EQ(sent.get(), SendResult::kUnreachable);
}
#endif

TEST(RequestChannel, NobodyListeningIsWorthAnotherTry) {
  const InstanceObjectNames names = ObjectNamesFor(FreshInstanceName("nobody"));
  RequestSender sender;
  ASSERT_TRUE(sender.Open(names));
  uint32_t request_id = 12345;
#ifdef _WIN32
  RequestListener unused;  // registers the messages, so the id is the right one
  ASSERT_EQ(unused.Open(names), ListenResult::kListening);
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

// Requests kept by their workers and answered late and out of order, one of them after its
// sender had gone: each answer reaches its own sender or nobody.
TEST(RequestChannel, LateAnswersReachTheirOwnSenderOnly) {
  const InstanceObjectNames names = ObjectNamesFor(FreshInstanceName("late"));
  std::mutex mutex;
  std::vector<ForwardedRequest> kept;
  ListenerThread listener(names, [&](size_t, ForwardedRequest& request) {
    request.Acknowledge();
    std::lock_guard lock(mutex);
    kept.push_back(std::move(request));
  });
  ASSERT_TRUE(listener.Opened());
  const auto taken = [&](size_t count) {
    for (int i = 0; i < 500 && listener.Senders().size() < count; ++i) std::this_thread::sleep_for(milliseconds(10));
    return listener.Senders().size() == count;
  };
  // The first sender hands its request over and goes away at once.
  std::thread([&] {
    RequestSender gone;
    ASSERT_TRUE(gone.Open(names));
    EXPECT_EQ(gone.TrySend(listener.ThreadId(), listener.RequestId(), os::CurrentProcessId(), seconds(5)),
              SendResult::kAccepted);
  }).join();
  ASSERT_TRUE(taken(1));
  const auto wait_for = [&](int32_t& answer) {
    return std::async(std::launch::async, [&] {
      RequestSender sender;
      if (!sender.Open(names) || sender.TrySend(listener.ThreadId(), listener.RequestId(), os::CurrentProcessId(),
                                                seconds(5)) != SendResult::kAccepted) {
        return;
      }
      answer = sender.WaitForAnswer();
    });
  };
  int32_t second = 0, third = 0;
  auto second_done = wait_for(second);
  ASSERT_TRUE(taken(2));
  auto third_done = wait_for(third);
  ASSERT_TRUE(taken(3));
  std::lock_guard lock(mutex);
  kept[0].Answer(111);  // its sender has gone
  kept[2].Answer(333);
  kept[1].Answer(222);
  ASSERT_EQ(second_done.wait_for(seconds(10)), std::future_status::ready);
  ASSERT_EQ(third_done.wait_for(seconds(10)), std::future_status::ready);
  EXPECT_EQ(second, 222);
  EXPECT_EQ(third, 333);
}

}  // namespace
}  // namespace zev::test
