/*
 * Runs the Instagram feed screen: one account row in section 0 and the feed's posts in section 1,
 * paged through list_. loadFeedInfo starts every load; its reply fills feedInfo_ and asks for the
 * first page through list_.beginReload, and later pages come when scrolling reaches the list's
 * end. A page's posts wait in loadSocialItems until each first picture has loaded, then enter
 * list_ together. The generation in infoGeneration_ and the tickets list_ hands out let replies of
 * an abandoned load be ignored. Leaving for another menu entry releases the data, and the next
 * appearance loads it all again.
 */
#include "sdk/ViewControllers/social/DWInstagramViewController.h"

#include "fnd/Json.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "net/ImageLoading.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/social/DWFeedScreenParts.h"
#include "sdk/ViewControllers/social/DWInstagramDetailViewController.h"
#include "sdk/ViewControllers/social/DWInstagramLoginViewController.h"
#include "sdk/ViewControllers/social/DWInstagramPostActions.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

constexpr const char* kAccountCell = "DWInstagramAccountCell";
constexpr const char* kPostCell = "DWInstagramPostCell";

using dw::text;

using dw::center;

// The picture a row shows for its first media entry.
std::string pictureAddress(const DWSocialItem& post) {
  const DWPostMedia* first = post.firstMedia();
  // A post without media gives an empty address, and its row then fetches no picture.
  return first ? first->pictureAddress() : std::string();
}

void showFollowSuccess(bool follow) {
  ui::AlertView::make("Success", std::string("Now ") + (follow ? "" : "stopped ") + "following this account",
                      std::string("OK"))
      ->show();
}

}  // namespace

// The detail notification is heard for the screen's whole life and filtered in showDetail; the
// play notification is heard only from viewDidAppear on.
DWInstagramViewController::DWInstagramViewController() {
  // Removed in the destructor: the observer never outlives the screen.
  center().addObserver(this, DWInstagramPostCell::kShowDetailNotification,
                       [this](const fnd::Notification& n) { showDetail(n); });
}

DWInstagramViewController::~DWInstagramViewController() { center().removeObserver(this); }

std::weak_ptr<DWInstagramViewController> DWInstagramViewController::weakSelf() {
  return std::static_pointer_cast<DWInstagramViewController>(shared_from_this());
}

void DWInstagramViewController::setChannel(std::shared_ptr<DWChannel> channel) {
  DWSetFeedChannel(*this, channel_, std::move(channel));
}

// ---- views and appearance

std::shared_ptr<ui::TableView> DWInstagramViewController::tableView() {
  // Made once, but data source and delegate are set on every call, which brings back the delegate
  // that viewDidDisappear cleared.
  if (!tableView_) tableView_ = DWMakeFeedList(*view());
  DWServeFeedList(*tableView_, std::static_pointer_cast<DWInstagramViewController>(shared_from_this()));
  return tableView_;
}

void DWInstagramViewController::loadView() {
  DWViewController::loadView();
  tableView();
}

void DWInstagramViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  // firstTime_ makes the first viewDidAppear load through DWFeedAppeared.
  firstTime_ = true;
  view()->setBackgroundColor(DWBackgroundColor());
  // A pull on the list calls reloadContent.
  addPullToRefresh(*tableView(), &DWInstagramViewController::reloadContent);
}

void DWInstagramViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  if (tableView_) tableView_->setFrame(view()->bounds());
}

void DWInstagramViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  // Back from a post's page: the visible rows are redrawn so a like made there shows.
  if (goToDetails()) DWRedrawVisibleRowsSoon(*this, &DWInstagramViewController::tableView_);
}

void DWInstagramViewController::viewDidAppear(bool animated) {
  // Skipped on a return from a post or a video; otherwise the screen is logged and the play
  // observer is set again, removed first so it is never registered twice.
  if (!goToDetails()) {
    DWAnalyticsManager::sharedManager()->logEventScreenType("SOCIAL", navigationItem()->title());
    auto weak = weakSelf();
    center().removeObserver(this, DWInstagramPostCell::kPlayVideoNotification);
    center().addObserver(this, DWInstagramPostCell::kPlayVideoNotification, [weak](const fnd::Notification& n) {
      if (auto self = weak.lock()) self->playVideo(n);
    });
  }
  DWViewController::viewDidAppear(animated);
  // Calling tableView() restores the delegate cleared when the screen last left for another entry.
  tableView();
  DWFeedAppeared(*this, firstTime_, [this] { reloadContent(); });
}

void DWInstagramViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  // Departures to a post, a video or a login keep the data and the observers.
  if (!DWFeedLeftForAnotherEntry(*this)) return;
  // Left for another menu entry: everything loads again on the next appearance.
  center().removeObserver(this, DWInstagramPostCell::kPlayVideoNotification);
  if (tableView_) tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>());
  releaseData();
}

