#include "text/message_sink.h"

#include <atomic>

namespace zev {

namespace {
std::atomic<MessageSink> installed_sink{nullptr};
}  // namespace

void SetMessageSink(MessageSink sink) { installed_sink.store(sink); }

bool DeliverToMessageSink(const std::u16string& text) {
  const MessageSink sink = installed_sink.load();
  if (sink == nullptr) return false;
  sink(text);
  return true;
}

}  // namespace zev
