// The error message box: error icon, OK, no caption of the launcher's own, owned by the
// launcher's splash window while it shows. The spine shows each failure through it once;
// the interactions that stand in for a dialog without windows print through it too. Where
// the process's message sink shows no windows (the console launcher, Linux) the message goes
// to standard error instead, or, for a service under the service control manager, to the
// event log (text/message_sink.h).
#pragma once
#include <optional>
#include <string>

#include "os/message_box.h"
#include "text/failure.h"

namespace zev {

// The owner of every error box: the launcher's own splash window while it exists, none
// otherwise. Written by the splash thread, read by whichever thread shows a box.
os::WindowHandle MessageBoxOwner();
void SetMessageBoxOwner(os::WindowHandle owner);

// Shows the box with the text and an optional caption (the platform's default caption when
// absent), or writes "caption: text" where the message sink puts messages without windows.
// Returns the box's result, which no caller needs.
int ShowError(const std::u16string& text, const std::optional<std::u16string>& caption = std::nullopt);

// ShowError(failure.Text()); nothing for a silent failure.
int ShowFailure(const Failure& failure);

}  // namespace zev
