#include "support/loopback_server.h"

#include <stdexcept>

#include "support/loopback_socket.h"
#include "support/test_support.h"

namespace zev::test {

namespace {

std::string ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// The path of "GET <path> HTTP/1.x".
std::string RequestPath(const std::string& head) {
  const size_t start = head.find(' ');
  if (start == std::string::npos) return {};
  const size_t end = head.find(' ', start + 1);
  return head.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

}  // namespace

LoopbackServer::LoopbackServer() {
  listener_ = ListenOnLoopback(port_);
  if (listener_ == -1) throw std::runtime_error("no loopback listener");
  acceptor_ = std::thread([this] { Accept(); });
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = resumed_ = true;
  }
  changed_.notify_all();
  ShutDownListener(listener_);
  acceptor_.join();
  for (std::thread& answer : answers_) answer.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::Serve(const std::string& path, ServedFile file) {
  std::lock_guard<std::mutex> lock(mutex_);
  files_[path] = std::move(file);
}

int LoopbackServer::Requests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = requests_.find(path);
  return found == requests_.end() ? 0 : found->second;
}

int LoopbackServer::AllRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int all = 0;
  for (const auto& [path, count] : requests_) all += count;
  return all;
}

bool LoopbackServer::WaitUntilPaused(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, wait, [this] { return paused_; });
}

void LoopbackServer::Resume() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    resumed_ = true;
  }
  changed_.notify_all();
}

void LoopbackServer::Accept() {
  for (;;) {
    const intptr_t connection = AcceptConnection(listener_);
    if (connection == -1) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      CloseSocket(connection);
      return;
    }
    answers_.emplace_back([this, connection] { Answer(connection); });
  }
}

bool LoopbackServer::SendBody(intptr_t connection, const ServedFile& file, const std::string& body) {
  size_t end = file.cut_after ? std::min(*file.cut_after, body.size()) : body.size();
  size_t at = 0;
  if (file.pause_after && *file.pause_after < end) {
    if (!SendAll(connection, std::string_view(body).substr(0, *file.pause_after))) return false;
    at = *file.pause_after;
    std::unique_lock<std::mutex> lock(mutex_);
    paused_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return resumed_; });
    paused_ = false;
  }
  return SendAll(connection, std::string_view(body).substr(at, end - at));
}

void LoopbackServer::Answer(intptr_t connection) {
  const std::string path = RequestPath(ReceiveHead(connection));
  std::optional<ServedFile> file;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[path];
    const auto found = files_.find(path);
    if (found != files_.end()) file = found->second;
  }
  if (!file) file = ServedFile{.body = "not here", .status = 404};
  const std::string body = file->file.empty() ? file->body : ReadFile(file->file);
  std::string head = "HTTP/1.0 " + std::to_string(file->status) + " " + ReasonOf(file->status) + "\r\n" +
                     "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
  if (!file->location.empty()) head += "Location: " + file->location + "\r\n";
  head += "Content-Type: application/octet-stream\r\n\r\n";
  if (SendAll(connection, head)) SendBody(connection, *file, body);
  CloseSocket(connection);
}

}  // namespace zev::test
