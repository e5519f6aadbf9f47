/*
 * Runs a channel's social feed screen: a header section with the feed's account information and a
 * second section of posts, loaded a page at a time from the builder backend client. A reload
 * passes through reloadContent, loadFeedInfo, sendContent, loadSocialItems and showPage in that
 * order, and each step carries the DWPageTicket issued by list_. Replies are checked against that
 * ticket (isCurrent, fail or receiveFeedPage), so a reply to an older or abandoned load changes
 * nothing. Callbacks hold the screen only weakly, so a reply that arrives after the screen is gone
 * does nothing. Scrolling to the list's end asks for the next page with the stored cursor, and a
 * posted notification starts video playback.
 */
#include "sdk/ViewControllers/social/DWFacebookViewController.h"

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/RunLoop.h"
#include "net/HTTPClient.h"
#include "net/ImageLoading.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/social/DWFacebookDetailViewController.h"
#include "sdk/ViewControllers/social/DWFeedScreenParts.h"
#include "sdk/ViewControllers/social/DWPostVideoPlayback.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/OpenOutside.h"

namespace {

using dw::center;

// The post's id in the feed (its source entry's "id").
std::optional<std::string> postID(const nlohmann::json& entry) { return fnd::jsonString(entry, "id"); }

}  // namespace

// The image view exists from construction on; viewDidDisappear resets it, reloadContent makes a
// fresh one, and loadFeedInfo fills in the thumbnail only while one exists.
DWFacebookViewController::DWFacebookViewController() { profilePicture_ = ui::make<ui::ImageView>(); }

// Drops the observations that viewDidLoad and viewDidAppear registered under this pointer.
DWFacebookViewController::~DWFacebookViewController() { center().removeObserver(this); }

std::shared_ptr<DWFacebookViewController> DWFacebookViewController::self() {
  // The cast is valid because shared_from_this returns this same object; the screen must already
  // be owned by a shared_ptr.
  return std::static_pointer_cast<DWFacebookViewController>(shared_from_this());
}

void DWFacebookViewController::setChannel(std::shared_ptr<DWChannel> channel) {
  // Passing the channel already kept changes nothing; the result is ignored, so a new channel does
  // not start a reload here.
  DWSetFeedChannel(*this, channel_, std::move(channel));
}

std::string DWFacebookViewController::channelID() const {
  // Yields an empty id when there is no channel or the channel has no id, and that empty id is
  // still sent to the backend.
  return channel_ ? channel_->channelID().value_or("") : std::string();
}

// ---------------------------------------------------------------------------------------------
// Views and appearance

std::shared_ptr<ui::TableView> DWFacebookViewController::tableView() {
  // The table is made once, as a subview sized to the view's bounds.
  if (!tableView_) tableView_ = DWMakeFeedList(*view());
  // This runs on every call, so the data source and delegate come back after viewDidDisappear
  // cleared the delegate.
  DWServeFeedList(*tableView_, self());
  return tableView_;
}

void DWFacebookViewController::loadView() {
  DWViewController::loadView();
  tableView();
}

void DWFacebookViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  // Connection changes need nothing of this screen: the backend client tells the user.
  center().addObserver(this, net::kHTTPClientReachabilityDidChangeNotification, [](const fnd::Notification&) {});
  // The notification center keeps the closure, so it holds the screen only weakly and does not
  // keep it alive.
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  center().addObserver(this, kDWFacebookShowDetail, [weakSelf](const fnd::Notification& n) {
    if (auto s = std::static_pointer_cast<DWFacebookViewController>(weakSelf.lock())) s->showDetail(n);
  });
  // Set so the first viewDidAppear reloads even if goToDetails happens to be set already.
  firstTime_ = true;
  view()->setBackgroundColor(DWBackgroundColor());
  // A pull calls reloadContent, which does nothing while a refresh or load is running.
  addPullToRefresh(*tableView(), &DWFacebookViewController::reloadContent);
}

void DWFacebookViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  if (tableView_) tableView_->setFrame(view()->bounds());
}

void DWFacebookViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  // On a return from a post or a video (goToDetails is still set, and viewDidAppear clears it),
  // the visible rows are redrawn instead of reloaded.
  if (goToDetails()) DWRedrawVisibleRowsSoon(*this, &DWFacebookViewController::tableView_);
}

