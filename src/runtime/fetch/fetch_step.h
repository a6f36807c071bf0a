// The fetch step of discovery, where the "JRE Not Found" dialog would otherwise come: the
// plan carried out. A runtime the store holds is taken at once; otherwise, with the user's
// consent, the runtime is fetched with its progress shown, and a failure is told in one
// message before the start goes on to the dialog.
#pragma once
#include <optional>
#include <string>

#include "config/launch_context.h"
#include "config/launcher_configuration.h"
#include "runtime/fetch/fetch_plan.h"

namespace zev {

// The JVM library of the stored or fetched runtime; nothing when the keys are not set or not
// usable, the user said No or cancelled, or the fetch failed (after its message). Without
// `may_ask` only a runtime the store holds already is taken (the inspector's view of the
// step: nobody is asked, nothing fetched).
std::optional<std::u16string> CarryOutFetchPlan(const FetchPlan& plan, const LaunchContext& context,
                                                const LauncherSettings& settings, bool may_ask = true);

// The plan for the launcher of `context`, carried out.
std::optional<std::u16string> FetchRuntimeIfConfigured(const LaunchContext& context, const LauncherSettings& settings,
                                                       bool may_ask = true);

// Traces the plan's decision (the launch trace's lines of the step).
void TraceFetchPlan(const FetchPlan& plan);

}  // namespace zev
