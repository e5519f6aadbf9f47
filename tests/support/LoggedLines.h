#pragma once
// Log lines kept with the thread that wrote each, for tests that check where
// work ran (a line a worker writes names that worker's thread).
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoggedLines {
public:
  // Becomes the log sink, with no lines yet (one at a time; the fixture's
  // TearDown takes the sink back).
  LoggedLines();
  LoggedLines(const LoggedLines&) = delete;
  LoggedLines& operator=(const LoggedLines&) = delete;

  // The threads that wrote a line holding `part`, in the order written.
  std::vector<std::thread::id> threadsWriting(const std::string& part) const;
  // The lines holding `part`.
  std::vector<std::string> linesHolding(const std::string& part) const;
};

}  // namespace testing_support
