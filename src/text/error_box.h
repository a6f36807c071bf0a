// The error message box: error icon, OK, no caption of the launcher's own, owned by the
// launcher's splash window while it shows. The spine shows each failure through it once;
// the interactions that stand in for a dialog on Linux print through it too.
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

// What ShowError returns for a box whose text was redirected (text/message_redirect.h): IDOK.
inline constexpr int kBoxConfirmed = 1;

// Shows the box with the text and an optional caption (the platform's default caption when
// absent); with a message redirect installed, hands the text to it instead. Returns the box's
// result, which no caller needs.
int ShowError(const std::u16string& text, const std::optional<std::u16string>& caption = std::nullopt);

// ShowError(failure.Text()); nothing for a silent failure.
int ShowFailure(const Failure& failure);

}  // namespace zev
