#include "support/PlatformTest.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "support/AlertText.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/NotificationJournal.h"

void ui::PrintTo(const std::shared_ptr<AlertView>& alert, std::ostream* os) {
  *os << (alert ? "alert \"" + testing_support::alertText(alert) + "\"" : "no alert");
}

namespace testing_support {

namespace {
void quietSink(const std::string&) {}

// Between a test's SetUp and TearDown: its failing checks are followed by
// the alerts and action sheets shown so far (read on the main thread only,
// where the journal lives).
bool gAlertsListed = false;

class AlertsOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed() || !gAlertsListed || !fnd::RunLoop::main().isMainThread()) return;
    auto journal = ui::AlertJournal::shared();
    if (ui::AlertJournalTestPeer::alerts(*journal).empty() && ui::AlertJournalTestPeer::actionSheets(*journal).empty()) return;
    std::printf("Shown in this test so far: %s\n", alertsShown().c_str());
    std::fflush(stdout);
  }
};
}  // namespace

std::string alertText(const std::shared_ptr<ui::AlertView>& alert) {
  return alert ? alert->title() + " / " + alert->message() : "<none>";
}

std::string alertsShown() {
  auto journal = ui::AlertJournal::shared();
  std::string out;
  auto add = [&out](const std::string& entry) { out += (out.empty() ? "" : "; ") + entry; };
  for (const auto& a : ui::AlertJournalTestPeer::alerts(*journal))
    add("alert \"" + alertText(a) + "\"" + (a->isVisible() ? "" : " (dismissed)"));
  for (const auto& s : ui::AlertJournalTestPeer::actionSheets(*journal))
    add("action sheet \"" + s->title() + "\"" + (s->isVisible() ? "" : " (dismissed)"));
  return out.empty() ? "no alert" : out;
}

std::size_t posted(const std::string& name) { return ui::testing::NotificationJournal::shared()->count(name); }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "channel-test-XXXXXX").string();
  if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void PlatformTest::SetUp() {
  fnd::resetProcessState();
  dataFolder_.emplace();
  ASSERT_FALSE(dataFolder_->path().empty()) << "no temporary folder could be made";
  dataDir = dataFolder_->path();
  fnd::Paths::setDataDirectory(dataDir);
  fnd::RunLoop::main().bindToCurrentThread();
  clock = fnd::RunLoop::main().useVirtualClock();
  fnd::setLogSink(&quietSink);
  fnd::clearLogJournal();
  ui::testing::NotificationJournal::shared();  // hears every notification of the test
  static const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AlertsOnFailure);
    return true;
  }();
  gAlertsListed = listening;
}

void PlatformTest::TearDown() {
  gAlertsListed = false;
  fnd::resetProcessState();
  fnd::setLogSink(nullptr);
  dataFolder_.reset();
}

bool bindByFilePermissions() {
  if (::geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    data[capability / 32].effective &= ~(1u << (capability % 32));
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace testing_support