void DWFacebookViewController::viewDidAppear(bool animated) {
  DWViewController::viewDidAppear(animated);
  // Analytics and the play-video observer apply only to an appearance that is not a return from
  // details.
  if (!goToDetails()) {
    DWAnalyticsManager::sharedManager()->logEventScreenType("SOCIAL", navigationItem()->title());
    // The flag keeps the observer from being added again on later appearances; viewDidDisappear
    // clears it when the screen leaves for another entry.
    if (!observingPlay_) {
      std::weak_ptr<ui::ViewController> weak = weak_from_this();
      center().addObserver(this, kDWFacebookPlayVideo, [weak](const fnd::Notification& n) {
        if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock())) s->playVideo(n);
      });
      observingPlay_ = true;
    }
  }
  tableView();
  // Capturing this directly is sound because DWFeedAppeared calls the reload synchronously, if it
  // calls it at all.
  DWFeedAppeared(*this, firstTime_, [this] { reloadContent(); });
  if (auto container = DWRootContentContainer()) container->setNeedToBackToLastController(false);
}

void DWFacebookViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  // Returns early when a detail, a video or a login screen is pushed on top, so the loaded posts
  // are kept for the return.
  if (!DWFeedLeftForAnotherEntry(*this)) return;
  // Left for another menu entry: the next appearance starts from the first page.
  center().removeObserver(this, kDWFacebookPlayVideo);
  observingPlay_ = false;
  // Cleared so scrolls while off screen trigger no loads; the next tableView() call restores the
  // delegate.
  if (tableView_) tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>());
  list_.release();
  feedInfo_.reset();
  profilePicture_.reset();
  // Without this, reloadContent would return early on the next appearance because refreshing()
  // would still be set.
  setRefreshing(false);
  hideLoadingViews();
}

void DWFacebookViewController::hideLoadingViews() {
  showLoading(false);
  showLoadingMore(false);
}

void DWFacebookViewController::reloadVisibleRows() {
  if (!tableView_) return;
  tableView_->reloadRowsAtIndexPaths(tableView_->indexPathsForVisibleRows(), ui::TableViewRowAnimation::None);
}

// ---------------------------------------------------------------------------------------------
// Loading

void DWFacebookViewController::reloadContent() {
  // A second pull, or a pull during a page load, is ignored.
  if (refreshing() || loading()) return;
  auto ticket = list_.beginRefresh();
  // The list may decline to start a refresh, and then nothing is sent.
  if (!ticket) return;
  setRefreshing(true);
  profilePicture_ = ui::make<ui::ImageView>();
  // loadFeedInfo picks up the request that beginRefresh started, since its page is 1 or less, so
  // the refresh and the information load share one ticket.
  loadFeedInfo();
}

void DWFacebookViewController::loadFeedInfo() {
  // The information is the first step of the running reload (or a new one).
  const DWPageTicket ticket =
      list_.runningRequest() && list_.runningRequest()->page <= 1 ? *list_.runningRequest() : list_.beginReload(refreshing());
  showLoading(true);
  auto client = DWBuilderClient::sharedClient();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Yields null once the screen has been destroyed; each callback checks for that first.
  auto screen = [weak] { return std::static_pointer_cast<DWFacebookViewController>(weak.lock()); };
  auto failure = [screen, ticket](const fnd::Error&) {
    if (auto s = screen()) s->endFailedLoad(ticket);
  };
  // With no client, the load fails at once with an empty error, which hides the spinners and ends
  // any refresh.
  if (!client) return failure(fnd::Error{});
  client->getFeedInfoWithIdSuccessFailure(
      channelID(),
      [screen, ticket](const nlohmann::json& reply) {
        auto s = screen();
        // A reply for a superseded ticket, or one arriving after the screen is gone, is ignored.
        if (!s || !s->list_.isCurrent(ticket)) return;
        const nlohmann::json* info = fnd::jsonValue(reply, "info");
        // An explicit null "info" counts as a failure and fades the table out; a reply without an
        // "info" key instead builds the account from an empty object.
        if (info && info->is_null()) {
          DWShowFeedInfoError();
          s->endFailedLoad(ticket);
          // sendContent fades the table back to full alpha when the next load starts.
          DWFadeFeedList(s->tableView(), 0, kTableFadeSeconds);
          return;
        }
        s->feedInfo_ = DWFeedAccount(info ? *info : nlohmann::json::object());
        if (const auto& thumb = s->feedInfo_->thumbnailSmall(); thumb && s->profilePicture_)
          net::setImageWithURL(s->profilePicture_, *thumb);
        // Reloads now so the header row shows before the posts arrive.
        s->tableView()->reloadData();
        // The posts are read with the same ticket, so one stale check covers both steps; a reload
        // started here has no completion.
        s->sendContent(ticket, kPageSize, nullptr);
      },
      DWAlertingConnectionFailures(failure));
}

