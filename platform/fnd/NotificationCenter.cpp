/*
 * Keeps a mutex-guarded list of observers, each with a name filter, an optional sender filter, a
 * shared callback and a shared alive flag. post() copies the matching observers under the lock and
 * calls them after releasing it, so a callback may add or remove observers without deadlock.
 * Removing an observer or clearing the center sets its alive flag false, so a delivery already in
 * progress skips it.
 */
#include "fnd/NotificationCenter.h"

#include <algorithm>

#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"

namespace fnd {

// Created on first use and never freed; the handler registered here empties it on each process
// reset.
NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* c = [] {
    auto* center = new NotificationCenter();
    registerResetHandler([center] { center->clear(); });
    return center;
  }();
  return *c;
}

ObserverId NotificationCenter::addObserver(const void* owner, const std::string& name, Callback callback,
                                           const void* object) {
  std::lock_guard lock(mutex_);
  auto id = ++nextId_;
  observers_.push_back(Observer{id, owner, name, object, std::make_shared<Callback>(std::move(callback)),
                                std::make_shared<std::atomic<bool>>(true)});
  return id;
}

void NotificationCenter::removeObserver(ObserverId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(observers_, [&](Observer& o) {
    if (o.id != id) return false;
    *o.alive = false;
    return true;
  });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  std::lock_guard lock(mutex_);
  std::erase_if(observers_, [&](Observer& o) {
    // An empty name matches every name, so it removes all of the owner's observers.
    if (o.owner != owner || (!name.empty() && o.name != name)) return false;
    *o.alive = false;
    return true;
  });
}

// Unlike removeObserver, an empty name matches only observers registered with an empty name.
bool NotificationCenter::hasObserver(const void* owner, const std::string& name) const {
  std::lock_guard lock(mutex_);
  return std::any_of(observers_.begin(), observers_.end(),
                     [&](const Observer& o) { return o.owner == owner && o.name == name; });
}

void NotificationCenter::post(const std::string& name, Dictionary userInfo) {
  Notification n;
  n.name = name;
  n.userInfo = std::move(userInfo);
  post(n);
}

void NotificationCenter::post(const Notification& notification) {
  checkMainThread("NotificationCenter::post");
  std::vector<Observer> targets;
  {
    std::lock_guard lock(mutex_);
    for (auto& o : observers_) {
      // An observer with an empty name receives every notification; one with an object receives
      // only notifications whose sender is that object.
      if (!o.name.empty() && o.name != notification.name) continue;
      if (o.object && o.object != notification.sender) continue;
      targets.push_back(o);
    }
  }
  // The copies share alive with the stored entries, so a removal during this loop is seen here.
  for (auto& o : targets) {
    // An observer removed by an earlier one in this delivery is skipped.
    if (*o.alive) (*o.callback)(notification);
  }
}

// Counts exact name matches only; wildcard observers with an empty name count only when name is
// empty.
std::size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(observers_.begin(), observers_.end(), [&](const Observer& o) { return o.name == name; }));
}

void NotificationCenter::clear() {
  // Dropped outside the lock: a callback may hold the last reference to an
  // object whose destructor removes its observers.
  std::vector<Observer> dropped;
  {
    std::lock_guard lock(mutex_);
    for (auto& o : observers_) *o.alive = false;
    dropped.swap(observers_);
  }
}

}  // namespace fnd
