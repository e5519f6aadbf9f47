#pragma once
// Base fixture: a fresh temporary data folder, a virtual clock on the main run
// loop, a notification journal, and a clean process state before and after
// every test.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fnd/RunLoop.h"

namespace testing_support {

// A temporary directory of its own (mkdtemp), removed with everything in it
// when it goes out of scope. The path is empty when none could be made.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

class PlatformTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Moves the virtual clock, running every task that falls due.
  void advance(double seconds) { fnd::RunLoop::main().advance(seconds); }
  void runUntilIdle() { fnd::RunLoop::main().runUntilIdle(); }
  // Runs the loop until `done` holds, waiting (at most `timeoutSeconds` of
  // real time) for work on other threads. The virtual clock moves only while
  // nothing is in flight, from timer to timer, and at most `timeoutSeconds`.
  bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10) {
    return fnd::RunLoop::main().runUntil(done, timeoutSeconds);
  }
  // A whole launch (or its menu, or its curtain) waited for: a sanitized
  // launch on a loaded machine can take longer than the usual 10 s of real
  // time, and the wait ends as soon as it is there.
  static constexpr double kLaunchWaitSeconds = 60;
  // Waits until the network and the workers are idle: every transfer and
  // worker task has ended and what they handed back has run. The clock stays.
  bool settle(double timeoutSeconds = 10) { return fnd::RunLoop::main().runUntilSettled(timeoutSeconds); }

  // The data folder: made for this test, removed after it.
  std::filesystem::path dataDir;
  std::shared_ptr<fnd::VirtualClock> clock;

private:
  std::optional<TempDir> dataFolder_;
};

// Binds this process by file permissions as an ordinary user is: root keeps
// its user but gives up the powers to pass over them (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH, CAP_FOWNER); anyone else is bound already. For a
// child process of a test: false when the powers cannot be given up.
bool bindByFilePermissions();

// How many notifications of this name the notification journal holds.
std::size_t posted(const std::string& name);

}  // namespace testing_support