void DWFacebookViewController::endFailedLoad(const DWPageTicket& ticket, const fnd::Error& error) {
  // list_.fail returns false for a stale ticket, and then the spinners and refresh belong to a
  // newer load.
  if (!list_.fail(ticket, error)) return;
  hideLoadingViews();
  if (refreshing()) stopRefresh();
}

void DWFacebookViewController::loadContentAfterIdWithLimit(const std::string& cursor, int limit,
                                                           Completion completion) {
  std::optional<DWPageTicket> ticket;
  // An empty cursor or an empty list starts again from the first page; otherwise the page after
  // the cursor is requested.
  if (cursor.empty() || list_.empty())
    ticket = list_.beginReload(refreshing());
  else
    ticket = list_.beginNextPage();
  // When the list declines to start a request, nothing is sent and the completion is dropped.
  if (!ticket) return;
  sendContent(*ticket, limit, std::move(completion));
}

void DWFacebookViewController::sendContent(const DWPageTicket& ticket, int limit, Completion completion) {
  // Undoes the fade to zero that a null-info reply leaves behind.
  if (auto table = tableView(); table->alpha() < 1) DWFadeFeedList(table, 1, kTableFadeSeconds);
  auto client = DWBuilderClient::sharedClient();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto screen = [weak] { return std::static_pointer_cast<DWFacebookViewController>(weak.lock()); };
  // A "Not Found" reply to a request with the user's credentials drops them
  // and reads the feed once more without them; never again without them.
  auto user = DWUserManager::sharedManager();
  // Both token and secret must be non-empty; the value is fixed when the request is sent, so the
  // retry rule refers to this request.
  const bool withCredentials = !user->facebookToken().empty() && !user->facebookSecret().empty();
  auto failure = [screen, ticket, withCredentials](const fnd::Error& error) {
    auto s = screen();
    if (!s || !s->list_.isCurrent(ticket)) return;
    s->endFailedLoad(ticket, error);
    // Clearing refreshing lets reloadContent below proceed; after cleanFacebookInfo the retry's
    // credentials are empty, so a second "Not Found" ends without another retry.
    s->setRefreshing(false);
    if (error.localizedDescription == "Not Found" && withCredentials) {
      s->showLoading(true);
      DWUserManager::sharedManager()->cleanFacebookInfo();
      s->reloadContent();
    }
  };
  if (!client) return failure(fnd::Error{});
  client->getFeedWithIdBeforeItemLimitSuccessFailure(
      channelID(), ticket.cursor, limit,
      [screen, ticket, completion](const nlohmann::json& reply) {
        auto s = screen();
        if (!s || !s->list_.isCurrent(ticket)) return;
        std::vector<nlohmann::json> entries = DWReplyObjects(reply);
        // A reply without a cursor names no next page: the feed ends there.
        const auto cursor = fnd::jsonString(reply, "minId");
        std::optional<std::string> lastShown;
        // Only pages after the first, with posts already shown, can start with the last shown
        // post.
        if (ticket.page > 1 && !s->list_.empty()) lastShown = s->list_.items().back()->postId();
        if (DWDropOverlappingFirst(entries, lastShown, postID) == DWPageOverlap::OnlyOverlap) {
          // Nothing newer than the last post shown: the next scroll asks again.
          s->list_.receiveFeedPage(ticket, {}, cursor.value_or(""), !cursor || cursor->empty());
          s->hideLoadingViews();
          return;
        }
        DWPagedList<DWSocialItem>::Items posts;
        for (const auto& entry : entries) posts.push_back(DWSocialItem::initWithInfoDict(entry));
        // A missing cursor becomes "", which showPage treats as the end of the feed.
        s->loadSocialItems(ticket, std::move(posts), cursor.value_or(""), completion);
      },
      DWAlertingConnectionFailures(failure, [screen, ticket](const fnd::Error& error) {
        auto s = screen();
        // The second check given to the alert wrapper is false once the screen is gone.
        return s && s->list_.failsAgain(ticket, error);
      }));
}

