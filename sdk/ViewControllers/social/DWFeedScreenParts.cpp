/*
 * Shared helpers for the feed screens: keeping a channel and titling the screen from it, building
 * the transparent feed table, deciding on each appearance whether to reload, telling a departure
 * to another menu entry apart from a push to details or login, fading the list, measuring the
 * list's end state and fitting the list around the root banner.
 */
#include "sdk/ViewControllers/social/DWFeedScreenParts.h"

#include <string>

#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "ui/AlertView.h"

bool DWSetFeedChannel(DWViewController& screen, std::shared_ptr<DWChannel>& kept, std::shared_ptr<DWChannel> channel) {
  // Returns false and changes nothing for the channel already kept; a null channel is stored but
  // leaves the title as it was.
  if (channel == kept) return false;
  kept = std::move(channel);
  if (kept) screen.setTitle(kept->name().value_or(""));
  return true;
}

std::shared_ptr<ui::TableView> DWMakeFeedList(ui::View& view) {
  auto list = ui::make<ui::TableView>(view.bounds(), ui::TableViewStyle::Plain);
  list->setBackgroundColor(gfx::Color::clearColor());
  list->setSeparatorColor(gfx::Color::clearColor());
  list->setSeparatorInset(gfx::EdgeInsets{});
  list->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  view.addSubview(list);
  return list;
}

void DWFeedAppeared(DWViewController& screen, bool& firstTime, const std::function<void()>& reload) {
  DWConfigManager::sharedManager()->dwioInterstitialIncrementViewCount();
  // The first appearance always reloads, later ones only when not returning from details;
  // goToDetails is cleared either way.
  if (firstTime || !screen.goToDetails()) {
    firstTime = false;
    reload();
  }
  screen.setGoToDetails(false);
}

bool DWFeedLeftForAnotherEntry(const DWViewController& screen) {
  auto container = DWRootContentContainer();
  // False without a root container, and false while details or a login are shown on top.
  return container && !screen.goToDetails() && !container->getAboutToShowLogin();
}

void DWShowFeedInfoError() {
  ui::AlertView::make("Error", "There was a problem retreiving the data.", std::string("OK"))->show();
}

void DWFadeFeedList(const std::shared_ptr<ui::TableView>& list, double alpha, double seconds) {
  std::weak_ptr<ui::TableView> weak = list;
  // Holds the list weakly, so a list freed before the animation runs is left alone.
  ui::View::animate(seconds, [weak, alpha] {
    if (auto l = weak.lock()) l->setAlpha(alpha);
  });
}

DWListEndState DWFeedListEndState(const ui::TableView& list, const ui::View& view) {
  DWListEndState state;
  state.visibleBounds = list.bounds();
  state.contentHeight = list.contentSize().height;
  state.bandWidth = view.frame().width();
  state.listHeight = list.frame().height();
  state.fullHeight = view.bounds().height();
  return state;
}

void DWFitFeedListToBanner(ui::View& list, DWListEndAction action, double fullHeight) {
  if (action != DWListEndAction::MakeRoomForBanner && action != DWListEndAction::RestoreHeight) return;
  gfx::Rect frame = list.frame();
  // With fullHeight 600 and a 50-point banner, MakeRoomForBanner sets the height to 550 and
  // RestoreHeight sets it back to 600.
  frame.size.height = action == DWListEndAction::MakeRoomForBanner ? fullHeight - DWRootBannerHeight() : fullHeight;
  list.setFrame(frame);
}
