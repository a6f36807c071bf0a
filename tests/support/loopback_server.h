// A small HTTP/1.0 server on 127.0.0.1 and a free port, run by a test on threads of its own:
// it serves what the test gives it for each path, counts the requests, and can misbehave on
// purpose (an error status, a redirect, a body cut short, a pause in the middle of one).
// Portable: POSIX sockets on Linux, Winsock under Wine.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zev::test {

struct ServedFile {
  std::string body{};            // the body, when no file is named
  std::filesystem::path file{};  // or the file whose bytes are the body
  int status = 200;
  std::string location{};               // with a 3xx status: the Location header
  std::optional<size_t> cut_after{};    // the connection is closed after this many bytes of the body
  std::optional<size_t> pause_after{};  // the body stops here until Resume
};

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();  // stops the server (a paused answer is resumed first)
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Url(const std::string& path) const;  // http://127.0.0.1:<port><path>

  void Serve(const std::string& path, ServedFile file);
  // Requests for the path so far (any path: every request).
  int Requests(const std::string& path) const;
  int AllRequests() const;
  // Whether an answer is paused now, waiting up to `wait` for one to be.
  bool WaitUntilPaused(std::chrono::milliseconds wait);
  void Resume();

 private:
  void Accept();
  void Answer(intptr_t connection);
  bool SendBody(intptr_t connection, const ServedFile& file, const std::string& body);

  intptr_t listener_ = -1;
  uint16_t port_ = 0;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, ServedFile> files_;
  std::map<std::string, int> requests_;
  bool paused_ = false, resumed_ = false, stopping_ = false;
  std::vector<std::thread> answers_;
};

}  // namespace zev::test