void DWInstagramViewController::releaseData() {
  list_.release();
  feedInfo_ = DWFeedAccount();
  // Invalidating the generation makes a feed information reply still on its way find itself stale
  // and do nothing.
  infoGeneration_.invalidate();
  infoLoading_ = false;
  setRefreshing(false);
  showLoading(false);
  showLoadingMore(false);
}

// ---- loading

void DWInstagramViewController::reloadContent() {
  // A refresh or load under way makes this a no-op, so a pull during loading starts nothing new.
  if (refreshing() || loading()) return;
  setRefreshing(true);
  loadFeedInfo();
}

void DWInstagramViewController::endLoading() {
  showLoading(false);
  showLoadingMore(false);
  // A refresh in progress ends through stopRefresh, which also reloads the list on the next loop
  // turn.
  if (refreshing()) stopRefresh();
}

void DWInstagramViewController::fadeTable(double alpha) { DWFadeFeedList(tableView(), alpha, kFadeSeconds); }

void DWInstagramViewController::reloadTableSoon() {
  auto weak = weakSelf();
  fnd::RunLoop::main().post([weak] {
    auto self = weak.lock();
    if (self && self->tableView_) self->tableView_->reloadData();
  });
}

void DWInstagramViewController::loadFeedInfo() {
  infoLoading_ = true;
  showLoading(true);
  // Each request gets a new generation; current() below yields the screen only while that
  // generation is the latest and the screen still exists.
  const auto generation = infoGeneration_.next();
  auto weak = weakSelf();
  auto current = [weak, generation] {
    auto self = weak.lock();
    return self && self->infoGeneration_.isCurrent(generation) ? self : nullptr;
  };
  DWBuilderClient::sharedClient()->getFeedInfoWithIdSuccessFailure(
      channel_ ? channel_->channelID().value_or("") : "",
      [current](const nlohmann::json& reply) {
        auto self = current();
        if (!self) return;
        self->infoLoading_ = false;
        // A null "info" is an error: the list is faded out and loading ends, while feedInfo_ keeps
        // its earlier value.
        if (fnd::jsonIsNull(reply, "info")) {
          DWShowFeedInfoError();
          self->showLoading(false);
          if (self->refreshing()) self->stopRefresh();
          self->fadeTable(0);
          return;
        }
        // A missing or non-object "info" is read as an empty object.
        self->feedInfo_ = DWFeedAccount(fnd::jsonObject(reply, "info").value_or(nlohmann::json::object()));
        self->reloadTableSoon();
        // beginReload receives the refreshing flag and returns the ticket for the first page.
        self->loadPage(self->list_.beginReload(self->refreshing()));
      },
      DWAlertingConnectionFailures([current](const fnd::Error&) {
        auto self = current();
        if (!self) return;
        self->infoLoading_ = false;
        // A failed information request ends every loading view and any refresh.
        self->endLoading();
      }));
}

void DWInstagramViewController::loadNextPage() {
  // No ticket comes at the feed's end or while a page loads.
  auto ticket = list_.beginNextPage();
  if (!ticket) {
    // The end of the feed (or a load under way): nothing to ask for.
    if (!loading()) endLoading();
    return;
  }
  loadPage(*ticket);
}

void DWInstagramViewController::loadPage(const DWPageTicket& ticket) {
  // A list faded out by a failed information reply is faded back in before its page arrives.
  if (tableView()->alpha() < 1) fadeTable(1);
  auto weak = weakSelf();
  DWBuilderClient::sharedClient()->getFeedWithIdBeforeItemLimitSuccessFailure(
      channel_ ? channel_->channelID().value_or("") : "", ticket.cursor, kPageSize,
      [weak, ticket](const nlohmann::json& reply) {
        auto self = weak.lock();
        // Replies for a ticket that is no longer current, after a newer reload or released data,
        // are dropped.
        if (!self || !self->list_.isCurrent(ticket)) return;
        const std::string maxId = text(reply, "maxId");
        DWPagedList<DWSocialItem>::Items posts;
        for (const auto& entry : DWReplyObjects(reply)) posts.push_back(DWSocialItem::initWithInfoDict(entry));
        // A page with posts goes through picture preloading before list_ sees it; an empty page is
        // stored at once.
        if (!posts.empty()) {
          self->loadSocialItems(ticket, std::move(posts), maxId);
          return;
        }
        // An empty maxId marks the end of the feed, so no further page is asked for.
        self->list_.receiveFeedPage(ticket, {}, maxId, maxId.empty());
        self->reloadTableSoon();
        self->endLoading();
      },
      DWAlertingConnectionFailures(
          [weak, ticket](const fnd::Error& error) {
            auto self = weak.lock();
            // fail returns false for a stale ticket, and the loading views are then left alone.
            if (!self || !self->list_.fail(ticket, error)) return;
            self->endLoading();
          },
          [weak, ticket](const fnd::Error& error) {
            auto self = weak.lock();
            return self && self->list_.failsAgain(ticket, error);
          }));
}

