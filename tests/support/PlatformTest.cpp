#include "support/PlatformTest.h"

#include <cstdlib>
#include <string>

#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "ui/testing/NotificationJournal.h"

namespace testing_support {

namespace {
void quietSink(const std::string&) {}
}  // namespace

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
}

void PlatformTest::TearDown() {
  fnd::resetProcessState();
  fnd::setLogSink(nullptr);
  dataFolder_.reset();
}

}  // namespace testing_support
