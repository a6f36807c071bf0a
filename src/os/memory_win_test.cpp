// The memory limit of the job object a process runs in, for a real job: the test program
// starts itself in a job with a memory limit, and that child reports what it sees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "os/handles_win.h"
#include "os/memory.h"
#include "os/module.h"

namespace zev::os {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr const wchar_t* kExpectedVariable = L"ZEV_TEST_JOB_LIMIT";

// In the child: ends with 0 when the process limit is the one the parent set.
TEST(JobMemoryLimitHelper, ReportsTheLimit) {
  wchar_t expected[32] = {};
  if (::GetEnvironmentVariableW(kExpectedVariable, expected, 32) == 0) {
    GTEST_SKIP() << "runs only as a child of the job memory test";
  }
  std::_Exit(QueryMemoryStatus().process_limit == std::wcstoull(expected, nullptr, 10) ? 0 : 1);
}

// Starts this program suspended, puts it in `job` and lets it run the helper; its exit code.
DWORD RunHelperIn(HANDLE job, uint64_t expected) {
  ::SetEnvironmentVariableW(kExpectedVariable, std::to_wstring(expected).c_str());
  std::wstring command = L"\"" + std::wstring(reinterpret_cast<const wchar_t*>(ModuleFileName()->c_str())) +
                         L"\" --gtest_filter=JobMemoryLimitHelper.*";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const BOOL created = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                        nullptr, &startup, &started);
  ::SetEnvironmentVariableW(kExpectedVariable, nullptr);
  if (!created) return 0xDEAD0001;
  const KernelHandle process(started.hProcess), thread(started.hThread);
  if (!::AssignProcessToJobObject(job, process.Get())) {
    ::TerminateProcess(process.Get(), 0xDEAD0002);
    return 0xDEAD0002;
  }
  ::ResumeThread(thread.Get());
  ::WaitForSingleObject(process.Get(), 60000);
  DWORD code = 0xDEAD0003;
  ::GetExitCodeProcess(process.Get(), &code);
  return code;
}

// Whether the platform keeps a job's memory limit at all: Wine (8.0) accepts one and then
// reports none, for the job's handle as for the process in it.
bool JobsKeepMemoryLimits() {
  const KernelHandle job(::CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_JOB_MEMORY;
  limits.JobMemoryLimit = 512 * kMiB;
  ::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION kept{};
  ::QueryInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &kept, sizeof kept, nullptr);
  return kept.JobMemoryLimit == 512 * kMiB;
}

TEST(JobMemoryLimit, TheSmallerOfTheJobsAndThePerProcessLimit) {
  if (!JobsKeepMemoryLimits()) GTEST_SKIP() << "this platform keeps no memory limit for a job (Wine)";
  struct Case {
    DWORD flags = 0;
    uint64_t job = 0, process = 0, expected = 0;
  };
  const Case cases[] = {
      {.flags = JOB_OBJECT_LIMIT_JOB_MEMORY, .job = 512 * kMiB, .expected = 512 * kMiB},
      {.flags = JOB_OBJECT_LIMIT_PROCESS_MEMORY, .process = 256 * kMiB, .expected = 256 * kMiB},
      {.flags = JOB_OBJECT_LIMIT_JOB_MEMORY | JOB_OBJECT_LIMIT_PROCESS_MEMORY,
       .job = 512 * kMiB,
       .process = 768 * kMiB,
       .expected = 512 * kMiB},
      {.flags = 0, .expected = 0},  // a job without a memory limit
  };
  for (const Case& c : cases) {
    const KernelHandle job(::CreateJobObjectW(nullptr, nullptr));
    ASSERT_TRUE(job);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = c.flags | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    limits.JobMemoryLimit = c.job;
    limits.ProcessMemoryLimit = c.process;
    ASSERT_TRUE(::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits));
    EXPECT_EQ(RunHelperIn(job.Get(), c.expected), 0u) << c.flags << " " << c.job << " " << c.process;
  }
}

TEST(JobMemoryLimit, NoneOutsideAJobWithALimit) {
  // The test program itself runs in no job with a memory limit.
  EXPECT_EQ(QueryMemoryStatus().process_limit, 0u);
}

}  // namespace
}  // namespace zev::os
