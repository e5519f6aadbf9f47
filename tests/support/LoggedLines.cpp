#include "support/LoggedLines.h"

#include <mutex>
#include <utility>

#include "fnd/Log.h"

namespace testing_support {

namespace {

// Kept for the whole process: a worker may still log after a test.
std::mutex& linesMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::vector<std::pair<std::thread::id, std::string>>& lines() {
  static auto* kept = new std::vector<std::pair<std::thread::id, std::string>>;
  return *kept;
}

void keepLine(const std::string& line) {
  std::lock_guard lock(linesMutex());
  lines().emplace_back(std::this_thread::get_id(), line);
}

}  // namespace

LoggedLines::LoggedLines() {
  {
    std::lock_guard lock(linesMutex());
    lines().clear();
  }
  fnd::setLogSink(&keepLine);
}

std::vector<std::thread::id> LoggedLines::threadsWriting(const std::string& part) const {
  std::lock_guard lock(linesMutex());
  std::vector<std::thread::id> threads;
  for (const auto& [thread, line] : lines())
    if (line.find(part) != std::string::npos) threads.push_back(thread);
  return threads;
}

std::vector<std::string> LoggedLines::linesHolding(const std::string& part) const {
  std::lock_guard lock(linesMutex());
  std::vector<std::string> found;
  for (const auto& [thread, line] : lines())
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

}  // namespace testing_support
