// The memory limit of the process's control group, read from fixture trees of the files
// the kernel provides, and from a real group where the machine lets the test make one.
#include "os/cgroup_posix.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "os/memory.h"
#include "support/memory_group_posix.h"
#include "support/test_support.h"

namespace zev::test {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// mountinfo lines of the kinds of mount the reader looks for.
constexpr const char* kUnifiedAtRoot = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
constexpr const char* kHybrid =
    "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime shared:9 - cgroup cgroup rw,memory\n"
    "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

struct Tree {
  std::string cgroup;                        // /proc/self/cgroup
  std::string mountinfo;                     // /proc/self/mountinfo
  std::map<std::string, std::string> files;  // further files, by absolute path
};

struct Case {
  const char* what;
  Tree tree;
  std::optional<uint64_t> expected;
};

TEST(CgroupMemoryLimit, FixtureTrees) {
  const Case cases[] = {
      {"v2: the group's own limit",
       {"0::/app.slice/tool.scope\n",
        kUnifiedAtRoot,
        {{"/sys/fs/cgroup/app.slice/tool.scope/memory.max", "536870912\n"}}},
       512 * kMiB},
      {"v2: a parent's smaller limit counts too",
       {"0::/app.slice/tool.scope\n",
        kUnifiedAtRoot,
        {{"/sys/fs/cgroup/app.slice/memory.max", "268435456\n"},
         {"/sys/fs/cgroup/app.slice/tool.scope/memory.max", "536870912\n"}}},
       256 * kMiB},
      {"v2: max is no limit",
       {"0::/app.slice/tool.scope\n",
        kUnifiedAtRoot,
        {{"/sys/fs/cgroup/app.slice/memory.max", "max\n"}, {"/sys/fs/cgroup/app.slice/tool.scope/memory.max", "max\n"}}},
       std::nullopt},
      {"v2: no files at all", {"0::/app.slice/tool.scope\n", kUnifiedAtRoot, {}}, std::nullopt},
      {"v2: what is not a number is no limit",
       {"0::/a\n", kUnifiedAtRoot, {{"/sys/fs/cgroup/a/memory.max", "12ab\n"}}},
       std::nullopt},
      {"v2: the group at the mount's root",
       {"0::/\n", kUnifiedAtRoot, {{"/sys/fs/cgroup/memory.max", "1048576\n"}}},
       1 * kMiB},
      {"v1: the memory controller's limit",
       {"4:memory:/process_api/abc\n0::/\n",
        kHybrid,
        {{"/sys/fs/cgroup/memory/process_api/abc/memory.limit_in_bytes", "536870912\n"},
         {"/sys/fs/cgroup/memory/process_api/memory.limit_in_bytes", "9223372036854771712\n"},
         {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"}}},
       512 * kMiB},
      {"v1: controllers named together",
       {"7:cpu,memory:/job\n",
        "36 32 0:33 / /sys/fs/cgroup/cpu,memory rw - cgroup cgroup rw,cpu,memory\n",
        {{"/sys/fs/cgroup/cpu,memory/job/memory.limit_in_bytes", "1073741824\n"}}},
       1024 * kMiB},
      {"v1: a container's mount shows its own group at the mount point",
       {"4:memory:/docker/abc\n",
        "36 32 0:33 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n",
        {{"/sys/fs/cgroup/memory/memory.limit_in_bytes", "268435456\n"}}},
       256 * kMiB},
      {"hybrid: both hierarchies, the smaller",
       {"4:memory:/a\n0::/a\n",
        kHybrid,
        {{"/sys/fs/cgroup/memory/a/memory.limit_in_bytes", "536870912\n"},
         {"/sys/fs/cgroup/unified/a/memory.max", "268435456\n"}}},
       256 * kMiB},
      {"a mount point with a space in it",
       {"0::/a\n",
        "30 23 0:26 / /sys/fs/cgroup\\040x rw - cgroup2 cgroup2 rw\n",
        {{"/sys/fs/cgroup x/a/memory.max", "2097152\n"}}},
       2 * kMiB},
      {"no memory hierarchy mounted",
       {"4:memory:/a\n0::/a\n",
        "33 32 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n",
        {{"/sys/fs/cgroup/memory/a/memory.limit_in_bytes", "1\n"}}},
       std::nullopt},
      {"garbage everywhere", {"::::\n\n0:\nx", "- - -\n1 2 3\n", {}}, std::nullopt},
      {"a group path and a mount point without a slash",
       {"0::abc\n", "30 23 0:26 / cg rw - cgroup2 cgroup2 rw\n", {}},
       std::nullopt},
      {"nothing to read", {"", "", {}}, std::nullopt},
  };
  for (const Case& c : cases) {
    TempDir root;
    const auto put = [&](const std::string& path, const std::string& text) {
      const fs::path file = root.Path() / path.substr(1);
      fs::create_directories(file.parent_path());
      WriteFile(file, text);
    };
    put("/proc/self/cgroup", c.tree.cgroup);
    put("/proc/self/mountinfo", c.tree.mountinfo);
    for (const auto& [path, text] : c.tree.files) put(path, text);
    EXPECT_EQ(os::CgroupMemoryLimit(root.Path().string()), c.expected) << c.what;
  }
}

// A child in a group of 512 MiB sees that limit, and "P" takes it rather than the machine's
// memory.
TEST(CgroupMemoryLimit, RealGroup) {
  const RealMemoryGroup group(512 * kMiB);
  if (!group.Made())
    GTEST_SKIP() << "this machine lets the test make no memory group (not root, or no memory controller)";
  const pid_t child = ::fork();
  if (child == 0) {
    // Moved in by the parent; waits until that has happened.
    for (int i = 0; i < 500 && ReadFile("/proc/self/cgroup").find("zevtest_memory_") == std::string::npos; ++i) {
      ::usleep(10000);
    }
    const os::MemoryStatus status = os::QueryMemoryStatus();
    ::_exit(status.process_limit == 512 * kMiB ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  EXPECT_TRUE(group.Take(child));
  int result = 0;
  ASSERT_EQ(::waitpid(child, &result, 0), child);
  EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0) << "the child saw another limit";
}

}  // namespace
}  // namespace zev::test