void DWFacebookViewController::loadSocialItems(const DWPageTicket& ticket, DWPagedList<DWSocialItem>::Items feedItems,
                                               std::string cursor, Completion completion) {
  showLoading(true);
  showLoadingMore(true);
  // Shared by every preload callback: the page's items in reply order, and how many preloads have
  // finished.
  struct Build {
    DWPagedList<DWSocialItem>::Items items;
    std::size_t loadedSocialItemsCount = 0;
  };
  auto build = std::make_shared<Build>();
  const std::size_t count = feedItems.size();
  // An empty page is shown at once, because no preload callback would ever fire for it.
  if (count == 0) return showPage(ticket, {}, std::move(cursor), std::move(completion));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Runs once for each item's preload, and only the count-th call shows the page; with 3 posts,
  // calls 1 and 2 return and call 3 shows all three.
  auto finish = [weak, ticket, build, count, cursor = std::move(cursor), completion] {
    if (++build->loadedSocialItemsCount < count) return;
    if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock()))
      s->showPage(ticket, std::move(build->items), cursor, completion);
  };
  for (const auto& item : feedItems) {
    // Items are pushed before their preload starts, so the display order is the reply order
    // whatever order the preloads finish in.
    build->items.push_back(item);
    item->preloadImagesWithComplitionHandler(finish);
  }
}

void DWFacebookViewController::showPage(const DWPageTicket& ticket, DWPagedList<DWSocialItem>::Items items,
                                        std::string cursor, Completion completion) {
  const bool ended = cursor.empty();
  // A stale ticket is refused here, and then nothing on screen changes.
  if (!list_.receiveFeedPage(ticket, std::move(items), std::move(cursor), ended)) return;
  if (refreshing()) {
    // The refresh ends instead (the completion of a reload after a login too).
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Posting moves stopRefresh to the next main-loop turn, after this page has been recorded.
    fnd::RunLoop::main().post([weak] {
      if (auto s = std::static_pointer_cast<DWFacebookViewController>(weak.lock())) s->stopRefresh();
    });
    return;
  }
  tableView()->reloadData();
  hideLoadingViews();
  if (completion) completion();
}

void DWFacebookViewController::stopRefresh() { DWEndFeedRefreshSoon(*this, &DWFacebookViewController::tableView_); }

void DWFacebookViewController::reloadContentAfterLoginWithCompletion(Completion completion) {
  // With 23 posts shown the reload asks for 23; with none it asks for kPageSize, which is 10.
  const int shown = static_cast<int>(list_.count());
  // Not a refresh, so showPage takes the reloadData path and runs the completion.
  const DWPageTicket ticket = list_.beginReload(false);
  showLoading(true);
  sendContent(ticket, shown > 0 ? shown : kPageSize, std::move(completion));
}

// ---------------------------------------------------------------------------------------------
// Table

long DWFacebookViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  // The header row exists only once the account information has arrived and is not empty.
  if (section == 0) return feedInfo_ && !feedInfo_->isEmpty() ? 1 : 0;
  if (section == 1) return static_cast<long>(list_.count());
  return 0;
}

double DWFacebookViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  // Before the information arrives, the height is that of a default account.
  if (ip.section == 0) return DWFacebookAccountCell::heightForCellWithData(feedInfo_.value_or(DWFeedAccount()));
  if (ip.section == 1) {
    // A row past the loaded posts (the list changed under the table) is empty.
    auto post = ip.row < 0 ? nullptr : list_.itemAt(static_cast<std::size_t>(ip.row));
    // A missing post gets a zero-height row.
    return post ? DWFacebookPostCell::heightForCellWithSocialItem(post) : 0;
  }
  return 0;
}

