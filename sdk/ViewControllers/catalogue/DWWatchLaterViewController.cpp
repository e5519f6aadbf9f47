/*
 * Runs the likes page on top of the channel page. Each appearance while signed in shows the
 * spinner and fetches the whole list in one request. The reply fills the grid, stops a
 * pull-to-refresh and alerts when the list is empty. The list's ticket ties every reply to the
 * request that asked for it, so a reply whose ticket is no longer current, or whose controller has
 * gone, is dropped. Grid rows map one-to-one onto videos, and scrolling never asks for another
 * page.
 */
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"

#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/AlertView.h"
#include "ui/NavigationItem.h"

DWWatchLaterViewController::DWWatchLaterViewController() { setTitle(kDWWatchLaterTitle); }

void DWWatchLaterViewController::loadView() {
  DWChannelViewController::loadView();
  collectionView();
}

void DWWatchLaterViewController::viewDidLoad() {
  DWChannelViewController::viewDidLoad();
  // No search button; the menu's search action still opens the overlay.
  auto items = navigationItem()->rightBarButtonItems();
  // This edits a copy of the items, which takes effect only when it is set back on the next line;
  // std::erase removes every entry equal to the search button.
  std::erase(items, searchButton());
  navigationItem()->setRightBarButtonItems(items);
  setAutomaticallyAdjustsScrollViewInsets(false);
  collectionView();
}

void DWWatchLaterViewController::viewDidAppear(bool animated) {
  DWChannelViewController::viewDidAppear(animated);
  if (DWUserManager::sharedManager()->isUserLoggedIn()) {
    showLoading(true);
    loadVideos();
  } else {
    ui::AlertView::make("", "Please login to see Favs videos.", std::string("OK"))->show();
  }
}

void DWWatchLaterViewController::viewWillLayoutSubviews() {
  DWChannelViewController::viewWillLayoutSubviews();
  // Resets the grid's inset to zero on every layout pass, after the base class has laid out; with
  // no grid nothing happens.
  if (auto grid = collectionView()) grid->setContentInset(gfx::EdgeInsets{});
}

void DWWatchLaterViewController::showNoResults() {
  ui::AlertView::make("No Results", "You have not added any videos to your Favs list yet.", std::string("OK"))->show();
}

void DWWatchLaterViewController::loadVideos() {
  // A request still running is superseded: its reply is dropped.
  const auto& running = list_.runningRequest();
  // The new reload counts as a refresh when the user is refreshing or when the request it
  // supersedes was one, so the refresh flag carries over to the new ticket.
  const DWPageTicket ticket = list_.beginReload(refreshing() || (running && running->refresh));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Yields the controller only while it is alive and the ticket is still the list's current one;
  // both callbacks go through it, so a superseded reply or one for a released controller does
  // nothing.
  auto current = [weak, ticket] {
    auto self = std::static_pointer_cast<DWWatchLaterViewController>(weak.lock());
    return self && self->list_.isCurrent(ticket) ? self : nullptr;
  };
  auto failure = [current, ticket](const fnd::Error&) {
    auto self = current();
    if (!self) return;
    self->list_.fail(ticket);
    self->showNoResults();
    self->showLoading(false);
    if (self->refreshing()) self->stopRefresh();
  };
  auto client = DWBuilderClient::sharedClient();
  if (!client) {
    // With no client the failure path runs at once, so the spinner stops and No Results shows just
    // as it does for a failed request.
    failure(fnd::Error{DWBuilderAPIErrorDomain, DWBuilderApiErrorOffline, "No backend client"});
    return;
  }
  client->getWatchLaterVideosWithSuccess(
      [current, ticket](const std::vector<std::shared_ptr<DWVideo>>& videos) {
        auto self = current();
        if (!self) return;
        // No total is passed, since the whole list arrives in this one reply.
        self->list_.receive(ticket, videos, std::nullopt);
        self->showLoading(false);
        self->collectionView()->reloadData();
        if (self->refreshing()) self->stopRefresh();
        // Checked after the list has taken the reply, so an empty reply leads to the No Results
        // alert.
        if (self->videos().empty()) self->showNoResults();
      },
      DWAlertingConnectionFailures(failure));
}

// Every row is a video: no ad rows here.
long DWWatchLaterViewController::numberOfGridRows() const { return static_cast<long>(list_.count()); }

// Row n is video n, with no ad rows to skip; a negative row gives no index.
std::optional<std::size_t> DWWatchLaterViewController::videoIndexForGridRow(long row) const {
  if (row < 0) return std::nullopt;
  return static_cast<std::size_t>(row);
}

std::shared_ptr<ui::CollectionViewCell> DWWatchLaterViewController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& cv, ui::IndexPath ip) {
  // Cells of any other collection view are left to the base class.
  if (!isGrid(cv)) return DWChannelViewController::collectionViewCellForItemAtIndexPath(cv, ip);
  auto cell = cv.dequeueReusableCellWithReuseIdentifier(kDWVideoCollectionViewCellIdentifier, ip);
  auto videoCell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(cell);
  auto video = videoForGridRow(ip.row);
  if (videoCell && video) {
    videoCell->setVideo(video);
    // Every video on this page is in the likes list, so its control always shows as active.
    videoCell->setWatchLaterActivated(true);
  }
  return cell;
}

void DWWatchLaterViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Never a next page; only the room for the banner.
  if (isGrid(scrollView)) checkEndOfList(false);
}
