#pragma once
// What the feed screens (Facebook, Instagram, Twitter, Vine, RSS) share
// around their list: the plain list they show, the bookkeeping of an
// appearance and a departure, the end of a pull to refresh, the missing
// feed information, and the state the list-end rules read.
#include <cstdlib>
#include <functional>
#include <memory>

#include "fnd/RunLoop.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "ui/TableView.h"

// Keeps `channel` in `kept` when it is another one and, unless it is null,
// names the screen after it. True when the channel changed.
bool DWSetFeedChannel(DWViewController& screen, std::shared_ptr<DWChannel>& kept, std::shared_ptr<DWChannel> channel);

// A plain list the size of `view`, without separators on a clear
// background, added to `view`.
std::shared_ptr<ui::TableView> DWMakeFeedList(ui::View& view);

// Makes the screen the list's data source and delegate.
template <class Screen>
void DWServeFeedList(ui::TableView& list, const std::shared_ptr<Screen>& screen) {
  list.setDataSource(std::weak_ptr<ui::TableViewDataSource>(screen));
  list.setDelegate(std::weak_ptr<ui::TableViewDelegate>(screen));
}

// The load an appearance starts: the screen counts toward the interstitial,
// `reload` runs on the first appearance and on any return but from one of
// the feed's own pages (a post, a video), and the return is forgotten.
void DWFeedAppeared(DWViewController& screen, bool& firstTime, const std::function<void()>& reload);

// Back from one of the feed's own pages: the visible rows of the screen's
// list (`list`, when there is one) are drawn again on the next loop turn, so
// that a like made there shows.
template <class Screen>
void DWRedrawVisibleRowsSoon(Screen& screen, std::shared_ptr<ui::TableView> Screen::*list) {
  std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen.shared_from_this());
  fnd::RunLoop::main().post([weak, list] {
    auto s = weak.lock();
    if (!s || !((*s).*list)) return;
    const auto& table = (*s).*list;
    table->reloadRowsAtIndexPaths(table->indexPathsForVisibleRows(), ui::TableViewRowAnimation::None);
  });
}

// The screen left the display for another menu entry (not for one of the
// feed's pages, nor for a login): it lets its data go.
bool DWFeedLeftForAnotherEntry(const DWViewController& screen);

// Ends a pull to refresh on the next loop turn, when the screen still
// exists: its list (`list`, when there is one) reloads, the control's spinner
// stops (UI tests leave it running), refreshing ends and the loading views go.
template <class Screen>
void DWEndFeedRefreshSoon(Screen& screen, std::shared_ptr<ui::TableView> Screen::*list) {
  std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen.shared_from_this());
  fnd::RunLoop::main().post([weak, list] {
    auto s = weak.lock();
    if (!s) return;
    if (const auto& table = (*s).*list) table->reloadData();
    if (!std::getenv("isUITest")) s->refreshControl()->endRefreshing();
    s->setRefreshing(false);
    s->showLoading(false);
    s->showLoadingMore(false);
  });
}

// A feed information reply whose "info" is null: the user is told that the
// data could not be read.
void DWShowFeedInfoError();

// Fades the list to `alpha` over `seconds`.
void DWFadeFeedList(const std::shared_ptr<ui::TableView>& list, double alpha, double seconds);

// The list's geometry as the list-end rules read it: its visible bounds and
// content height, the band as wide as the screen's view, the list's height
// and its full height (the view's). Loading, paging and banner flags are
// the caller's.
DWListEndState DWFeedListEndState(const ui::TableView& list, const ui::View& view);

// What the list-end rules ask of the list's height: room for the banner
// under a list at its end (the full height less the banner's), or the full
// height again. Other actions leave the list alone.
void DWFitFeedListToBanner(ui::View& list, DWListEndAction action, double fullHeight);
