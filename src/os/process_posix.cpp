#ifdef _WIN32
#error "POSIX implementation"
#endif
#include "os/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <utility>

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

}  // namespace zev::os
