#include "app/hand_over.h"

#include "os/process_arguments.h"
#include "text/message_sink.h"

namespace zev {

// A relative Pair Product belongs beside this launcher. Left to the platform it would be
// looked for in the current directory, where anybody's program of that name could run with
// this launcher's arguments.
std::u16string PairedLauncherPath(const LaunchContext& context, const LauncherSettings& settings) {
  return ResolveFromLauncherFolder(settings.pair_product, context.launcher_folder);
}

os::ChildProcess StartPairedLauncher(const std::u16string& program) {
  if (program.empty()) return {};
  // The paired launcher sees the arguments this launcher was given (Windows: the whole
  // command line; Linux: the arguments after the program name).
  const std::vector<std::string>& recorded = os::RecordedProcessArguments();
  const std::vector<std::string> arguments(recorded.empty() ? recorded.end() : recorded.begin() + 1, recorded.end());
  // The console launcher's caller reads the program's output where it redirected this
  // launcher's, and waits for it there: the pair gets the same three streams.
  const bool standard_handles = CurrentMessageSink() == MessageSink::kConsole;
  return os::StartWithOwnCommandLine(program, arguments, standard_handles);
}

int32_t PairedLauncherResult(const LauncherSettings& settings, os::ChildProcess& paired) {
  // A paired launcher that cannot be started ends the launch silently.
  if (!settings.pair_return_code) return 0;
  return paired.WaitForExitCode().value_or(0);
}

int32_t HandOverToPairedLauncher(const std::u16string& program, const LauncherSettings& settings) {
  os::ChildProcess paired = StartPairedLauncher(program);
  return PairedLauncherResult(settings, paired);
}

}  // namespace zev
