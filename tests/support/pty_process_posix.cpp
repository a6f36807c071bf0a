#ifdef _WIN32
#error "POSIX test helper"
#endif
#include "support/pty_process_posix.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "support/process_posix.h"

namespace zev::test {

PtyProcess::PtyProcess(const std::vector<std::string>& argv,
                       const std::map<std::string, std::optional<std::string>>& environment) {
  pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    for (const auto& [name, value] : environment) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    ::execv(arguments[0], arguments.data());
    ::_exit(127);
  }
}

PtyProcess::~PtyProcess() {
  if (!ended_) {
    Kill();
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
}

bool PtyProcess::ReadSome(std::chrono::milliseconds wait) {
  pollfd fd{master_, POLLIN, 0};
  if (::poll(&fd, 1, static_cast<int>(wait.count())) <= 0) return true;
  char buffer[4096];
  const ssize_t read = ::read(master_, buffer, sizeof buffer);
  // The terminal's other end gives EIO once every process that had it open has ended.
  if (read <= 0) return errno == EINTR || errno == EAGAIN;
  shown_.append(buffer, static_cast<size_t>(read));
  return true;
}

bool PtyProcess::WaitForText(const std::string& text, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (shown_.find(text) == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(std::min(left, std::chrono::milliseconds(50)))) {
      return shown_.find(text) != std::string::npos;
    }
  }
  return true;
}

void PtyProcess::Type(const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t written = ::write(master_, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

int PtyProcess::Finish(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) break;
    if (std::chrono::steady_clock::now() > deadline) {
      Kill();
      ::waitpid(pid_, &status, 0);
      ended_ = true;
      return -1;
    }
    ReadSome(std::chrono::milliseconds(20));
  }
  ended_ = true;
  // What it wrote just before it ended.
  for (size_t before = shown_.size() + 1; before != shown_.size();) {
    before = shown_.size();
    ReadSome(std::chrono::milliseconds(0));
  }
  return ExitStatusOf(status);
}

void PtyProcess::Kill() { ::kill(pid_, SIGKILL); }

}  // namespace zev::test
