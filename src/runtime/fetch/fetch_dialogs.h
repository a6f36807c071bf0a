// The interactions of a fetch: the question before anything goes over the network, and the
// progress while the runtime is fetched. The Windows GUI launcher: a message box (question
// icon, Yes and No, No the default, the application's name as caption) and a small progress
// window with Cancel. The Linux launcher and the Windows console launcher (no windows): a
// prompt on the terminal, asked only when standard input and standard error are terminals
// (consoles), and the progress drawn on standard error when it is one.
#pragma once
#include <functional>
#include <string>

#include "runtime/fetch/fetch_plan.h"
#include "runtime/fetch/runtime_fetch.h"

namespace zev {

// Whether there is somebody to ask (the GUI launcher: always; without windows: standard
// input and standard error are terminals).
bool CanAskToFetch();

// True when the user answered Yes; No, a closed box or nobody to ask give false.
bool AskToFetch(const std::u16string& caption, const std::u16string& question);

// Shows how `progress` advances until `finished` turns true (true is returned), or the user
// cancels: `progress.cancel` is set then, and false returned at once.
bool ShowFetchProgress(const std::u16string& caption, const FetchPlan& plan, FetchProgress& progress,
                       const std::function<bool()>& finished);

// The terminal forms of the two, for the launchers without windows.
bool AskToFetchOnTerminal(const std::u16string& caption, const std::u16string& question);
bool ShowFetchProgressOnTerminal(const FetchPlan& plan, FetchProgress& progress, const std::function<bool()>& finished);

}  // namespace zev
