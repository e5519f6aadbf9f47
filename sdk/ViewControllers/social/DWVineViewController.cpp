// The Vine feed: loading, the rows, scrolling with its auto-play rule, and
// the inline player's loop.
#include "sdk/ViewControllers/social/DWVineViewController.h"

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "net/ImageLoading.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/ViewControllers/social/DWFeedScreenParts.h"
#include "sdk/ViewControllers/social/DWVineAutoPlay.h"

namespace {

std::string postCellIdentifier(ui::IndexPath ip) {
  // Each section and row has its own reuse identifier, so a cell comes back only for the same row.
  // For example, section 1, row 7 gives "DWVinePostCell17".
  return "DWVinePostCell" + std::to_string(ip.section) + std::to_string(ip.row);
}

using dw::text;

}  // namespace

DWVineViewController::~DWVineViewController() { stopObserving(); }

void DWVineViewController::stopObserving() {
  auto& center = fnd::NotificationCenter::defaultCenter();
  // This removes the observers registered under the screen's own address; the next line covers the
  // player-owner base, whose address can differ under multiple inheritance.
  center.removeObserver(this);
  // The player's reports are watched under the screen's player-owner side.
  center.removeObserver(static_cast<DWVinePlayerOwner*>(this));
}

void DWVineViewController::setChannel(std::shared_ptr<DWChannel> channel) {
  // Paging starts again only when DWSetFeedChannel returns true and the new channel is not null.
  if (DWSetFeedChannel(*this, channel_, std::move(channel)) && channel_) socialItems_.resetPages();
}

// A player on row 0 and no player both give 0. Callers that care also check moviePlayer_.
long DWVineViewController::playerRow() const { return moviePlayer_ ? moviePlayer_->view()->tag() : 0; }

// ---------------------------------------------------------------- screen

std::shared_ptr<ui::TableView> DWVineViewController::tableView() {
  // The list is made once. DWServeFeedList runs on every call, with the screen passed as self().
  if (!tableView_) tableView_ = DWMakeFeedList(*view());
  DWServeFeedList(*tableView_, self());
  return tableView_;
}

void DWVineViewController::loadView() {
  DWViewController::loadView();
  tableView();
}

void DWVineViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  // DWFeedAppeared reads firstTime_ on each appearance.
  firstTime_ = true;
  // False, so the first appearance counts as fresh and logs the analytics event.
  setGoToDetails(false);
  view()->setBackgroundColor(DWBackgroundColor());
  addPullToRefresh(*tableView(), &DWVineViewController::reloadContent);
}

void DWVineViewController::viewDidLayoutSubviews() {
  // After the end of the feed the list keeps the room it made for the banner.
  if (!endOfFeed() && tableView_) tableView_->setFrame(view()->bounds());
}

void DWVineViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  // On a return from something the screen put over itself, the visible rows are redrawn instead.
  if (goToDetails()) DWRedrawVisibleRowsSoon(*this, &DWVineViewController::tableView_);
}

void DWVineViewController::viewDidAppear(bool animated) {
  DWViewController::viewDidAppear(animated);
  if (!goToDetails()) DWAnalyticsManager::sharedManager()->logEventScreenType("SOCIAL", navigationItem()->title());
  tableView();
  // The reload callback captures the raw screen pointer, not a weak one.
  DWFeedAppeared(*this, firstTime_, [this] { reloadContentWithCompletionBlock(nullptr); });
}

void DWVineViewController::viewWillDisappear(bool animated) {
  DWViewController::viewWillDisappear(animated);
  // This also drops the player's finish reports, so the loop stops while the screen is off view.
  stopObserving();
}

void DWVineViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  if (moviePlayer_) moviePlayer_->stop();
  // On a tablet the next appearance counts as fresh again.
  if (fnd::Device::isPad()) setGoToDetails(false);
}

// ---------------------------------------------------------------- loading

void DWVineViewController::reloadContent() { reloadContentWithCompletionBlock(nullptr); }

void DWVineViewController::reloadContentWithCompletionBlock(std::function<void()> completion) {
  // While a reload or any request runs, the call is dropped, and its completion is never run.
  if (refreshing() || loading()) return;
  setRefreshing(true);
  // Pages restart before the account is asked for, so the first page follows the new account.
  socialItems_.resetPages();
  loadVineUserDataWithCompletionBlock(std::move(completion));
}

