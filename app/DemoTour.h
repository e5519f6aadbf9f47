#pragma once
// The demo's walk through the catalogue screens (channel-app --demo --tour):
// with no input to the headless window, the tour does what a user would, one
// step at a time, and the demo prints each screen as it settles.
//
//   1. the shanty sessions' channel page (two pages of videos);
//   2. its grid scrolled to the end, which asks for the second page;
//   3. scrolled to the new end: the last videos;
//   4. the page's search overlay, searching "harbour";
//   5. the likes list (signed out: its login alert);
//   6. the search screen, searching "shanty";
//   7. typing "rope" into a search bar that searches as you type;
//   8. the RSS feed "Harbour News";
//   9. its first item's article page;
//  10. the channel's Twitter feed (its account and newest tweets);
//  11. the feed scrolled to its end, which asks for the older tweets;
//  12. the channel's Tumblr blog (its account and first posts).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devserver/DemoTwitterFeed.h"
#include "fnd/RunLoop.h"

class DWSearchDisplayController;

class DemoTour {
public:
  struct Step {
    std::string name;
    std::function<void()> run;
  };

  DemoTour();
  ~DemoTour();

  const std::vector<Step>& steps() const { return steps_; }
  // Runs the steps `interval` seconds apart on the main loop, the first one
  // `interval` seconds from now; `announce` hears each step's name first.
  void start(double interval, std::function<void(const std::string&)> announce);
  // Runs one step now.
  void runStep(std::size_t index);
  // The search-as-you-type controller of the last step.
  const std::shared_ptr<DWSearchDisplayController>& searchAsYouType() const { return searchAsYouType_; }

  // The channel the tour pages through and what it types.
  static constexpr const char* kChannelID = "103";
  static constexpr const char* kOverlayQuery = "harbour";
  static constexpr const char* kSearchScreenQuery = "shanty";
  static constexpr const char* kTypedQuery = "rope";
  // The menu entry of the RSS feed (the eighth entry of the demo's menu).
  static constexpr std::int32_t kRSSEntryTag = 1007;
  // The menu entry of the Tumblr blog (the tenth entry of the demo's menu).
  static constexpr std::int32_t kTumblrEntryTag = 1009;
  // The demo's Twitter feed (the demo backend's DemoTwitterFeed).
  static constexpr const char* kTwitterFeedID = devserver::DemoTwitterFeed::kFeedID;

private:
  void schedule(std::size_t index, double interval);
  std::vector<Step> steps_;
  std::function<void(const std::string&)> announce_;
  std::shared_ptr<DWSearchDisplayController> searchAsYouType_;
  std::shared_ptr<fnd::Timer> timer_;
};
