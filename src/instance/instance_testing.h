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
  return u"zevtest_" + Ascii(what) + u"_" + ToDecimalUnsigned(os::CurrentProcessId()) + u"_" + ToDecimalUnsigned(salt) +
         u"_" + ToDecimal(counter++);
}

// A RequestListener served by a thread of its own: every request is recorded and handed to
// `serve`, which acknowledges and answers it as the test needs.
class ListenerThread {
 public:
  using Serve = std::function<void(size_t index, ForwardedRequest& request)>;

  ListenerThread(const InstanceObjectNames& names, Serve serve) : serve_(std::move(serve)) {
    opened_ = listener_.Open(names) == ListenResult::kListening;
    if (!opened_) return;
    thread_ = std::thread([this] { Run(); });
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
  void Run() {
    listener_.PrepareThread();
    thread_id_ = os::CurrentThreadId();
    while (std::optional<ForwardedRequest> request = listener_.Next()) {
      size_t index;
      {
        std::lock_guard lock(mutex_);
        index = senders_.size();
        senders_.push_back(request->SenderThread());
      }
      serve_(index, *request);
    }
    done_ = true;
  }

  Serve serve_;
  RequestListener listener_;
  bool opened_ = false;
  std::thread thread_;
  std::atomic<uint32_t> thread_id_{0};
  std::atomic<bool> done_{false};
  mutable std::mutex mutex_;
  std::vector<uint32_t> senders_;
};

// Acknowledges, then answers with answer(index) unless that is empty.
inline ListenerThread::Serve AnswerWith(std::function<std::optional<int32_t>(size_t)> answer) {
  return [answer = std::move(answer)](size_t index, ForwardedRequest& request) {
    request.Acknowledge();
    if (const auto value = answer(index)) request.Answer(*value);
  };
}

}  // namespace zev::test