void DWVineViewController::loadVineUserDataWithCompletionBlock(std::function<void()> completion) {
  auto client = DWBuilderClient::sharedClient();
  if (!channel_ || !client) {
    // Nothing to ask: no loading view, and the reload ends.
    if (refreshing()) stopRefresh();
    return;
  }
  // This keeps loading() true for the account request, before any page ticket exists.
  loadingInfo_ = true;
  showLoading(true);
  // Each request takes a new generation, and replies carrying an older one are ignored. For
  // example, if a second reload starts before the first reply arrives, the first reply changes
  // nothing.
  const auto generation = infoGeneration_.next();
  std::weak_ptr<DWVineViewController> weak = self();
  client->getFeedInfoWithIdVineKeySuccessFailure(
      channel_->channelID().value_or(""), DWUserManager::sharedManager()->vineKey(),
      [weak, generation, completion](const nlohmann::json& reply) {
        auto screen = weak.lock();
        if (!screen || !screen->infoGeneration_.isCurrent(generation)) return;
        // A null "info" means the backend has no account for the feed; one
        // missing or of another kind leaves the account row out and the
        // posts still load.
        if (fnd::jsonIsNull(reply, "info")) {
          DWShowFeedInfoError();
          screen->loadingInfo_ = false;
          screen->showLoading(false);
          if (screen->refreshing()) screen->stopRefresh();
          // With no account, the list is faded out completely.
          screen->fadeTable(0);
          return;
        }
        // A missing "info" object or one of another kind becomes an empty object; feedInfo_ is
        // then empty and section 0 has no rows.
        screen->feedInfo_ = DWFeedAccount(fnd::jsonObject(reply, "info").value_or(nlohmann::json::object()));
        screen->loadingInfo_ = false;
        // The first page is asked for only after the account has been stored, and the completion
        // goes along with it.
        screen->loadContentWithCompletionBlock(completion);
      },
      DWAlertingConnectionFailures([weak, generation](const fnd::Error&) {
        auto screen = weak.lock();
        if (!screen || !screen->infoGeneration_.isCurrent(generation)) return;
        screen->loadingInfo_ = false;
        screen->showLoading(false);
        if (screen->refreshing()) screen->stopRefresh();
      }));
}

void DWVineViewController::loadContentWithCompletionBlock(std::function<void()> completion) {
  // The first page of a reload (which reads the feed from its start again,
  // its end included), else the page after the last one received.
  std::optional<DWPageTicket> ticket;
  // With no pages received, a reload ticket is taken (told whether the pull to refresh is
  // running); otherwise a ticket for the next page.
  if (socialItems_.pagesLoaded() == 0) ticket = socialItems_.beginReload(refreshing());
  else ticket = socialItems_.beginNextPage();
  // When the list hands out no ticket, nothing is asked and no loading view is shown.
  if (!ticket) return;
  showLoading(true);
  showLoadingMore(true);
  // A list that was faded out, as after an account error, is faded back in.
  if (tableView()->alpha() < 1) fadeTable(1);
  requestPage(*ticket, std::move(completion));
}

void DWVineViewController::requestPage(const DWPageTicket& ticket, std::function<void()> completion) {
  auto client = DWBuilderClient::sharedClient();
  if (!channel_ || !client) {
    // Nothing can be asked: the request ends here, with its loading views.
    pageFailed(ticket);
    return;
  }
  std::weak_ptr<DWVineViewController> weak = self();
  client->getFeedWithIdPageSuccessFailure(
      channel_->channelID().value_or(""), ticket.page,
      [weak, ticket, completion](const nlohmann::json& reply) {
        // DWReplyItems reads the reply's posts; the ticket goes along so pageReceived can drop a
        // reply that is no longer wanted.
        if (auto screen = weak.lock()) screen->pageReceived(ticket, DWReplyItems<DWVinePost>(reply), completion);
      },
      DWAlertingConnectionFailures(
          [weak, ticket](const fnd::Error& error) {
            if (auto screen = weak.lock()) screen->pageFailed(ticket, error);
          },
          [weak, ticket](const fnd::Error& error) {
            auto screen = weak.lock();
            // The second callback returns what failsAgain says for this ticket and error. A screen
            // that has gone away returns false.
            return screen && screen->socialItems_.failsAgain(ticket, error);
          }));
}

void DWVineViewController::pageReceived(const DWPageTicket& ticket, DWPagedList<DWVinePost>::Items page,
                                        const std::function<void()>& completion) {
  const long received = static_cast<long>(page.size());
  const bool firstPage = ticket.page <= 1;
  // A stale reply is dropped before any alert is shown.
  if (!socialItems_.isCurrent(ticket)) return;
  if (received == 0 && firstPage)
    DWShowOKAlert("Warning", "This channel does not have any video. Please try a different channel");
  if (!loadSocialItems(ticket, std::move(page), completion)) return;
  const long shown = static_cast<long>(socialItems_.count());
  // The row chosen is 0 after a first page, otherwise the last row of the previous page. For
  // example, 10 posts arriving to make 20 give row 9.
  startAfterPage(firstPage ? 0 : shown - 1 - received);
}