void DWInstagramViewController::loadSocialItems(const DWPageTicket& ticket, DWPagedList<DWSocialItem>::Items posts,
                                                const std::string& maxId) {
  showLoading(true);
  showLoadingMore(true);
  // Each post's first picture is fetched before the page shows; the posts
  // keep the page's order whatever order their pictures come in.
  struct Preparation {
    DWPagedList<DWSocialItem>::Items posts;
    // Counts the pictures done; the shared struct lives until the last handler has run.
    std::size_t ready = 0;
  };
  auto preparation = std::make_shared<Preparation>();
  preparation->posts = std::move(posts);
  auto weak = weakSelf();
  for (const auto& post : preparation->posts) {
    post->preloadImagesWithComplitionHandler([weak, ticket, maxId, preparation] {
      // Each finished preload counts one and only the last goes on: with 3 posts, the third
      // completion, whichever post it belongs to, stores the page.
      if (++preparation->ready < preparation->posts.size()) return;
      auto self = weak.lock();
      // The whole page enters list_ in the reply's order; false for a stale ticket, which ends
      // here.
      if (!self || !self->list_.receiveFeedPage(ticket, preparation->posts, maxId, maxId.empty())) return;
      // A refresh ends through stopRefresh, which reloads the list and hides the loading views
      // itself.
      if (self->refreshing()) {
        self->stopRefresh();
        return;
      }
      self->reloadTableSoon();
      self->showLoading(false);
      self->showLoadingMore(false);
    });
  }
}

void DWInstagramViewController::stopRefresh() { DWEndFeedRefreshSoon(*this, &DWInstagramViewController::tableView_); }

void DWInstagramViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // viewIfLoaded keeps a scroll event from building the view.
  if (&scrollView != tableView_.get() || !viewIfLoaded()) return;
  DWListEndState s = DWFeedListEndState(*tableView_, *view());
  // This screen shows no banner, so the full height is taken as the list's own.
  s.fullHeight = s.listHeight;
  s.loading = loading();
  s.hasMore = list_.hasNextFeedPage();
  // Of the list-end rules' actions only LoadNextPage is acted on here.
  if (DWListEndActionFor(s) == DWListEndAction::LoadNextPage) {
    showLoadingMore(true);
    loadNextPage();
  }
}

void DWInstagramViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Only drags of this screen's own list are reported to list_.
  if (&scrollView == tableView_.get()) list_.userDragged();
}

// ---- table

long DWInstagramViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  // The account row shows only once feed information has been read.
  if (section == 0) return feedInfo_.isEmpty() ? 0 : 1;
  if (section == 1) return static_cast<long>(list_.count());
  return 0;
}

double DWInstagramViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  if (ip.section == 0) return DWInstagramAccountCell::heightForCellWithData(feedInfo_);
  // Heights come from the post cell type, so each row fits its post.
  if (ip.section == 1) return DWInstagramPostCell::heightForCellWithSocialItem(list_.itemAt(ip.row));
  return 0;
}

