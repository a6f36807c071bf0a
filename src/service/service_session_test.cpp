// The service protocol's decisions: what the manager hears in each phase and what a stop
// request does there.
#include "service/service_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace zev {
namespace {

using State = ServiceReport::State;

JavaVM* const kVm = reinterpret_cast<JavaVM*>(0x1000);

class ServiceSessionTest : public testing::Test {
 protected:
  ServiceSession session_{[this](const ServiceReport& report) { reports_.push_back(report); }, 20};
  std::vector<ServiceReport> reports_;
};

TEST(StoppedReport, ZeroIsNoErrorAndAnyOtherCodeIsTheServicesOwn) {
  struct Case {
    int32_t code;
    uint32_t win32;
    uint32_t own;
  };
  for (const Case& c : {Case{0, kNoError, 0}, Case{3, kErrorServiceSpecific, 3},
                        Case{-1, kErrorServiceSpecific, 0xFFFFFFFF}, Case{143, kErrorServiceSpecific, 143}}) {
    const ServiceReport report = StoppedReport(c.code);
    EXPECT_EQ(report.state, State::kStopped) << c.code;
    EXPECT_EQ(report.win32_exit_code, c.win32) << c.code;
    EXPECT_EQ(report.service_exit_code, c.own) << c.code;
    EXPECT_FALSE(report.accepts_stop) << c.code;
  }
}

TEST_F(ServiceSessionTest, AStartRisesThroughCheckPointsRunsAndStopsThroughTheProgram) {
  session_.StartProgress();
  session_.StartProgress();
  EXPECT_TRUE(session_.ProgramRunning(kVm));
  EXPECT_EQ(session_.Vm(), kVm);
  EXPECT_EQ(session_.RequestStop(), StopAction::kAskProgram);
  EXPECT_TRUE(session_.StopProgress(19000));
  session_.ProgramEnded(0);
  const std::vector<ServiceReport> expected = {
      {.state = State::kStartPending, .accepts_stop = true, .check_point = 1, .wait_hint_ms = kStartWaitHintMs},
      {.state = State::kStartPending, .accepts_stop = true, .check_point = 2, .wait_hint_ms = kStartWaitHintMs},
      {.state = State::kRunning, .accepts_stop = true},
      {.state = State::kStopPending, .check_point = 1, .wait_hint_ms = 20000},
      {.state = State::kStopPending, .check_point = 2, .wait_hint_ms = 19000},
      {.state = State::kStopped},
  };
  EXPECT_EQ(reports_, expected);
  // Nothing after the end: the process is about to go.
  EXPECT_FALSE(session_.StopProgress(1000));
  EXPECT_FALSE(session_.StopTimedOut());
  session_.ProgramEnded(5);
  EXPECT_EQ(reports_.size(), expected.size());
}

TEST_F(ServiceSessionTest, AStopBeforeTheVmExistsEndsTheStartAndNothingIsReportedAfterIt) {
  session_.StartProgress();
  EXPECT_EQ(session_.RequestStop(), StopAction::kEndStartAtOnce);
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[1],
            (ServiceReport{.state = State::kStopPending, .check_point = 2, .wait_hint_ms = kEndWaitHintMs}));
  session_.StartProgress();
  EXPECT_FALSE(session_.ProgramRunning(kVm));
  EXPECT_EQ(session_.Vm(), nullptr);
  EXPECT_EQ(session_.RequestStop(), StopAction::kNothing);
  EXPECT_EQ(reports_.size(), 2u);
  // The host ends the process once the handler has answered, telling the manager first.
  session_.ProgramEnded(0);
  EXPECT_EQ(reports_.back(), StoppedReport(0));
}

TEST_F(ServiceSessionTest, ASecondStopRequestWaitsForTheFirst) {
  session_.ProgramRunning(kVm);
  EXPECT_EQ(session_.RequestStop(), StopAction::kAskProgram);
  EXPECT_EQ(session_.RequestStop(), StopAction::kNothing);
  EXPECT_EQ(reports_.size(), 2u);
}

TEST_F(ServiceSessionTest, AProgramThatOutlivesTheTimeoutStopsWithTheTimeoutError) {
  session_.ProgramRunning(kVm);
  session_.RequestStop();
  EXPECT_TRUE(session_.StopTimedOut());
  EXPECT_EQ(reports_.back(), (ServiceReport{.state = State::kStopped, .win32_exit_code = kErrorRequestTimeout}));
  session_.ProgramEnded(0);  // the start returning while the process ends changes nothing
  EXPECT_EQ(reports_.back().win32_exit_code, kErrorRequestTimeout);
}

TEST_F(ServiceSessionTest, SystemExitDuringTheStopEndsTheWatchAndKeepsTheProgramsCode) {
  session_.ProgramRunning(kVm);
  session_.RequestStop();
  session_.ProgramEnded(7);  // the VM's exit hook
  EXPECT_EQ(reports_.back(), StoppedReport(7));
  EXPECT_FALSE(session_.StopProgress(5000));
  EXPECT_FALSE(session_.StopTimedOut());
  EXPECT_EQ(reports_.back(), StoppedReport(7));
}

TEST_F(ServiceSessionTest, AnInterrogationRepeatsTheLastReportAndNothingBeforeTheFirst) {
  session_.RepeatLast();
  EXPECT_TRUE(reports_.empty());
  session_.ProgramRunning(kVm);
  session_.RepeatLast();
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[0], reports_[1]);
}

}  // namespace
}  // namespace zev