std::shared_ptr<ui::TableViewCell> DWFacebookViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           ui::IndexPath ip) {
  if (ip.section == 0) {
    auto cell = std::dynamic_pointer_cast<DWFacebookAccountCell>(
        table.dequeueReusableCellWithIdentifier(DWFacebookAccountCell::kReuseIdentifier));
    if (!cell) {
      cell = DWFacebookAccountCell::initWithStyle(ui::TableViewCellStyle::Default,
                                                   DWFacebookAccountCell::kReuseIdentifier);
      // The delegate is set only on new cells; reused cells already carry it.
      cell->setDelegate(std::static_pointer_cast<DWFacebookAccountCellDelegate>(self()));
    }
    // Before the information arrives, a reused header cell shows a default account.
    cell->configureCellWithData(feedInfo_.value_or(DWFeedAccount()));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<DWFacebookPostCell>(
      table.dequeueReusableCellWithIdentifier(DWFacebookPostCell::kReuseIdentifier));
  if (!cell) {
    cell = DWFacebookPostCell::initWithStyle(ui::TableViewCellStyle::Default, DWFacebookPostCell::kReuseIdentifier);
    cell->setDelegate(std::static_pointer_cast<DWFacebookPostCellDelegate>(self()));
  }
  cell->setIndexPath(ip);
  auto post = ip.row < 0 ? nullptr : list_.itemAt(static_cast<std::size_t>(ip.row));
  if (post) {
    cell->configureCellWithSocialItem(post);
    loadRowImages(cell, post);
  }
  return cell;
}

void DWFacebookViewController::loadRowImages(const std::shared_ptr<DWFacebookPostCell>& cell,
                                             const std::shared_ptr<DWSocialItem>& post) {
  // The image callback holds the cell weakly, so a cell that is freed before the image arrives is
  // simply skipped.
  std::weak_ptr<DWFacebookPostCell> weakCell = cell;
  if (const std::string avatar = post->profileThumbnail(); !avatar.empty())
    net::setImageWithURL(cell->profilePhoto(), avatar);
  const DWPostMedia* first = post->firstMedia();
  const std::string address = first ? first->pictureAddress() : std::string();
  // Posts without a first media picture load only the avatar.
  if (address.empty()) return;
  std::weak_ptr<DWSocialItem> weakPost = post;
  net::setImageWithURLRequest(
      cell->pictureView(), net::imageRequestWithURL(address), nullptr,
      [weakCell, weakPost](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                           std::shared_ptr<gfx::Image> image) {
        auto c = weakCell.lock();
        // The post may already be gone, and then the cell receives a null post.
        if (c) c->setImageToPictureView(image, weakPost.lock());
      },
      nullptr);
}

void DWFacebookViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRowAtIndexPath(ip, false);
  // Only rows of the posts section open a detail, and only with a navigation controller.
  auto post = ip.section == 1 && ip.row >= 0 ? list_.itemAt(static_cast<std::size_t>(ip.row)) : nullptr;
  auto nav = navigationController();
  if (!post || !nav) return;
  auto detail = ui::make<DWFacebookDetailViewController>();
  detail->setSi(post);
  detail->setTitle(title());
  // Images already shown in the visible cell are handed to the detail so it need not fetch them
  // again.
  if (auto cell = std::dynamic_pointer_cast<DWFacebookPostCell>(table.cellForRowAtIndexPath(ip))) {
    detail->setImage(cell->pictureView()->image());
    detail->setAvatar(cell->profilePhoto()->image());
  }
  detail->setFeedId(channelID());
  detail->setDelegate(std::static_pointer_cast<DWFacebookDetailViewControllerDelegate>(self()));
  // Marks the push so that viewDidDisappear keeps the list and the return redraws rows instead of
  // reloading.
  setGoToDetails(true);
  nav->pushViewController(detail, true);
}

void DWFacebookViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Only scrolls of this screen's own table are acted on.
  if (!tableView_ || &scrollView != tableView_.get()) return;
  auto v = viewIfLoaded();
  if (!v) return;
  DWListEndState s = DWFeedListEndState(*tableView_, *v);
  s.fullHeight = s.listHeight;
  s.loading = loading();
  s.hasMore = list_.hasNextFeedPage();
  // Only the next-page action is acted on here; the other end actions are ignored.
  if (DWListEndActionFor(s) != DWListEndAction::LoadNextPage) return;
  showLoadingMore(true);
  // loadContentAfterIdWithLimit sends nothing if the list declines to start the next page.
  loadContentAfterIdWithLimit(list_.cursor(), kPageSize, nullptr);
}

void DWFacebookViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  if (tableView_ && &scrollView == tableView_.get()) list_.userDragged();
}

// ---------------------------------------------------------------------------------------------
// Videos

void DWFacebookViewController::playVideo(const fnd::Notification& notification) {
  const auto* url = notification.userInfo.get<std::string>("url");
  const auto* source = notification.userInfo.get<std::string>("sourceURL");
  const std::string escaped = DWEscapedVideoAddress(url ? *url : "");
  // A video file address plays in the app when it can be opened, and shows an alert when it
  // cannot.
  if (DWIsVideoFileAddress(escaped)) {
    if (!DWCanOpenWebAddress(escaped)) {
      ui::AlertView::make("Error", "Could not open video", std::string("OK"))->show();
      return;
    }
    // Set so the return from the player redraws rows instead of reloading the feed.
    setGoToDetails(true);
    moviePlayer_ = DWStartMoviePlayer(escaped, *this, moviePlayer_);
    return;
  }
  // Any other address opens the notification's sourceURL outside the app, if one was given.
  if (source) ui::openOutsideAddress(*source);
}
