/*
 * Keeps reset handlers in a list guarded by a mutex, held in function-local statics, and runs them
 * in reverse order of registration.
 */
#include "fnd/ProcessState.h"

#include <vector>

namespace fnd {

namespace {
std::mutex& handlerMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& handlers() {
  static std::vector<std::function<void()>> h;
  return h;
}
}  // namespace

void registerResetHandler(std::function<void()> handler) {
  std::lock_guard lock(handlerMutex());
  handlers().push_back(std::move(handler));
}

std::size_t resetHandlerCount() {
  std::lock_guard lock(handlerMutex());
  return handlers().size();
}

void resetProcessState() {
  std::vector<std::function<void()>> copy;
  {
    std::lock_guard lock(handlerMutex());
    // The handlers run on a copy, outside the lock, so a handler may register another without
    // deadlocking; one added mid-run waits for the next reset.
    copy = handlers();
  }
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) (*it)();
}

}  // namespace fnd