std::shared_ptr<ui::TableViewCell> DWInstagramViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                             ui::IndexPath ip) {
  auto self = std::static_pointer_cast<DWInstagramViewController>(shared_from_this());
  if (ip.section == 0) {
    // A cell is made only when none can be reused; the delegate is set only on a new cell, since
    // any reused account cell was made here with this screen.
    auto cell = std::dynamic_pointer_cast<DWInstagramAccountCell>(table.dequeueReusableCellWithIdentifier(kAccountCell));
    if (!cell) {
      cell = DWInstagramAccountCell::initWithStyle(ui::TableViewCellStyle::Default, kAccountCell);
      cell->setDelegate(std::weak_ptr<DWFeedAccountCellDelegate>(std::static_pointer_cast<DWInstagramAccountCellDelegate>(self)));
    }
    cell->configureCellWithData(feedInfo_);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<DWInstagramPostCell>(table.dequeueReusableCellWithIdentifier(kPostCell));
  if (!cell) cell = DWInstagramPostCell::initWithStyle(ui::TableViewCellStyle::Default, kPostCell);
  auto post = list_.itemAt(ip.row);
  // Delegate and index path are set on every use, since a reused row may have served another
  // index.
  cell->setDelegate(std::weak_ptr<DWInstagramPostCellDelegate>(self));
  cell->setIndexPath(ip);
  cell->configureCellWithSocialItem(post);
  // A row at an index with no post is configured without fetching any pictures.
  if (post) loadImages(cell, post);
  return cell;
}

void DWInstagramViewController::loadImages(const std::shared_ptr<DWInstagramPostCell>& cell,
                                           const std::shared_ptr<DWSocialItem>& post) {
  const std::string avatar = post->profileThumbnail();
  // A post without a thumbnail keeps whatever the row's photo view shows.
  if (!avatar.empty()) net::setImageWithURL(cell->profilePhoto(), avatar);

  const std::string picture = pictureAddress(*post);
  if (picture.empty()) return;
  std::weak_ptr<DWInstagramPostCell> weakCell = cell;
  net::setImageWithURLRequest(
      cell->pictureView(), net::imageRequestWithURL(picture), nullptr,
      [weakCell, post](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                       std::shared_ptr<gfx::Image> image) {
        // The row may show another post by now.
        auto c = weakCell.lock();
        // The post pointer is compared, not its id, so only the very post that asked gets the
        // picture.
        if (c && c->mySocialItem() == post) c->setImageToPictureView(image, post);
      },
      nullptr);
}

void DWInstagramViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRowAtIndexPath(ip, true);
}

// ---- actions

void DWInstagramViewController::actionLike(ui::Button& sender) { DWInstagramLikePost(sender); }

void DWInstagramViewController::actionComment(ui::Button& sender) { DWInstagramCommentOnPost(sender); }

void DWInstagramViewController::actionFollow(ui::Button& sender) {
  // Following needs a stored token; without one the login question is asked instead.
  if (!DWUserManager::sharedManager()->instagramAccessToken()) {
    DWInstagramLoginViewController::askToLogIn();
    return;
  }
  auto button = std::static_pointer_cast<ui::Button>(sender.shared_from_this());
  auto cell = DWFeedAccountCell::cellOf(sender);
  // The account's link, read before the request, is the page opened if the follow fails.
  const std::string link = cell ? cell->myFeedInfoDict().link().value_or("") : "";
  // A selected button means the account is followed, so pressing it asks to unfollow.
  const bool follow = !button->isSelected();
  std::weak_ptr<ui::Button> weakButton = button;
  DWBuilderClient::sharedClient()->instagramFollowWithId(
      feedInfo_.accountID().value_or(""), follow,
      [weakButton, follow](const nlohmann::json&) {
        // The button shows the new state only after the backend has accepted it.
        if (auto b = weakButton.lock()) b->setSelected(follow);
        showFollowSuccess(follow);
      },
      DWAlertingConnectionFailures([link, follow](const fnd::Error&) {
        // A failed follow falls back to the account's page; the alert shows only when that cannot
        // open.
        if (DWOpenWebAddress(link)) return;
        ui::AlertView::make("Cannot Follow",
                            std::string("There was a problem. Could not ") + (follow ? "" : "UN") +
                                "follow on Instagram at this time",
                            std::string("OK"))
            ->show();
      }));
}

// ---- notifications

void DWInstagramViewController::showDetail(const fnd::Notification& notification) {
  const auto id = notification.userInfo.value<std::string>("id");
  if (!id) return;
  std::shared_ptr<DWSocialItem> post;
  // The first loaded post whose id matches is taken.
  for (const auto& item : list_.items()) {
    if (item && DWInstagramPostID(*item) == *id) {
      post = item;
      break;
    }
  }
  auto ip = notification.objectAs<ui::IndexPath>();
  // A post not in this list, a notification without an index path, or a hidden screen ends here.
  if (!post || !ip || !tableView_ || !isVisible()) return;
  // Only the row this screen shows for that post: every Instagram screen
  // hears the notification, and another one may hold the same post.
  auto cell = std::dynamic_pointer_cast<DWInstagramPostCell>(tableView_->cellForRowAtIndexPath(*ip));
  // A row that shows another post by now opens nothing.
  if (!cell || cell->mySocialItem() != post) return;

  auto detail = ui::make<DWInstagramDetailViewController>();
  detail->setSi(post);
  detail->setTitle(title());
  // The row's loaded picture and avatar go along so the page shows them at once.
  detail->setImage(cell->pictureView()->image());
  detail->setAvatar(cell->profilePhoto()->image());
  // Marked so that coming back redraws the rows and keeps the data.
  setGoToDetails(true);
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void DWInstagramViewController::playVideo(const fnd::Notification& notification) {
  // A null result keeps the previous player.
  if (auto player = DWInstagramPlayPostVideo(notification, *this, this, moviePlayer_)) moviePlayer_ = player;
}
