#ifdef _WIN32
#error "POSIX test helper"
#endif
#include "support/instance_app.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <sstream>

#include "instance/shared_block.h"
#include "os/ipc/local_socket.h"
#include "support/instance_block_posix.h"

namespace zev::test {

using std::chrono::seconds;

JavaProgram InstanceApp::ProgramFor(const std::string& main_class, const InstanceSetup& setup) {
  std::string runtime_lines = setup.runtime_lines;
  if (setup.slow_runtime_start) {
    runtime_lines += "\nVirtual Machine Parameters=-Djava.system.class.loader=instance.SlowStart";
  }
  return {.main_class = main_class, .runtime_lines = runtime_lines, .application_lines = setup.application_lines};
}

void InstanceApp::AddTargetEnvironment(const InstanceSetup&) {
  // The Java programs record their calls themselves.
  java_.Defaults().environment["ZEV_INSTANCE_RECORD"] = java_.RecordPath().string();
}

std::vector<std::string> InstanceApp::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(Record());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool InstanceApp::ExceptionDescribed(const LaunchResult& first, const std::string& description) const {
  return first.err.find(description) != std::string::npos;
}

std::u16string InstanceApp::InstanceName() const {
  // The launcher's own path comes from /proc/self/exe, with every link resolved.
  return InstanceNameOf(PathText(fs::canonical(Launcher().Executable())));
}

fs::path BlockFile(const InstanceApp& app) {
  return fs::path("/dev/shm") / U8(PosixObjectBase(app.InstanceName(), ::getuid()).substr(1));
}

bool InstanceApp::BlockExists() const { return fs::exists(BlockFile(*this)); }

bool InstanceApp::WriterMutexExists() const { return fs::exists(BlockFile(*this).string() + "_upr_mtx"); }

BlockView::BlockView(const InstanceApp& app) {
  const int fd = ::open(BlockFile(app).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  void* view = ::mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (view == MAP_FAILED) return;
  data_ = static_cast<unsigned char*>(view);
  owner_ = std::shared_ptr<void>(view, [](void* mapped) { ::munmap(mapped, kBlockSize); });
}

void SendMalformedRequests(const InstanceApp& app, const BlockView& block) {
  const std::u16string socket = PosixObjectBase(app.InstanceName(), ::getuid()).substr(1) + u"_upr_sck";
  const uint32_t id = LoadBlockField(block.Data(), kRequestIdOffset);
  // Frames of sender 0, of a wrong request id, and of nonsense; then a frame cut short and
  // a connection that says nothing.
  const uint32_t frames[][2] = {{id, 0}, {id + 1, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
  for (const auto& frame : frames) {
    const os::FileDescriptor connection = os::ConnectLocal(socket);
    EXPECT_TRUE(connection.IsValid());
    os::SendAll(connection.Get(), frame, sizeof frame, seconds(1));
  }
  {
    const os::FileDescriptor cut = os::ConnectLocal(socket);
    os::SendAll(cut.Get(), "ab", 2, seconds(1));
  }
  { const os::FileDescriptor silent = os::ConnectLocal(socket); }
}

std::vector<size_t> CheckedBlockFields() { return {kRequestIdOffset}; }

}  // namespace zev::test
