/*
 * Builds the twelve tour steps as named closures in the constructor and plays them through a chain
 * of one-shot main-loop timers: each firing announces a step, runs it, then schedules the next.
 * timer_ holds the latest timer so the destructor can stop the chain. Every step looks up its
 * screen afresh through the SDK's slide-out menu and does nothing when that screen is not on top.
 * runStep plays a single step without any timer.
 */
#include "app/DemoTour.h"

#include <algorithm>

#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/DWSearchDisplayController.h"
#include "sdk/ViewControllers/catalogue/DWSearchViewController.h"
#include "sdk/ViewControllers/social/DW_RSSViewController.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"

namespace {

std::shared_ptr<DW_QXSlideOutNavigationController> tourMenu() { return DriftWellBuilderSDK::sharedSDK()->slideoutController(); }

std::shared_ptr<ui::NavigationController> content() {
  auto m = tourMenu();
  return m ? m->contentController() : nullptr;
}

template <class T>
std::shared_ptr<T> tourTopScreen() {
  auto nav = content();
  return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
}

void scrollToEnd(ui::CollectionView& grid) {
  grid.layoutIfNeeded();
  // Layout runs first so contentSize counts the loaded cells; the offset is clamped at 0: content
  // 1500 tall in bounds 600 scrolls to 900, while content shorter than the view stays at the top.
  grid.setContentOffset({0, std::max(0.0, grid.contentSize().height - grid.bounds().height())});
}

// Answers the alerts on screen with their first button.
void dismissAlerts() {
  for (const auto& alert : ui::AlertJournal::shared()->visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
}

}  // namespace

DemoTour::DemoTour() {
  steps_ = {
      {"the shanty sessions",
       [] {
         // Routing through the menu makes the channel page the content controller's top screen,
         // which the next steps look for.
         if (auto m = tourMenu()) m->routeToChannelWithId(kChannelID);
       }},
      {"the end of the first page",
       [] {
         if (auto page = tourTopScreen<DWChannelViewController>()) scrollToEnd(*page->collectionView());
       }},
      {"the end of the second page",
       [] {
         // The same scroll as the step before; one interval later it goes to wherever the grid's
         // end now lies.
         if (auto page = tourTopScreen<DWChannelViewController>()) scrollToEnd(*page->collectionView());
       }},
      {"the search overlay",
       [] {
         auto page = tourTopScreen<DWChannelViewController>();
         if (!page) return;
         // Opens the search overlay, then fills its field and submits it with returnKey.
         page->tappedSearchButton(nullptr);
         page->searchTextField()->setText(kOverlayQuery);
         page->searchTextField()->returnKey();
       }},
      {"the likes list",
       [] {
         // Closes the overlay the previous step left open before switching the menu to the likes
         // list.
         if (auto page = tourTopScreen<DWChannelViewController>(); page && page->isSearchVisible()) page->hideSearchView();
         if (auto m = tourMenu()) m->switchToControllerTagged(kDWMenuTagWatchLater);
       }},
      {"the search screen",
       [] {
         // Any alert still up, such as the likes list's login alert, is answered with its first
         // button before the search screen is pushed.
         dismissAlerts();
         auto nav = content();
         if (!nav) return;
         auto screen = ui::make<DWSearchViewController>();
         // Pushed without animation, so it is on top at once and its query can be submitted in the
         // same step.
         nav->pushViewController(screen, false);
         screen->searchTextField()->setText(kSearchScreenQuery);
         screen->searchTextField()->returnKey();
       }},
      {"searching as you type",
       [this] {
         auto screen = tourTopScreen<DWSearchViewController>();
         if (!screen) return;
         screen->hideSearchView();
         // A fresh bar 44 points tall and as wide as the screen replaces the hidden search view;
         // its display controller is kept in searchAsYouType_ so it outlives the step.
         auto bar = ui::make<ui::SearchBar>(gfx::Rect(0, 0, screen->view()->bounds().width(), 44));
         screen->view()->addSubview(bar);
         screen->setSearchBar(bar);
         searchAsYouType_ = DWSearchDisplayController::initWithSearchBar(bar, screen);
         searchAsYouType_->setSearchDisplayDelegate(screen);
         // The query goes in one character at a time, so the bar sees each keystroke separately,
         // as with typing.
         for (const char* c = kTypedQuery; *c; ++c) bar->insertText(std::string(1, *c));
       }},
      {"the RSS feed",
       [] {
         if (auto m = tourMenu()) m->switchToControllerTagged(kRSSEntryTag);
       }},
      {"an RSS article",
       [] {
         auto feed = tourTopScreen<DW_RSSViewController>();
         // An empty feed leaves this step doing nothing.
         if (feed && !feed->rssItems().empty()) feed->tableViewDidSelectRowAtIndexPath(*feed->tableView(), {0, 0});
       }},
      {"the Twitter feed",
       [] {
         // The feed's menu entry, as a tap in the side menu chooses it.
         auto m = tourMenu();
         if (!m) return;
         // Scans every section for the Twitter controller whose channel has kTwitterFeedID and
         // switches by that entry's tag; it stops at the first match and does nothing when none
         // matches.
         for (const auto& section : m->menuItems().sections())
           for (const auto& entry : section.section)
             if (auto feed = std::dynamic_pointer_cast<DWTwitterViewController>(entry.controller);
                 feed && feed->channel() && feed->channel()->channelID() == kTwitterFeedID) {
               m->switchToControllerTagged(entry.tag);
               return;
             }
       }},
      {"the end of the Twitter feed",
       [] {
         auto feed = tourTopScreen<DWTwitterViewController>();
         if (!feed) return;
         auto table = feed->tableView();
         table->layoutIfNeeded();
         // The same clamped end offset as scrollToEnd, applied to the feed's table view.
         table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
       }},
      {"the Tumblr blog",
       [] {
         if (auto m = tourMenu()) m->switchToControllerTagged(kTumblrEntryTag);
       }},
  };
}

DemoTour::~DemoTour() {
  if (timer_) timer_->invalidate();
}

void DemoTour::start(double interval, std::function<void(const std::string&)> announce) {
  announce_ = std::move(announce);
  schedule(0, interval);
}

void DemoTour::schedule(std::size_t index, double interval) {
  if (index >= steps_.size()) return;
  // Non-repeating; each firing chains the next step's timer, and the guard above ends the chain
  // after the last step.
  timer_ = fnd::Timer::scheduled(interval, false, [this, index, interval](fnd::Timer&) {
    if (announce_) announce_(steps_[index].name);
    runStep(index);
    schedule(index + 1, interval);
  });
}

void DemoTour::runStep(std::size_t index) {
  // Out-of-range indices and steps without a closure are ignored.
  if (index < steps_.size() && steps_[index].run) steps_[index].run();
}
