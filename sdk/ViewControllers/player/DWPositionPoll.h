#pragma once
// A player's position poll: one repeating timer on the platform clock with
// one owner, which starts it and stops it (and stops it when it goes away),
// so no path can leave a second poll running or forget the first.
#include <memory>

#include "fnd/RunLoop.h"

class DWPositionPoll {
public:
  using Tick = fnd::Timer::Callback;

  DWPositionPoll() = default;
  DWPositionPoll(const DWPositionPoll&) = delete;
  DWPositionPoll& operator=(const DWPositionPoll&) = delete;
  ~DWPositionPoll() { stop(); }

  // Polls every `interval` seconds from now on, in place of a poll that runs.
  void restart(double interval, Tick tick) {
    stop();
    timer_ = fnd::Timer::scheduled(interval, true, std::move(tick));
  }
  // Unless a poll runs already: polls every `interval` seconds, the first
  // time at once.
  void startPollingNow(double interval, Tick tick) {
    if (isRunning()) return;
    restart(interval, std::move(tick));
    const auto timer = timer_;  // the first poll may stop the poll
    timer->fire();
  }
  void stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
  }
  bool isRunning() const { return timer_ && timer_->isValid(); }
  // The running poll's timer; null when none runs.
  std::shared_ptr<fnd::Timer> timer() const { return isRunning() ? timer_ : nullptr; }

private:
  std::shared_ptr<fnd::Timer> timer_;
};
