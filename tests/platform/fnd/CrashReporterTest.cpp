/*
 * Tests the crash reporter: writing a report into the `CrashReports` folder under `dataDir`,
 * listing and purging pending reports, and installing signal handlers that record a fatal signal.
 * `fnd::resetProcessState` must put back the handlers that were in place before `start`.
 */
#include <csignal>
#include <fstream>
#include <sstream>

#include "fnd/CrashReporter.h"
#include "fnd/ProcessState.h"
#include "fnd/testing/CrashReporterTestPeer.h"
#include "support/PlatformTest.h"

namespace {

class CrashReporterTest : public testing_support::PlatformTest {};

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(CrashReporterTest, WritesAReportIntoTheDataFolder) {
  auto reporter = fnd::CrashReporter::shared();
  EXPECT_TRUE(reporter->pendingReports().empty());
  // The report names the signal by number and name, gives the reason and includes a backtrace; it
  // then counts as pending until purged.
  auto path = reporter->writeReport(SIGSEGV, "bad access");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->parent_path(), dataDir / "CrashReports");
  const auto text = readAll(*path);
  EXPECT_NE(text.find("signal: 11 (SIGSEGV)"), std::string::npos);
  EXPECT_NE(text.find("reason: bad access"), std::string::npos);
  EXPECT_NE(text.find("backtrace:"), std::string::npos);
  EXPECT_EQ(reporter->pendingReports().size(), 1u);
  reporter->purgePendingReports();
  EXPECT_TRUE(reporter->pendingReports().empty());
}

TEST_F(CrashReporterTest, StartedReporterRecordsAFatalSignalAndTheProcessStillDies) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares our data folder
  // The empty pattern accepts any output; the test only needs the child to die after the handler
  // has run.
  EXPECT_DEATH(
      {
        auto reporter = fnd::CrashReporter::shared();
        reporter->start();
        std::raise(SIGABRT);
      },
      "");
  // The parent finds exactly one report, so the child's handler wrote it before the process died.
  auto reports = fnd::CrashReporter::shared()->pendingReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(readAll(reports[0]).find("(SIGABRT)"), std::string::npos);
}

// After two `start` calls, reset must restore the original handler. If the second call had saved
// the reporter's own handler as the previous one, `after` would still differ from `before`.
TEST_F(CrashReporterTest, StartInstallsOnceAndResetPutsThePreviousHandlerBack) {
  struct sigaction before;
  ::sigaction(SIGFPE, nullptr, &before);
  fnd::CrashReporter::shared()->start();
  fnd::CrashReporter::shared()->start();
  EXPECT_TRUE(fnd::CrashReporterTestPeer::isStarted(*fnd::CrashReporter::shared()));
  struct sigaction during;
  ::sigaction(SIGFPE, nullptr, &during);
  EXPECT_NE(during.sa_handler, before.sa_handler);
  fnd::resetProcessState();
  struct sigaction after;
  ::sigaction(SIGFPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
