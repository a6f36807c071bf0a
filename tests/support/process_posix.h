// Running a program on Linux and capturing what it did: exit status, standard output and
// standard error, with a time limit so that a hanging launcher fails its test instead of
// stalling the suite.
#pragma once
#ifdef _WIN32
#error "POSIX test helper"
#endif
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zev::test {

struct ProcessResult {
  int exit_status = -1;  // the low 8 bits of the exit code, or 128 + signal
  bool timed_out = false;
  std::string out;
  std::string err;
};

struct ProcessOptions {
  // Variables to set (a value) or remove (nothing), on top of this process's environment.
  std::map<std::string, std::optional<std::string>> environment{};
  std::filesystem::path working_directory{};
  std::string input{};  // written to standard input, which is then closed
  std::chrono::milliseconds timeout{60000};
};

// Starts argv[0] with the arguments argv[1...] and waits for it. A program that outlives the
// timeout is killed, with its whole process group, and reported as timed out.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// The steps of RunProcess, for a caller that waits on its own terms.
struct SpawnedProcess {
  pid_t pid = -1;   // -1 when it could not be started; `error` says why
  int out_fd = -1;  // the reading ends of its standard output and error
  int err_fd = -1;
  std::string error{};
};

// Starts the program in a process group of its own, its input written and closed.
SpawnedProcess SpawnProcess(const std::vector<std::string>& argv, const ProcessOptions& options);

// Reads both pipes into `result` until they close, and closes them; false when the
// deadline passed first.
bool DrainPipes(SpawnedProcess& process, ProcessResult& result, std::chrono::steady_clock::time_point deadline);

// The exit status of a wait status: the exit code's low 8 bits, or 128 + the signal.
int ExitStatusOf(int wait_status);

}  // namespace zev::test
