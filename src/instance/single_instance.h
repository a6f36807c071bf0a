// The single-instance guard: a later start of the same executable hands its arguments to
// the first instance, whose Java program receives them in its static secondaryMain, and
// ends with the answer.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/launch_context.h"

namespace zev {

namespace os {
class SharedMemory;
}
struct InstanceObjectNames;

// Serves one forwarded request on a worker thread: calls the program's secondaryMain with the
// arguments, and `answer` with the value the later instance ends with, when there is one.
using SecondaryMainServer =
    std::function<void(std::vector<std::u16string> arguments, const std::function<void(int32_t)>& answer)>;

// Whether a first instance of the launcher of `context` is running now, found without
// creating, taking or changing any of the shared objects.
bool FirstInstanceRunning(const LaunchContext& context);

// Why a start that asked for single instance did not get it, for the launch trace.
enum class SingleInstanceProblem {
  kNone,
  // The launch goes on as an ordinary launcher:
  kBlockForeign,        // the shared block's name holds an object that is not this user's alone
  kBlockUnavailable,    // the shared block could not be created, opened or mapped
  kChannelNameTaken,    // first instance: the request channel's name is taken (Linux: another user's socket, perhaps)
  kChannelUnavailable,  // the request channel could not be opened (a later instance then ends with -1)
  kListenerNotStarted,  // first instance: the listener thread could not be started
  kWriterMutexForeign,  // later instance: the writers' mutex name holds an object that is not this user's alone
  kListenerForeign,     // later instance: the request socket under the name is another user's
  // The later instance ends with -1:
  kArgumentsTooLong,        // the arguments need more than 1040 bytes
  kWriterMutexUnavailable,  // the writers' mutex could not be opened or taken in time
  kListenerUnreachable,     // no listener took the request in time
  kRequestRefused,          // the listener the block names refused the request
};

// A short English description of the problem, for the trace.
std::u16string_view DescribeSingleInstanceProblem(SingleInstanceProblem problem);

class SingleInstanceGuard {
 public:
  SingleInstanceGuard();
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  // Reads "Application Type" and "Single Instance" from the launcher's INI file; single
  // instance becomes active only for "Single Instance" exactly "yes" and an application
  // type other than exactly "service". In a later instance hands the arguments to the
  // first one. False, without a message, when they cannot be handed over (too long, no
  // listener reachable in time). When the shared objects cannot be made, or cannot be had
  // safely (another user's objects under their names), single instance stays inactive and
  // the result is true: the launch goes on as an ordinary launcher. Problem() says why.
  bool SetUp(const LaunchContext& context, const std::vector<std::u16string>& java_arguments);

  // SetUp in look-only mode, for the inspector: the role this start would take, found
  // without creating, taking or changing any shared object, and nothing handed over. False
  // where a later instance would end with -1 for a reason known beforehand (arguments too
  // long); the reasons only the first instance can give stay unknown.
  bool Probe(const LaunchContext& context, const std::vector<std::u16string>& java_arguments);

  // SetUp with single instance on, under the given instance name instead of the
  // executable's (the INI file is not read).
  bool SetUpAs(std::u16string_view instance_name, const std::vector<std::u16string>& java_arguments);

  // Whether the INI file asked for single instance (SetUp and Probe read it).
  bool IsWanted() const { return wanted_; }
  bool IsActive() const { return active_; }
  bool IsFirstInstance() const { return first_; }
  bool IsLaterInstance() const { return active_ && !first_; }
  // Why single instance is off although it was asked for, or why the hand-over failed.
  SingleInstanceProblem Problem() const { return problem_; }

  // Later instance: waits for the first instance's answer and returns it. Without an
  // answer: the first instance's exit code once it has ended (-1 when that cannot be
  // learnt; 0 on Windows when its process cannot be opened); 0 when it passed the request
  // on (WasPassedOn).
  int32_t WaitForAnswer();

  // After WaitForAnswer: the first instance handed its start over to the paired launcher
  // before it could serve this one, and this start is to do the same.
  bool WasPassedOn() const;

  // First instance that has handed its start over to the paired launcher: gives the role
  // up, so that later starts reach the paired launcher (its own first instance) instead of
  // this process, which only waits. Requests taken and not served are passed on to their
  // senders (see WasPassedOn), after `head_start` when there are any, so that the paired
  // launcher started first is the first instance there too; later starts that come to the
  // block from now on start afresh. Leaves single instance inactive; harmless in any other
  // role.
  void GiveUpFirstInstance(std::chrono::milliseconds head_start = std::chrono::milliseconds(0));

  // First instance: the program is ready for forwarded arguments (called on the Java main
  // thread just before main). Waiting requests are served from now on, each through
  // `server` on a worker of its own; the server must not depend on anything that ends
  // before the process, since a worker may outlive the guard.
  void SetReady(SecondaryMainServer server);

  // Stops the listener and releases the shared objects. Harmless when nothing is set up,
  // and when called again.
  void TearDown();

  struct FirstInstance;
  struct LaterInstance;

 private:
  bool BecomeFirstInstance(const InstanceObjectNames& names, std::unique_ptr<os::SharedMemory> block);
  SingleInstanceProblem StartFirstInstance();
  // What SetUpAs returns for a later instance; nothing when the first instance has given its
  // role up, so that the block is to be opened anew.
  std::optional<bool> HandOver(const std::vector<std::u16string>& java_arguments,
                               std::chrono::steady_clock::time_point deadline);
  // Runs as an ordinary launcher from now on, for `problem`.
  bool FallBack(SingleInstanceProblem problem);
  // The later instance ends with -1, for `problem`.
  bool Fail(SingleInstanceProblem problem);

  bool wanted_ = false;
  bool active_ = false;
  bool first_ = false;
  SingleInstanceProblem problem_ = SingleInstanceProblem::kNone;
  std::unique_ptr<FirstInstance> first_instance_;
  std::unique_ptr<LaterInstance> later_instance_;
};

}  // namespace zev