bool DWVineViewController::loadSocialItems(const DWPageTicket& ticket, DWPagedList<DWVinePost>::Items page,
                                           const std::function<void()>& completion) {
  // Only a page after the first can end the feed; an empty first page does not.
  const bool ended = page.empty() && ticket.page > 1;
  if (!socialItems_.receiveFeedPage(ticket, std::move(page), "", ended)) return false;
  tableView()->reloadData();
  endLoading();
  // The completion runs only after the list has reloaded and the loading views are gone.
  if (completion) completion();
  return true;
}

void DWVineViewController::pageFailed(const DWPageTicket& ticket, const fnd::Error& error) {
  // A stale ticket leaves the loading views as they are, since a newer request owns them.
  if (!socialItems_.fail(ticket, error)) return;
  endLoading();
}

void DWVineViewController::endLoading() {
  showLoading(false);
  showLoadingMore(false);
  if (refreshing()) stopRefresh();
}

void DWVineViewController::startAfterPage(long row) {
  // The video starts only if the row is on screen and holds a post cell.
  if (row < 0 || !tableView_) return;
  const ui::IndexPath ip{1, row};
  const auto visible = tableView_->indexPathsForVisibleRows();
  if (std::find(visible.begin(), visible.end(), ip) == visible.end()) return;
  auto cell = std::dynamic_pointer_cast<DWVinePostCell>(tableView_->cellForRowAtIndexPath(ip));
  if (!cell) return;
  std::weak_ptr<DWVinePostCell> weakCell = cell;
  // The start waits kStartDelay. A cell released meanwhile is skipped.
  fnd::dispatchAfter(DWVineAutoPlay::kStartDelay, [weakCell] {
    if (auto c = weakCell.lock()) c->playVideo();
  });
}

void DWVineViewController::stopRefresh() { DWEndFeedRefreshSoon(*this, &DWVineViewController::tableView_); }

void DWVineViewController::fadeTable(double alpha) { DWFadeFeedList(tableView(), alpha, kTableFadeDuration); }

// ---------------------------------------------------------------- rows

long DWVineViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  // Section 0 has one row only when there is account information.
  if (section == 0) return feedInfo_.isEmpty() ? 0 : 1;
  if (section == 1) return static_cast<long>(socialItems_.count());
  return 0;
}

double DWVineViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  if (ip.section == 0) return DWVineAccountCell::heightForCellWithData(feedInfo_);
  if (ip.section == 1) {
    // A row past the list is measured as an empty post.
    auto post = socialItems_.itemAt(static_cast<std::size_t>(ip.row));
    return DWVinePostCell::heightForCellWithVinePost(post ? *post : DWVinePost());
  }
  return 0;
}

std::shared_ptr<ui::TableViewCell> DWVineViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        ui::IndexPath ip) {
  // Any section other than 0 is treated as a post row; the table asks for only two sections.
  if (ip.section == 0) return accountCell(table);
  return postCell(table, ip);
}

std::shared_ptr<ui::TableViewCell> DWVineViewController::accountCell(ui::TableView& table) {
  auto cell = std::dynamic_pointer_cast<DWVineAccountCell>(
      table.dequeueReusableCellWithIdentifier(DWVineAccountCell::kReuseIdentifier));
  if (!cell) {
    cell = DWVineAccountCell::initWithStyle(ui::TableViewCellStyle::Default, DWVineAccountCell::kReuseIdentifier);
    cell->setDelegate(std::weak_ptr<DWFeedAccountCellDelegate>(self()));
  }
  cell->configureCellWithData(feedInfo_);
  return cell;
}

std::shared_ptr<ui::TableViewCell> DWVineViewController::postCell(ui::TableView& table, ui::IndexPath ip) {
  const auto identifier = postCellIdentifier(ip);
  auto cell = std::dynamic_pointer_cast<DWVinePostCell>(table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) {
    cell = DWVinePostCell::initWithStyle(ui::TableViewCellStyle::Default, identifier);
    cell->setDelegate(std::weak_ptr<DWVinePostCellDelegate>(self()));
  }
  const long r = ip.row;
  // One player at a time, and only near the rows on screen.
  const long t = playerRow();
  // The player is removed and stopped when the row handed out is two or more rows from it. For
  // example, with the player on row 5, row 7 removes it and row 6 keeps it.
  if (moviePlayer_ && (r - t >= 2 || t - r >= 2)) {
    moviePlayer_->view()->removeFromSuperview();
    moviePlayer_->stop();
  }
  currentPCell_ = cell;
  // The reference line is computed from the previous row handed out and the new one, so
  // currentCellNum_ must be updated only afterward.
  yForPreparingCell_ =
      static_cast<float>(DWVineAutoPlay::referenceLine(currentCellNum_, r, cell->frame(), table.bounds()));
  currentCellNum_ = r;
  cell->setIndexPath(ip);
  // A row with no post is returned unconfigured.
  if (auto post = socialItems_.itemAt(static_cast<std::size_t>(r))) {
    cell->configureCellWithSocialItem(*post);
    loadPictures(cell, *post);
  }
  return cell;
}

