// Where the launcher's messages go when nobody could answer a window. A service that the
// service control manager started has no desktop: a box or dialog would wait for ever where
// nobody sees it. Such a start installs a redirect for the process; every text that would
// be shown in a box or dialog is handed to it instead, and the box counts as confirmed, the
// dialog as cancelled.
#pragma once
#include <string>

namespace zev {

using MessageRedirect = void (*)(const std::u16string& text);

// Installs the redirect (null removes it). Set once, before the start; read by any thread.
void SetMessageRedirect(MessageRedirect redirect);

// Hands the text to the installed redirect. True when there is one: the caller shows
// nothing and goes on as if its box had been confirmed or its dialog cancelled. False when
// the text is to be shown as usual.
bool RedirectMessage(const std::u16string& text);

}  // namespace zev
