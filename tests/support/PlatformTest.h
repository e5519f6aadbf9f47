#pragma once
// Base fixture: a fresh temporary data folder, a virtual clock on the main run
// loop, and a clean process state before and after every test.
#include <cstddef>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "fnd/RunLoop.h"

namespace testing_support {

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
  // Waits until the network and the workers are idle: every transfer and
  // worker task has ended and what they handed back has run. The clock stays.
  bool settle(double timeoutSeconds = 10) { return fnd::RunLoop::main().runUntilSettled(timeoutSeconds); }

  std::filesystem::path dataDir;
  std::shared_ptr<fnd::VirtualClock> clock;
};

// How many notifications of this name the default centre's journal holds.
std::size_t posted(const std::string& name);

// A temporary directory removed when it goes out of scope.
class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace testing_support
