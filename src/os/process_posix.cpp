#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "os/handles_posix.h"

#include "util/utf.h"

extern char** environ;

namespace zev::os {

void ChildProcessTraits::Close(Value) {}  // a process id holds nothing open

std::optional<int32_t> ChildProcess::WaitForExitCode() {
  if (!Started()) return std::nullopt;
  int status = 0;
  pid_t ended = 0;
  do {
    ended = ::waitpid(static_cast<pid_t>(process_.Get()), &status, 0);
  } while (ended < 0 && errno == EINTR);
  if (ended < 0) return std::nullopt;
  process_.Release();
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Ended by a signal: reported the way shells do, never as success.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

ChildProcess StartWithOwnCommandLine(std::u16string_view program, const std::vector<std::string>& arguments, bool) {
  const std::string path = Utf16ToUtf8(program);
  std::vector<std::string> words;
  words.push_back(path);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The child shares the standard streams and nothing else the launcher holds open.
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return {};
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t child = 0;
  // glibc's posix_spawn reports a failed exec (missing file, no execute permission) as its
  // result, so a program that cannot run is never counted as started.
  const int result = ::posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (result != 0) return {};
  return ChildProcess(child);
}

namespace {

constexpr int kLowestPriority = 19;
// Where the lock descriptor lies in the detached child: the first after the standard streams.
constexpr int kLockDescriptor = 3;

// posix_spawn's attributes and file actions, destroyed on every path.
struct SpawnSetting {
  posix_spawnattr_t attributes{};
  posix_spawn_file_actions_t actions{};
  bool ready = false;
  SpawnSetting() {
    ready = ::posix_spawnattr_init(&attributes) == 0;
    if (ready && ::posix_spawn_file_actions_init(&actions) != 0) {
      ::posix_spawnattr_destroy(&attributes);
      ready = false;
    }
  }
  ~SpawnSetting() {
    if (!ready) return;
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
  }
  SpawnSetting(const SpawnSetting&) = delete;
  SpawnSetting& operator=(const SpawnSetting&) = delete;
};

bool IsNamed(const char* entry, const std::string& name) {
  return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

// The environment without the variables named and the service manager's notification socket.
std::vector<char*> DetachedEnvironment(const std::vector<std::u16string>& removed) {
  std::vector<std::string> names{"NOTIFY_SOCKET"};
  for (const std::u16string& name : removed) names.push_back(Utf16ToUtf8(name));
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool keep = true;
    for (const std::string& name : names) keep = keep && !IsNamed(*entry, name);
    if (keep) environment.push_back(*entry);
  }
  environment.push_back(nullptr);
  return environment;
}

// A session of its own (no terminal's hang-up or job control reaches it), signals as a
// fresh program has them: the exit hook may run on a thread of the VM that blocks some.
bool SetDetachedAttributes(posix_spawnattr_t& attributes) {
  sigset_t none;
  sigset_t all;
  ::sigemptyset(&none);
  ::sigfillset(&all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  return ::posix_spawnattr_setflags(&attributes, flags) == 0 && ::posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
         ::posix_spawnattr_setsigdefault(&attributes, &all) == 0;
}

// Standard streams on /dev/null, the lock (when there is one) as descriptor 3, nothing else.
bool SetDetachedDescriptors(posix_spawn_file_actions_t& actions, int lock) {
  if (::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDWR, 0) != 0 ||
      ::posix_spawn_file_actions_adddup2(&actions, 0, 1) != 0 ||
      ::posix_spawn_file_actions_adddup2(&actions, 0, 2) != 0) {
    return false;
  }
  if (lock >= 0 && ::posix_spawn_file_actions_adddup2(&actions, lock, kLockDescriptor) != 0) return false;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  return ::posix_spawn_file_actions_addclosefrom_np(&actions, lock >= 0 ? kLockDescriptor + 1 : kLockDescriptor) == 0;
#else
  return true;
#endif
}

}  // namespace

std::optional<uint32_t> StartDetachedProcess(const DetachedStart& start, uint32_t& error) {
  const std::string path = Utf16ToUtf8(start.program);
  std::vector<std::string> words{path};
  for (const std::u16string& argument : start.arguments) words.push_back(Utf16ToUtf8(argument));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> environment = DetachedEnvironment(start.removed_variables);
  // A copy above the standard numbers, so that moving it to 3 is a real dup2 (which clears
  // close-on-exec) whatever number the lock has now.
  FileDescriptor lock;
  if (start.lock != nullptr && start.lock->Held()) {
    lock.Reset(::fcntl(static_cast<int>(start.lock->Native()), F_DUPFD_CLOEXEC, 10));
    if (!lock) {
      error = static_cast<uint32_t>(errno);
      return std::nullopt;
    }
  }
  SpawnSetting setting;
  if (!setting.ready || !SetDetachedAttributes(setting.attributes) ||
      !SetDetachedDescriptors(setting.actions, lock.Get())) {
    error = static_cast<uint32_t>(ENOMEM);
    return std::nullopt;
  }
  pid_t child = 0;
  const int result =
      ::posix_spawn(&child, path.c_str(), &setting.actions, &setting.attributes, argv.data(), environment.data());
  if (result != 0) {
    error = static_cast<uint32_t>(result);
    return std::nullopt;
  }
  // posix_spawn has no attribute for it; the child has only just been made.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(child), kLowestPriority);
  return static_cast<uint32_t>(child);
}

}  // namespace zev::os
