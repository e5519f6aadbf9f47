/*
 * Drives a paged Tumblr feed list. loadFeedInfo fetches the account info first, then loadContent
 * asks for a page with a ticket from list_. The reply's posts wait in pending_ until every one
 * reports its data loaded, and showPage then hands them to list_ and reloads the table on the main
 * run loop. Info replies are matched against infoGeneration_ and page replies against
 * list_.isCurrent, so stale replies are dropped. Table section 0 is the account row and section n
 * is post n-1. Posted blocks and request callbacks hold weak pointers, so they never keep the
 * controller alive.
 */
#include "sdk/ViewControllers/social/DWTumblrViewController.h"

#include <algorithm>

#include "fnd/Json.h"
#include "fnd/RunLoop.h"
#include "net/URLCache.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/social/DWFeedScreenParts.h"
#include "sdk/ViewControllers/social/DWPostVideoPlayback.h"
#include "ui/Application.h"
#include "ui/NavigationItem.h"
#include "ui/OpenOutside.h"

namespace {

using dw::center;

// With no channel, or a channel without an ID, the requests go out with an empty feed id.
std::string feedID(const std::shared_ptr<DWChannel>& channel) {
  return channel ? channel->channelID().value_or("") : "";
}

}  // namespace

DWTumblrViewController::DWTumblrViewController() {
  // Removed in the destructor: the observers never outlive the screen.
  center().addObserver(this, DWSocialItem::kLoadedNotification, [this](const fnd::Notification&) {
    // Each loaded post retries the waiting page. displayContentTable returns early until every
    // post of that page has loaded.
    displayContentTable();
  });
  // Both play requests go to the same handler; playVideo itself decides whether this screen
  // answers.
  for (const char* name : {kDWTumblrPlayVideo, kDWTumblrPlayVideoDetail})
    center().addObserver(this, name, [this](const fnd::Notification& n) { playVideo(n); });
}

DWTumblrViewController::~DWTumblrViewController() {
  center().removeObserver(this);
  // The table's delegate and data source are set to empty weak pointers, so the table keeps no
  // link to a controller that is going away.
  if (tableView_) {
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>());
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>());
  }
}

// shared_from_this needs the controller to be owned by a shared_ptr already, so this must not be
// called from the constructor.
std::shared_ptr<DWTumblrViewController> DWTumblrViewController::self() {
  return std::static_pointer_cast<DWTumblrViewController>(shared_from_this());
}

void DWTumblrViewController::setChannel(std::shared_ptr<DWChannel> channel) {
  // Paging starts over only when DWSetFeedChannel reports a change and the new channel is
  // non-null.
  if (DWSetFeedChannel(*this, channel_, std::move(channel)) && channel_) list_.resetPages();
}

// ---- views and appearance

std::shared_ptr<ui::TableView> DWTumblrViewController::tableView() {
  // The table is made on the first call only, but DWServeFeedList runs on every call, so any
  // caller gets a table served by this controller.
  if (!tableView_) tableView_ = DWMakeFeedList(*view());
  DWServeFeedList(*tableView_, self());
  return tableView_;
}

void DWTumblrViewController::loadView() {
  DWViewController::loadView();
  tableView();
}

void DWTumblrViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  view()->setBackgroundColor(DWBackgroundColor());
  // Set so that the first viewDidAppear cannot take the "back from details" branch.
  firstTime_ = true;
  addPullToRefresh(*tableView(), &DWTumblrViewController::reloadContent);
}

void DWTumblrViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  if (tableView_) tableView_->setFrame(view()->bounds());
}

void DWTumblrViewController::viewDidAppear(bool animated) {
  if (!goToDetails()) DWAnalyticsManager::sharedManager()->logEventScreenType("SOCIAL", navigationItem()->title());
  DWViewController::viewDidAppear(animated);
  tableView();
  DWConfigManager::sharedManager()->dwioInterstitialIncrementViewCount();
  // Example: on the first appearance firstTime_ is true, so this branch is skipped and needReload_
  // decides whether to load. On a later appearance with goToDetails set, the flags are cleared and
  // the list is kept as is.
  if (!firstTime_ && goToDetails()) {
    // Back from what a post opened (a YouTube video): the list stays.
    setGoToDetails(false);
    needReload_ = false;
    return;
  }
  // Loads only when asked to; firstTime_ is cleared only here, so until the first reload the
  // back-from-details branch stays closed.
  if (needReload_) {
    firstTime_ = false;
    reloadContent();
  }
  setGoToDetails(false);
  needReload_ = false;
}

