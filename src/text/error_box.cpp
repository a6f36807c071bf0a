#include "text/error_box.h"

#include <atomic>

#include "text/message_sink.h"

namespace zev {

namespace {
std::atomic<os::WindowHandle> message_box_owner{nullptr};
}  // namespace

os::WindowHandle MessageBoxOwner() { return message_box_owner.load(); }

void SetMessageBoxOwner(os::WindowHandle owner) { message_box_owner.store(owner); }

int ShowError(const std::u16string& text, const std::optional<std::u16string>& caption) {
  if (MessagesShowWindows()) return os::ShowErrorBox(MessageBoxOwner(), text, caption);
  WriteMessageWithoutWindows(caption ? *caption + u": " + text : text);
  return 1;  // IDOK, as after the box
}

int ShowFailure(const Failure& failure) { return failure.IsSilent() ? 0 : ShowError(failure.Text()); }

}  // namespace zev
