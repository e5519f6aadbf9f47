#include "support/PlatformTest.h"

#include <cstdlib>
#include <string>

#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"

namespace testing_support {

namespace {
void quietSink(const std::string&) {}
}  // namespace

std::size_t posted(const std::string& name) {
  std::size_t n = 0;
  for (const auto& note : fnd::NotificationCenter::defaultCenter().journal())
    if (note.name == name) ++n;
  return n;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "channel-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void PlatformTest::SetUp() {
  fnd::resetProcessState();
  TempDir tmp;  // only used to pick a unique name
  dataDir = tmp.path().string() + "-data";
  std::filesystem::create_directories(dataDir);
  fnd::Paths::setDataDirectory(dataDir);
  fnd::RunLoop::main().bindToCurrentThread();
  clock = fnd::RunLoop::main().useVirtualClock();
  fnd::setLogSink(&quietSink);
  fnd::clearLogJournal();
}

void PlatformTest::TearDown() {
  fnd::resetProcessState();
  fnd::setLogSink(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

}  // namespace testing_support
