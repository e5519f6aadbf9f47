#pragma once
// Broadcast notifications by name. Notifications are posted on the main loop
// (checked in debug builds); observers run there, in the order they were
// registered. Observers may be added and removed from any thread.
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fnd/Dictionary.h"

namespace fnd {

struct Notification {
  std::string name;
  // The posting object (any shared_ptr, or empty) and its identity for filters.
  std::any object;
  const void* sender = nullptr;
  Dictionary userInfo;

  template <class T>
  std::shared_ptr<T> objectAs() const {
    if (auto* p = std::any_cast<std::shared_ptr<T>>(&object)) return *p;
    return nullptr;
  }
};

using ObserverId = std::uint64_t;

class NotificationCenter {
public:
  using Callback = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // `owner` groups observers for removeObserver(owner); an empty `name`
  // observes every notification; `object`, when given, only lets through
  // notifications posted with that object.
  ObserverId addObserver(const void* owner, const std::string& name, Callback callback,
                         const void* object = nullptr);
  void removeObserver(ObserverId id);
  // Every observer registered with this owner (optionally only for `name`).
  void removeObserver(const void* owner, const std::string& name = {});
  bool hasObserver(const void* owner, const std::string& name) const;

  void post(const std::string& name, Dictionary userInfo = {});
  template <class T>
  void post(const std::string& name, const std::shared_ptr<T>& object, Dictionary userInfo = {}) {
    Notification n;
    n.name = name;
    if (object) {
      n.object = object;
      n.sender = object.get();
    }
    n.userInfo = std::move(userInfo);
    post(n);
  }
  void post(const Notification& notification);

  std::size_t observerCount(const std::string& name) const;
  void clear();

private:
  struct Observer {
    ObserverId id;
    const void* owner;
    std::string name;
    const void* object;
    std::shared_ptr<Callback> callback;
    // Cleared under the lock when the observer is removed, read by a delivery
    // in progress after the lock is released.
    std::shared_ptr<std::atomic<bool>> alive;
  };
  mutable std::mutex mutex_;
  std::vector<Observer> observers_;
  ObserverId nextId_ = 0;
};

}  // namespace fnd