void DWTumblrViewController::viewWillDisappear(bool animated) {
  DWViewController::viewWillDisappear(animated);
  // The list's pictures leave the URL cache with the screen.
  auto cache = net::URLCache::shared();
  for (const auto& post : list_.items()) {
    // Null entries in the list are skipped.
    if (!post) continue;
    for (const auto& address : DWTumblrPostCell::imageAddressesOfPost(*post)) cache->removeCachedResponseForURL(address);
  }
}

void DWTumblrViewController::didReceiveMemoryWarning() {
  DWViewController::didReceiveMemoryWarning();
  // Clears the whole shared cache, not only this list's pictures.
  net::URLCache::shared()->removeAllCachedResponses();
}

// ---- loading

void DWTumblrViewController::reloadContent() {
  // Overlapping reloads are refused. The refreshing flag is set before the reset so that
  // loadContent's beginReload receives refreshing() as true.
  if (refreshing() || loading()) return;
  setRefreshing(true);
  list_.resetPages();
  // reload is false here: with the pages just reset, loadContent takes its pagesLoaded() == 0
  // branch.
  loadFeedInfo(false);
}

void DWTumblrViewController::endLoading() {
  showLoading(false);
  showLoadingMore(false);
  // The refresh control is stopped only when it is running, but the flag is cleared either way.
  if (refreshing()) stopRefresh();
  setRefreshing(false);
}

void DWTumblrViewController::fadeTable(double alpha) { DWFadeFeedList(tableView(), alpha, kFadeSeconds); }

void DWTumblrViewController::reloadTableSoon() {
  std::weak_ptr<DWTumblrViewController> weak = self();
  // Deferred to the main run loop so the reload runs after the current call returns; a controller
  // destroyed by then drops the block.
  fnd::RunLoop::main().post([weak] {
    auto s = weak.lock();
    if (s && s->tableView_) s->tableView_->reloadData();
  });
}

void DWTumblrViewController::loadFeedInfo(bool reload) {
  auto client = DWBuilderClient::sharedClient();
  // Without a client nothing starts: no spinner, and infoLoading_ stays unchanged.
  if (!client) return;
  infoLoading_ = true;
  showLoading(true);
  // Each call takes a new generation. current() yields the controller only while it is alive and
  // this generation is still the latest, so replies to earlier calls are ignored.
  const auto generation = infoGeneration_.next();
  std::weak_ptr<DWTumblrViewController> weak = self();
  auto current = [weak, generation] {
    auto s = weak.lock();
    return s && s->infoGeneration_.isCurrent(generation) ? s : nullptr;
  };
  client->getTumblrFeedInfoWithId(
      feedID(channel_),
      [current, reload](const nlohmann::json& reply) {
        auto s = current();
        if (!s) return;
        s->infoLoading_ = false;
        const nlohmann::json* info = fnd::jsonValue(reply, "info");
        // An explicit null "info" counts as an error, and the table fades out. A missing "info"
        // key instead gives an empty account, built on the next line.
        if (info && info->is_null()) {
          DWShowFeedInfoError();
          if (s->refreshing()) s->stopRefresh();
          s->showLoading(false);
          s->fadeTable(0);
          return;
        }
        s->feedInfo_ = DWFeedAccount(info ? *info : nlohmann::json::object());
        s->reloadTableSoon();
        // The page load runs only after the info has succeeded, and it carries the reload flag on.
        s->loadContent(reload);
      },
      DWAlertingConnectionFailures([current](const fnd::Error&) {
        auto s = current();
        if (!s) return;
        s->infoLoading_ = false;
        s->endLoading();
      }));
}