void DWVineViewController::loadPictures(const std::shared_ptr<DWVinePostCell>& cell, const DWVinePost& post) {
  std::weak_ptr<DWVinePostCell> weakCell = cell;
  const std::string avatar = post.userThumbnail().value_or("");
  // Each picture is asked for only when its URL is not empty. The cell is held weakly, so a
  // released cell gets no image.
  if (!avatar.empty()) {
    net::setImageWithURLRequest(
        cell->profilePhoto(), net::imageRequestWithURL(avatar), nullptr,
        [weakCell](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                   std::shared_ptr<gfx::Image> image) {
          if (auto c = weakCell.lock()) c->profilePhoto()->setImage(std::move(image));
        },
        nullptr);
  }
  const std::string thumb = post.mediaThumb().value_or("");
  if (!thumb.empty()) {
    net::setImageWithURLRequest(
        cell->pictureView(), net::imageRequestWithURL(thumb), nullptr,
        [weakCell](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                   std::shared_ptr<gfx::Image> image) {
          if (auto c = weakCell.lock()) c->setImageToPictureView(image);
        },
        nullptr);
  }
}

void DWVineViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) {
  // Selection only flashes; tapping a row opens nothing.
  table.deselectRowAtIndexPath(ip, true);
}

// ---------------------------------------------------------------- scrolling

void DWVineViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const auto bounds = scrollView.bounds();
  auto table = tableView();
  // The shared end state is filled with this scroll's bounds, the content height, the loading
  // flag, the page state and whether banner ads are enabled.
  DWListEndState end = DWFeedListEndState(*table, *view());
  end.visibleBounds = bounds;
  end.contentHeight = scrollView.contentSize().height;
  end.loading = loading();
  end.hasMore = socialItems_.hasNextFeedPage();
  end.bannerAdsEnabled = DWConfigManager::sharedManager()->areBannerAdsEnabled();
  const DWListEndAction action = DWListEndActionFor(end);
  // loadContentWithCompletionBlock may still refuse if the list hands out no ticket.
  if (action == DWListEndAction::LoadNextPage) loadContentWithCompletionBlock(nullptr);
  DWFitFeedListToBanner(*table, action, end.fullHeight);
  // Within the end band no video is chosen.
  if (DWListAtEndBand(end)) return;

  const auto chosen = DWVineAutoPlay::choice(currentCellNum_, preparingCellNum_, playerRow(), yForPreparingCell_,
                                             bounds.minY(), bounds.height());
  // No choice means the current choice stands.
  if (!chosen) return;
  preparingCellNum_ = *chosen;
  // The cell that plays is the one postCell handed out last, stored together with the chosen row.
  preparingCell_ = currentPCell_;
  std::weak_ptr<DWVineViewController> weak = self();
  const long row = *chosen;
  // The start is delayed, and playVideoInPreparingCell checks again that this row is still the
  // choice.
  fnd::dispatchAfter(DWVineAutoPlay::kStartDelay, [weak, row] {
    if (auto screen = weak.lock()) screen->playVideoInPreparingCell(row);
  });
}

void DWVineViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Only drags of the screen's own list count.
  if (tableView_ && &scrollView == tableView_.get()) socialItems_.userDragged();
}

void DWVineViewController::playVideoInPreparingCell(long row) {
  const long t = playerRow();
  // A later scroll chose another row, or this row already plays.
  if (preparingCellNum_ != row || row == t) return;
  // A reload may have taken the chosen row away meanwhile.
  if (row >= static_cast<long>(socialItems_.count())) return;
  if (moviePlayer_) moviePlayer_->stop();
  // The row that held the player shows its picture again, if it still exists.
  if (tableView_ && t >= 0 && t < tableView_->numberOfRowsInSection(1))
    tableView_->reloadRowsAtIndexPaths({{1, t}}, ui::TableViewRowAnimation::None);
  if (preparingCell_) preparingCell_->playVideo();
}

void DWVineViewController::moviePlayerDidFinish(const fnd::Notification& notification) {
  // DWLoopVinePlayer handles each finish report, which is what makes the inline video loop.
  DWLoopVinePlayer(*this, notification);
}
