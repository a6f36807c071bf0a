#include "text/message_redirect.h"

#include <atomic>

namespace zev {

namespace {
std::atomic<MessageRedirect> installed_redirect{nullptr};
}  // namespace

void SetMessageRedirect(MessageRedirect redirect) { installed_redirect.store(redirect); }

bool RedirectMessage(const std::u16string& text) {
  const MessageRedirect redirect = installed_redirect.load();
  if (redirect == nullptr) return false;
  redirect(text);
  return true;
}

}  // namespace zev