void DWTumblrViewController::loadContent(bool reload) {
  auto client = DWBuilderClient::sharedClient();
  if (!client) return;
  std::optional<DWPageTicket> ticket;
  if (reload) {
    // Every page loaded so far, as one page 1.
    ticket = list_.beginReload(refreshing(), std::max(1L, list_.pagesLoaded()));
  } else if (list_.pagesLoaded() == 0) {
    // From the first page again (a pull, or the first load).
    ticket = list_.beginReload(refreshing());
  } else {
    ticket = list_.beginNextPage();
  }
  if (!ticket) {
    // The feed has ended: nothing to ask for.
    if (!loading()) endLoading();
    return;
  }
  // A new request drops any page still waiting for its posts to measure.
  pending_.reset();
  // Brings back a table that an info error faded to 0.
  if (tableView()->alpha() < 1) fadeTable(1);
  std::weak_ptr<DWTumblrViewController> weak = self();
  const DWPageTicket t = *ticket;
  client->getTumblrFeedWithId(
      feedID(channel_), t.page, kPageSize * t.span,
      [weak, t, reload](const nlohmann::json& reply) {
        auto s = weak.lock();
        // A reply whose ticket is no longer current (for example after a reload) is ignored.
        if (!s || !s->list_.isCurrent(t)) return;
        DWPagedList<DWSocialItem>::Items posts;
        for (const auto& entry : DWReplyObjects(reply)) posts.push_back(DWSocialItem::initWithInfoDict(entry));
        s->showLoading(false);
        s->loadSocialItems(t, std::move(posts), reload);
      },
      DWAlertingConnectionFailures(
          [weak, t](const fnd::Error& error) {
            auto s = weak.lock();
            // Loading ends only if list_.fail accepts this failure for the still-current ticket.
            if (!s || !s->list_.fail(t, error)) return;
            s->endLoading();
          },
          [weak, t](const fnd::Error& error) {
            auto s = weak.lock();
            // Returns false once the controller is gone; otherwise list_.failsAgain answers for
            // this ticket.
            return s && s->list_.failsAgain(t, error);
          }));
}

void DWTumblrViewController::loadSocialItems(const DWPageTicket& ticket, DWPagedList<DWSocialItem>::Items feedItems,
                                             bool reload) {
  // Image sizes are set before the page is parked, so measuring can start from them.
  for (const auto& post : feedItems) post->setMediaImageSizes();
  PendingPage page{ticket, std::move(feedItems), reload};
  // Replaces any page still waiting.
  pending_ = std::move(page);
  // Posts without a title and a description have measured already.
  displayContentTable();
}

void DWTumblrViewController::displayContentTable() {
  if (!pending_) return;
  for (const auto& post : pending_->posts)
    if (!post->hasLoadedAllData()) return;
  // Moved out and reset before showPage, so a notification arriving meanwhile finds nothing
  // pending.
  PendingPage page = std::move(*pending_);
  pending_.reset();
  showPage(std::move(page));
}

void DWTumblrViewController::showPage(PendingPage page) {
  // A later page without posts ends the feed until the next reload.
  const bool ended = page.ticket.page > 1 && page.posts.empty();
  // A page refused by the list (a stale ticket) changes nothing, and the refresh is not stopped.
  if (!list_.receiveFeedPage(page.ticket, std::move(page.posts), std::string(), ended)) return;
  std::weak_ptr<DWTumblrViewController> weak = self();
  const bool reload = page.reload;
  fnd::RunLoop::main().post([weak, reload] {
    auto s = weak.lock();
    if (!s || !s->tableView_) return;
    s->tableView_->reloadData();
    if (!reload) return;
    // Back to where the list was before the login.
    auto table = s->tableView_;
    // The offset is read when the posted block runs, not when the page arrives.
    const gfx::Point offset = s->tableViewScrollRect_;
    ui::View::animate(kFadeSeconds, [table, offset] { table->setContentOffset(offset); });
  });
  showLoadingMore(false);
  if (refreshing()) stopRefresh();
}

