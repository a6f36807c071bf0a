// Helpers for the single-instance tests: fresh instance names and a listener on a thread
// of its own.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "instance/request_channel.h"
#include "os/process_wait.h"
#include "os/thread.h"
#include "util/strings.h"

namespace zev::test {

// An instance name no other test (nor another run of this one) uses.
inline std::u16string FreshInstanceName(const char* what) {
  static std::atomic<int> counter{0};
  static const unsigned salt = std::random_device{}();
  return u"zevtest_" + Ascii(what) + u"_" + ToDecimalUnsigned(os::CurrentProcessId()) + u"_" +
         ToDecimalUnsigned(salt) + u"_" + ToDecimal(counter++);
}

// A RequestListener served by a thread of its own: every request is acknowledged, then
// answered with what `answer` gives for its index (no answer for nothing).
class ListenerThread {
 public:
  using AnswerFor = std::function<std::optional<int32_t>(size_t index)>;

  ListenerThread(const InstanceObjectNames& names, AnswerFor answer) : answer_(std::move(answer)) {
    opened_ = listener_.Open(names);
    if (!opened_) return;
    thread_ = std::thread([this] { Serve(); });
    while (thread_id_ == 0) std::this_thread::yield();
  }

  ~ListenerThread() {
    if (!thread_.joinable()) return;
    while (!done_) {
      listener_.Stop(thread_id_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
  }

  bool Opened() const { return opened_; }
  uint32_t ThreadId() const { return thread_id_; }
  uint32_t RequestId() const { return listener_.RequestId(); }

  std::vector<uint32_t> Senders() const {
    std::lock_guard lock(mutex_);
    return senders_;
  }

 private:
  void Serve() {
    listener_.PrepareThread();
    thread_id_ = os::CurrentThreadId();
    while (std::optional<ForwardedRequest> request = listener_.Next()) {
      size_t index;
      {
        std::lock_guard lock(mutex_);
        index = senders_.size();
        senders_.push_back(request->SenderThread());
      }
      request->Acknowledge();
      if (const auto answer = answer_(index)) request->Answer(*answer);
    }
    done_ = true;
  }

  AnswerFor answer_;
  RequestListener listener_;
  bool opened_ = false;
  std::thread thread_;
  std::atomic<uint32_t> thread_id_{0};
  std::atomic<bool> done_{false};
  mutable std::mutex mutex_;
  std::vector<uint32_t> senders_;
};

}  // namespace zev::test
