#pragma once
// Time as the system sees it. Every delay, timer, animation and expiry reads
// this clock: the application runs on the real clocks, tests install a
// VirtualClock and move it forward by hand.
#include <chrono>
#include <memory>
#include <mutex>

namespace fnd {

// A point in calendar time, seconds since 1970-01-01T00:00:00Z.
struct Date {
  double secondsSince1970 = 0;

  static Date now();
  static Date fromSecondsSince1970(double s) { return Date{s}; }
  double timeIntervalSince(Date other) const { return secondsSince1970 - other.secondsSince1970; }
  Date addingSeconds(double s) const { return Date{secondsSince1970 + s}; }
  auto operator<=>(const Date&) const = default;
};

class Clock {
public:
  virtual ~Clock() = default;
  // Monotonic seconds from an arbitrary origin; timers are scheduled on it.
  virtual double monotonic() const = 0;
  // Calendar time.
  virtual Date wallTime() const = 0;
  virtual bool isVirtual() const = 0;
};

class RealClock : public Clock {
public:
  double monotonic() const override;
  Date wallTime() const override;
  bool isVirtual() const override { return false; }
};

// A clock that only moves when told to. Starts at a fixed calendar date
// (2026-01-01T00:00:00Z) unless set otherwise.
class VirtualClock : public Clock {
public:
  static constexpr double kDefaultStart = 1767225600.0;
  explicit VirtualClock(double startSecondsSince1970 = kDefaultStart) : wall_(startSecondsSince1970) {}
  double monotonic() const override;
  Date wallTime() const override;
  bool isVirtual() const override { return true; }
  void advanceBy(double seconds);
  void setWallTime(Date d);

private:
  mutable std::mutex mutex_;
  double mono_ = 0;
  double wall_;
};

// The clock in force: the main run loop's (kept alive by the caller's
// reference even if the loop is given another clock meanwhile).
std::shared_ptr<Clock> clock();

}  // namespace fnd