void DWTumblrViewController::stopRefresh() { DWEndFeedRefreshSoon(*this, &DWTumblrViewController::tableView_); }

void DWTumblrViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Ignores other scroll views, and scrolls that happen before the view exists.
  if (&scrollView != tableView_.get() || !viewIfLoaded()) return;
  DWListEndState s = DWFeedListEndState(*tableView_, *view());
  // The full height is taken as the list's height, replacing whatever DWFeedListEndState computed.
  s.fullHeight = s.listHeight;
  s.loading = loading();
  s.hasMore = list_.hasNextFeedPage();
  // The next page loads only when the end-of-list rule, given loading and hasMore, says
  // LoadNextPage.
  if (DWListEndActionFor(s) == DWListEndAction::LoadNextPage) {
    showLoadingMore(true);
    loadContent(false);
  }
}

void DWTumblrViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  if (&scrollView == tableView_.get()) list_.userDragged();
}

void DWTumblrViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // Does nothing while loading, so it cannot reload rows that are being replaced.
  if (&scrollView != tableView_.get() || loading()) return;
  // The first post's parts may have changed size while the list moved.
  if (feedInfo_.isEmpty() || list_.empty())
    tableView_->reloadData();
  else
    tableView_->reloadSections({1}, ui::TableViewRowAnimation::None);
}

// ---- table

long DWTumblrViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  // The account row shows only once the feed info is non-empty.
  if (section == 0) return feedInfo_.isEmpty() ? 0 : 1;
  // Example: section 3 is post index 2; a missing post gives 0 rows.
  auto post = section > 0 ? list_.itemAt(static_cast<std::size_t>(section - 1)) : nullptr;
  return post ? DWTumblrPostCell::numberOfRowsForPost(*post) : 0;
}

double DWTumblrViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  if (ip.section == 0) return DWTumblrAccountCell::heightForCellWithData(feedInfo_);
  auto post = list_.itemAt(static_cast<std::size_t>(ip.section - 1));
  return post ? DWTumblrPostCell::heightForRow(post, ip.row) : 0;
}

std::shared_ptr<ui::TableViewCell> DWTumblrViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         ui::IndexPath ip) {
  if (ip.section == 0) {
    auto cell = std::dynamic_pointer_cast<DWTumblrAccountCell>(
        table.dequeueReusableCellWithIdentifier(DWTumblrAccountCell::kReuseIdentifier));
    // The delegate is set only on a new cell; reused cells keep theirs.
    if (!cell) {
      cell = DWTumblrAccountCell::initWithStyle(ui::TableViewCellStyle::Default, DWTumblrAccountCell::kReuseIdentifier);
      cell->setDelegate(std::weak_ptr<DWFeedAccountCellDelegate>(std::static_pointer_cast<DWTumblrAccountCellDelegate>(self())));
    }
    cell->configureCellWithData(feedInfo_);
    return cell;
  }
  // The post may be null here and is passed on as it is.
  return DWTumblrPostCell::cellForPostRow(table, ip, list_.itemAt(static_cast<std::size_t>(ip.section - 1)),
                                          std::weak_ptr<DWTumblrPostCellDelegate>(self()));
}

void DWTumblrViewController::tableViewDidEndDisplayingCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath) {
  auto* part = dynamic_cast<DWTumblrPostCell*>(&cell);
  // Only title and description parts release their web views when they scroll off.
  if (part && (part->type() == DWTumblrPostCell::kTypeTitle || part->type() == DWTumblrPostCell::kTypeDescription))
    part->setWebViewToNil();
}

// ---- video

void DWTumblrViewController::playVideo(const fnd::Notification& notification) {
  // Every Tumblr screen hears the request; the one on display answers it.
  if (!isVisible()) return;
  // A missing sourceURL is escaped as an empty address.
  const std::string address = DWEscapedVideoAddress(notification.userInfo.value<std::string>("sourceURL").value_or(""));
  // The alert shows only when the address could not be opened outside.
  if (ui::openOutsideAddress(address)) return;
  ui::AlertView::make("Error", "Could not open video", std::string("OK"))->show();
}
