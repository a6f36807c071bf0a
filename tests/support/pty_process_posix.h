// A program started on a pseudo-terminal of its own (standard input, output and error all
// on it), as if a user ran it from a terminal: the test reads what it shows and types
// answers. The process is killed at destruction if it still runs.
#pragma once
#ifdef _WIN32
#error "POSIX test helper"
#endif
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zev::test {

class PtyProcess {
 public:
  // Starts argv[0] with the arguments, with the variables set (a value) or removed (nothing).
  PtyProcess(const std::vector<std::string>& argv,
             const std::map<std::string, std::optional<std::string>>& environment);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Reads until the text has been shown, up to `wait`; true when it has.
  bool WaitForText(const std::string& text, std::chrono::milliseconds wait = std::chrono::seconds(30));
  // Types the text (a line needs its "\n").
  void Type(const std::string& text);
  // Reads to the end and waits for the process: its exit status (the low 8 bits, or 128 +
  // the signal); -1 when it outlived `wait` and was killed.
  int Finish(std::chrono::milliseconds wait = std::chrono::seconds(60));
  void Kill();
  // Everything shown so far.
  const std::string& Shown() const { return shown_; }

 private:
  bool ReadSome(std::chrono::milliseconds wait);

  pid_t pid_ = -1;
  int master_ = -1;
  std::string shown_;
  bool ended_ = false;
};

}  // namespace zev::test
