/*
 * The real clock reads the steady and system clocks. VirtualClock keeps both readings under a
 * mutex and moves only on advanceBy or setWallTime.
 */
#include "fnd/Clock.h"

#include "fnd/RunLoop.h"

namespace fnd {

Date Date::now() { return clock()->wallTime(); }

double RealClock::monotonic() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Date RealClock::wallTime() const {
  using namespace std::chrono;
  return Date{duration<double>(system_clock::now().time_since_epoch()).count()};
}

double VirtualClock::monotonic() const {
  std::lock_guard lock(mutex_);
  return mono_;
}

Date VirtualClock::wallTime() const {
  std::lock_guard lock(mutex_);
  return Date{wall_};
}

void VirtualClock::advanceBy(double seconds) {
  // Non-positive steps are ignored, so monotonic time never runs backwards.
  if (seconds <= 0) return;
  std::lock_guard lock(mutex_);
  mono_ += seconds;
  wall_ += seconds;
}

void VirtualClock::setWallTime(Date d) {
  std::lock_guard lock(mutex_);
  // Only calendar time jumps; monotonic time, and the timers on it, stay put.
  wall_ = d.secondsSince1970;
}

std::shared_ptr<Clock> clock() { return RunLoop::main().clock(); }

}  // namespace fnd
