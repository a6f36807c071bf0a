// The start step that gives the process the application's own taskbar identity ("App User
// Model ID"), before the launcher or the Java program shows a window.
#pragma once
#include <string>

#include "config/launch_context.h"

namespace zev {

struct AppIdentity {
  std::u16string id;       // "App User Model ID" as written; empty when not set
  std::u16string fault;    // why the value is ignored; empty when it is valid
  std::u16string refused;  // why the system did not take it when it was given; empty otherwise
};

// Reads "App User Model ID" and, with `apply`, makes a valid value the process's explicit
// App User Model ID; an invalid one is ignored. The trace says what happened. Nothing is
// shown: the application starts all the same.
AppIdentity PlanAppIdentity(const LaunchContext& context, bool apply);

// The identity as reports give it: the value, "none", or the value and why it is ignored.
std::u16string AppIdentityText(const AppIdentity& identity);

}  // namespace zev
