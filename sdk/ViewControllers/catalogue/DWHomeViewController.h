#pragma once
// The home page screen. Loading the page (its description, rows and banner)
// is not built yet: getHome() starts nothing, so the page never reports
// "HomeLoadingCompletedNotification". The carousel's tick counter is kept.
//
// Posts "HomePageItemSelected" (object: the chosen DWChannel) through
// channelItemSelected() when a channel item of the grid or banner is chosen.
#include <cstdint>
#include <memory>

#include "sdk/DataObjects/DWChannel.h"
#include "ui/ViewController.h"

inline constexpr const char* kDWHomeLoadingCompletedNotification = "HomeLoadingCompletedNotification";
inline constexpr const char* kDWHomePageItemSelectedNotification = "HomePageItemSelected";

class DWHomeViewController : public ui::ViewController {
public:
  DWHomeViewController() = default;

  // Starts loading the home page and returns at once.
  void getHome();
  bool isLoadingAvailable() const { return false; }

  // The carousel's tick counter: -999 holds the carousel still, 0 starts a
  // fresh count.
  std::int32_t timerCount() const { return timerCount_; }
  void setTimerCount(std::int32_t count) { timerCount_ = count; }
  // One tick of the carousel (once a second): adds 1; when the counter was 4
  // or more before, it restarts at 0 and the carousel advances (returns true).
  bool carouselTick();

  // A channel item of the grid or banner was chosen.
  void channelItemSelected(const std::shared_ptr<DWChannel>& channel);

private:
  std::int32_t timerCount_ = 0;
};
