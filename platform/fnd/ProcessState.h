#pragma once
// Process-wide single instances and the one hook that gives tests a clean slate.
//
// Every shared service (`sharedManager`, `sharedClient`, ...) is made once on
// first use through `fnd::shared<T>()`. `fnd::resetProcessState()` drops them
// all, together with the state of the platform layer (notification observers,
// pending run-loop tasks, cached defaults), so the next use builds them anew.
// Only tests call it.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace fnd {

// Registers a function run by resetProcessState(), newest first.
void registerResetHandler(std::function<void()> handler);
void resetProcessState();
// How many handlers are registered (a handler is registered once per process,
// not once per instance).
std::size_t resetHandlerCount();

template <class T>
std::shared_ptr<T> shared(std::function<std::shared_ptr<T>()> make = [] { return std::make_shared<T>(); }) {
  static std::recursive_mutex mutex;
  static std::shared_ptr<T> instance;
  static bool registered = false;
  std::lock_guard lock(mutex);
  if (!registered) {
    registered = true;
    registerResetHandler([] {
      std::shared_ptr<T> old;
      {
        std::lock_guard inner(mutex);
        old.swap(instance);
      }
    });
  }
  if (!instance) instance = make();
  return instance;
}

}  // namespace fnd
