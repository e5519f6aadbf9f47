/*
 * Drives a two-section feed table: section 0 holds one header row for the account information,
 * section 1 the tweets of the paged list content_. A refresh takes a ticket from content_, loads
 * the account information first and then the page before the ticket's cursor. Every reply is
 * handed back to content_ through pageArrived or pageFailed, which drop it when the ticket no
 * longer counts, and the table is then reloaded on the main run loop. Scrolling to the end asks
 * for the next page. Rows keep their expanded state in expandCells_ and their picture height in
 * cellsHeight_, both keyed by row number and cleared whenever the content is dropped.
 */
#include "sdk/ViewControllers/social/DWTwitterViewController.h"

#include <algorithm>
#include <cstdint>

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/RunLoop.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/DataObjects/DWRecordReading.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/social/DWFeedScreenParts.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"

namespace {

// Turns a row number into the key of cellsHeight_, e.g. row 7 gives "7".
std::string rowKey(long row) { return std::to_string(row); }

// An account id compared as a 64-bit number.
// The reply's paging cursor: "minId" as text (a number is written out).
std::optional<std::string> cursorOf(const nlohmann::json& reply) {
  // Anything but an object holding "minId" gives no cursor, which pageArrived reads as the end of
  // the feed.
  if (!reply.is_object() || !reply.contains("minId")) return std::nullopt;
  const auto& v = reply["minId"];
  if (v.is_string()) return v.get<std::string>();
  // An integer is written out with dump, e.g. 9876543210 becomes "9876543210"; any other type,
  // such as null or a float, gives no cursor.
  if (v.is_number_integer()) return v.dump();
  return std::nullopt;
}

}  // namespace

// Used for the weak captures in callbacks and as the cells' delegate; relies on shared_from_this,
// so the controller must already be held by a shared_ptr.
std::shared_ptr<DWTwitterViewController> DWTwitterViewController::self() {
  return std::static_pointer_cast<DWTwitterViewController>(shared_from_this());
}

void DWTwitterViewController::setChannel(std::shared_ptr<DWChannel> channel) {
  DWSetFeedChannel(*this, channel_, std::move(channel));
}

std::shared_ptr<ui::TableView> DWTwitterViewController::tableView() {
  if (!tableView_) {
    tableView_ = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(DWBackgroundColor());
    view()->addSubview(tableView_);
  }
  // This runs on every call, not only when the table is made; rowOfTweetCell reads tableView_
  // directly to stay clear of it.
  DWServeFeedList(*tableView_, self());
  return tableView_;
}

// ---- appearance

void DWTwitterViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  // Each load starts with no row expanded and no stored picture heights.
  expandCells_.clear();
  cellsHeight_.clear();
  auto table = tableView();
  view()->setBackgroundColor(gfx::Color::blackColor());
  // firstTime_ is passed to DWFeedAppeared in viewDidAppear together with the reloadContent
  // callback.
  firstTime_ = true;
  // A pull calls reloadContent, which starts nothing when content_ gives no ticket.
  addPullToRefresh(*table, &DWTwitterViewController::reloadContent);
}

void DWTwitterViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  tweetBox()->observeKeyboard();
  tableView()->reloadData();
}

void DWTwitterViewController::viewDidAppear(bool animated) {
  DWViewController::viewDidAppear(animated);
  // No screen event is logged while goToDetails is set; openTweetDetail sets it before pushing a
  // detail screen.
  if (!goToDetails()) DWAnalyticsManager::sharedManager()->logEventScreenType("SOCIAL", navigationItem()->title());
  tableView();
  DWFeedAppeared(*this, firstTime_, [this] { reloadContent(); });
  tableView()->reloadData();
}

void DWTwitterViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  // box_ is read directly, so leaving the screen never creates a tweet box.
  if (box_) box_->stopObservingKeyboard();
  if (DWFeedLeftForAnotherEntry(*this)) cleanUp();
}

void DWTwitterViewController::cleanUp() {
  DWLog("%s [Line %d] !!!! CLEANUP !!!!", __func__, __LINE__);
  // Tweets, account information and expansion state are dropped together; with feedInfo_ reset,
  // section 0 has no row at the reload below.
  content_.release();
  feedInfo_.reset();
  expandCells_.clear();
  cellsHeight_.clear();
  if (tableView_) tableView_->reloadData();
}

void DWTwitterViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  // Once the feed has ended the table may be shortened for the banner.
  if (tableView_ && !endOfFeed()) tableView_->setFrame(view()->bounds());
}

// ---- loading

void DWTwitterViewController::reloadContent() {
  // Without a ticket nothing is sent.
  auto ticket = content_.beginRefresh();
  if (!ticket) return;
  loadFeedInfo(*ticket);
}

void DWTwitterViewController::loadFeedInfo(const DWPageTicket& ticket) {
  showLoading(true);
  auto client = DWBuilderClient::sharedClient();
  // Without a shared client or a channel the ticket fails at once with an empty error, which also
  // hides the spinner shown above.
  if (!client || !channel_) {
    pageFailed(ticket);
    return;
  }
  // The callbacks hold only a weak pointer, so a pending request does not keep a closed screen
  // alive; each one locks it first.
  std::weak_ptr<DWTwitterViewController> weak = self();
  client->getTwitterFeedInfoWithId(
      channel_->channelID().value_or(""),
      [weak, ticket](const nlohmann::json& reply) {
        auto s = weak.lock();
        // A reply for a ticket that is no longer current, such as one from an earlier refresh, is
        // ignored.
        if (!s || !s->content_.isCurrent(ticket)) return;
        // An "info" key that is present but null counts as a failure: the error is shown, the
        // ticket fails and the list fades to alpha 0 over kFadeSeconds.
        if (reply.is_object() && reply.contains("info") && reply["info"].is_null()) {
          DWShowFeedInfoError();
          s->pageFailed(ticket);
          DWFadeFeedList(s->tableView(), 0, kFadeSeconds);
          return;
        }
        // A missing or non-object "info" gives an account built from an empty object. The tweets
        // are asked for with the same ticket only after this reply.
        s->feedInfo_ = DWFeedAccount(fnd::jsonObject(reply, "info").value_or(nlohmann::json::object()));
        s->loadContentAfterId(ticket);
      },
      DWAlertingConnectionFailures([weak, ticket](const fnd::Error&) {
        auto s = weak.lock();
        if (s && s->content_.isCurrent(ticket)) s->pageFailed(ticket);
      }));
}

void DWTwitterViewController::loadContentAfterId(const DWPageTicket& ticket) {
  // A list that faded out after an info error fades back to full alpha before its page is asked
  // for.
  if (auto table = tableView(); table->alpha() < 1) DWFadeFeedList(table, 1, kFadeSeconds);
  auto client = DWBuilderClient::sharedClient();
  if (!client || !channel_) {
    pageFailed(ticket);
    return;
  }
  std::weak_ptr<DWTwitterViewController> weak = self();
  client->getFeedWithIdBeforeItemLimitSuccessFailure(
      channel_->channelID().value_or(""), ticket.cursor, kPageSize,
      [weak, ticket](const nlohmann::json& reply) {
        // Unlike the info reply, this one is not checked with isCurrent here; receiveFeedPage
        // inside pageArrived decides whether the ticket still counts.
        if (auto s = weak.lock()) s->pageArrived(ticket, DWReplyItems<Tweet>(reply), cursorOf(reply));
      },
      DWAlertingConnectionFailures(
          [weak, ticket](const fnd::Error& error) {
            if (auto s = weak.lock()) s->pageFailed(ticket, error);
          },
          [weak, ticket](const fnd::Error& error) {
            auto s = weak.lock();
            // This second callback's answer comes from content_.failsAgain, and it is false once
            // the screen is gone.
            return s && s->content_.failsAgain(ticket, error);
          }));
}

void DWTwitterViewController::pageArrived(const DWPageTicket& ticket, Tweets::Items page,
                                          const std::optional<std::string>& cursor) {
  // A reply without a cursor names no page after this one.
  bool ended = !cursor;
  bool overlapOnly = false;
  // Only a later page can overlap the list. DWDropOverlappingFirst gets the last shown tweet's id
  // (none on an empty list) and compares tweets by tweetID.
  if (ticket.page > 1) {
    std::optional<std::string> lastShown;
    if (!content_.empty()) lastShown = content_.items().back()->tweetID();
    const auto overlap =
        DWDropOverlappingFirst(page, lastShown, [](const std::shared_ptr<Tweet>& t) { return t->tweetID(); });
    // A next page holding only the last tweet shown: the feed has ended.
    if (overlap == DWPageOverlap::OnlyOverlap) ended = overlapOnly = true;
  }
  // When content_ rejects the page, nothing else happens, so a stale reply cannot end a newer
  // request's spinner; a missing cursor is stored as "".
  if (!content_.receiveFeedPage(ticket, std::move(page), cursor.value_or(""), ended)) return;
  // A refresh reloads and ends its spinner through stopRefresh. A page holding only the overlap
  // adds no rows, so only the indicators hide. Any other page reloads the table and then hides the
  // indicators, in two posts to the main loop.
  if (ticket.refresh) {
    stopRefresh();
  } else if (overlapOnly) {
    hideLoadingIndicators();
  } else {
    std::weak_ptr<DWTwitterViewController> weak = self();
    fnd::RunLoop::main().post([weak] {
      if (auto s = weak.lock()) s->tableView()->reloadData();
    });
    fnd::RunLoop::main().post([weak] {
      if (auto s = weak.lock()) s->hideLoadingIndicators();
    });
  }
}

void DWTwitterViewController::pageFailed(const DWPageTicket& ticket, const fnd::Error& error) {
  // content_.fail answers false for a ticket that no longer counts, which leaves a newer request's
  // indicators alone.
  if (!content_.fail(ticket, error)) return;
  hideLoadingIndicators();
  if (ticket.refresh) stopRefresh();
}

void DWTwitterViewController::hideLoadingIndicators() {
  showLoadingMore(false);
  showLoading(false);
  // A pull made while a page was loading started nothing: its spinner ends too.
  if (!content_.isLoading()) refreshControl()->endRefreshing();
}

void DWTwitterViewController::stopRefresh() {
  // The reload, the end of the pull spinner and the hiding of the indicators run later on the main
  // loop, and only if the screen still exists.
  std::weak_ptr<DWTwitterViewController> weak = self();
  fnd::RunLoop::main().post([weak] {
    auto s = weak.lock();
    if (!s) return;
    s->tableView()->reloadData();
    s->refreshControl()->endRefreshing();
    s->hideLoadingIndicators();
  });
}

// ---- table

long DWTwitterViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  // Section 0 has the header row only once account information has loaded and is not empty;
  // section 1 counts the tweets.
  if (section == 0) return feedInfo_ && !feedInfo_->isEmpty() ? 1 : 0;
  return static_cast<long>(content_.count());
}

std::shared_ptr<ui::TableViewCell> DWTwitterViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          ui::IndexPath ip) {
  auto me = self();
  if (ip.section == 0) {
    // A new header cell gets this controller as its delegate once, when it is made.
    auto cell = std::dynamic_pointer_cast<DWTweetInfoViewCell>(table.dequeueReusableCellWithIdentifier(kInfoCellIdentifier));
    if (!cell) {
      cell = DWTweetInfoViewCell::initWithStyle(ui::TableViewCellStyle::Default, kInfoCellIdentifier);
      cell->setDelegate(std::static_pointer_cast<DWFeedInfoViewCellDelegate>(me));
    }
    cell->configureTweetInfoCellWithData(feedInfo_.value_or(DWFeedAccount()));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<DWTweetItemViewCell>(
      table.dequeueReusableCellWithIdentifier(DWTweetItemViewCell::kReuseIdentifier));
  if (cell) {
    // A reused row keeps its avatar; the picture of its last tweet goes.
    for (const auto& view : cell->contentView()->subviews())
      if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view); image && image->tag() != DWTweetItemViewCell::kAvatarTag)
        image->setImage(nullptr);
  } else {
    cell = DWTweetItemViewCell::initWithStyle(ui::TableViewCellStyle::Default, DWTweetItemViewCell::kReuseIdentifier);
  }
  // Index path, delegate and expanded state are set on every use, because a reused cell still
  // carries those of its previous row.
  cell->setIndexPath(ip);
  cell->setDelegate(std::static_pointer_cast<DWTweetItemViewCellDelegate>(me));
  cell->setIsExpanded(std::find(expandCells_.begin(), expandCells_.end(), ip.row) != expandCells_.end());
  // When itemAt gives no tweet, for example after cleanUp while the table still asks, the cell is
  // returned unconfigured.
  if (auto tweet = content_.itemAt(static_cast<std::size_t>(ip.row))) {
    std::shared_ptr<gfx::Image> ownPicture;
    const auto author = tweet->userID();
    // The loaded profile image goes to tweets whose userID equals the account id converted by
    // dw::records::wholeInt64; every other tweet gets a null picture.
    if (profileImage_ && feedInfo_ && author && author == dw::records::wholeInt64(feedInfo_->accountID())) ownPicture = profileImage_;
    cell->configureCellWithData(*tweet, ownPicture);
  }
  return cell;
}

double DWTwitterViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) {
  const double width = table.bounds().width();
  if (ip.section == 0)
    return DWTweetInfoViewCell::heightForTweetInfoCellWithData(feedInfo_.value_or(DWFeedAccount()), width);
  // A negative row is caught before the cast to size_t, where it would wrap to a huge index; a
  // missing tweet gets height 0.
  auto tweet = ip.row >= 0 ? content_.itemAt(static_cast<std::size_t>(ip.row)) : nullptr;
  if (!tweet) return 0;
  double height = DWTweetItemViewCell::heightForCellWithData(*tweet, width);
  // An expanded row adds its stored picture height, truncated to a whole number: 120 plus a stored
  // 180.7 gives 300. A stored 0 adds nothing until expandedPictureLoaded fills it in.
  if (std::find(expandCells_.begin(), expandCells_.end(), ip.row) != expandCells_.end()) {
    auto it = cellsHeight_.find(rowKey(ip.row));
    if (it != cellsHeight_.end()) height += static_cast<long long>(it->second);
  }
  return height;
}

void DWTwitterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRowAtIndexPath(ip, true);
  // The header row and any negative row open nothing; only tweet rows push a detail screen.
  if (ip.section != 1 || ip.row < 0) return;
  if (auto tweet = content_.itemAt(static_cast<std::size_t>(ip.row))) openTweetDetail(*tweet);
}

void DWTwitterViewController::openTweetDetail(const DWTweet& tweet) {
  auto detail = ui::make<DWTweetDetailViewController>();
  detail->setContent(tweet);
  detail->setFeedinfo(feedInfo_.value_or(DWFeedAccount()));
  setGoToDetails(true);
  detail->setDelegate(std::static_pointer_cast<DWTweetDetailViewControllerDelegate>(self()));
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void DWTwitterViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Scroll events from any other scroll view are ignored.
  if (!tableView_ || &scrollView != tableView_.get()) return;
  checkEndOfList();
}

void DWTwitterViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  if (tableView_ && &scrollView == tableView_.get()) content_.userDragged();
}

void DWTwitterViewController::checkEndOfList() {
  auto v = viewIfLoaded();
  // Nothing is asked for on an empty list, whether before the first page or after cleanUp; a
  // refresh loads the first page instead.
  if (!v || !tableView_ || content_.empty()) return;
  DWListEndState state = DWFeedListEndState(*tableView_, *v);
  state.loading = content_.isLoading();
  state.hasMore = content_.hasNextFeedPage();
  state.bannerAdsEnabled = DWConfigManager::sharedManager()->areBannerAdsEnabled();
  // The action depends on the list's scroll position and on whether a page is loading, whether one
  // follows and whether banner ads are on.
  const DWListEndAction action = DWListEndActionFor(state);
  if (action == DWListEndAction::LoadNextPage) {
    // When beginNextPage gives no ticket, no spinner is shown and nothing is sent.
    if (auto ticket = content_.beginNextPage()) {
      showLoadingMore(true);
      loadContentAfterId(*ticket);
    }
  }
  // This runs for every action, so the table is fitted to the banner even when no page was asked
  // for; viewDidLayoutSubviews no longer resets the frame once the feed has ended.
  DWFitFeedListToBanner(*tableView_, action, v->bounds().height());
}

// ---- rows

void DWTwitterViewController::setProfileImage(const std::shared_ptr<gfx::Image>& image) { profileImage_ = image; }

long DWTwitterViewController::rowOfTweetCell(DWTweetItemViewCell& cell) {
  // The table as it stands: its accessor would set its data source again,
  // which reloads it (and a picture from the cache answers during that reload).
  const auto ip = tableView_ ? tableView_->indexPathForCell(cell) : std::nullopt;
  // Without the table, or without a place for the cell in it, the index path set in
  // tableViewCellForRowAtIndexPath is used.
  return ip ? ip->row : cell.indexPath().row;
}

void DWTwitterViewController::expandedPictureLoaded(DWTweetItemViewCell& cell) {
  const long row = rowOfTweetCell(cell);
  if (std::find(expandCells_.begin(), expandCells_.end(), row) == expandCells_.end()) return;
  // Only a row whose picture had no height when it was expanded.
  auto it = cellsHeight_.find(rowKey(row));
  // A row whose stored height is already positive has grown, so a second load of its picture adds
  // nothing. The comparison uses whole numbers, so a stored 0.4 counts as no height.
  if (it == cellsHeight_.end() || static_cast<long long>(it->second) > 0) return;
  const double height = cell.expandImage()->frame().height();
  if (static_cast<long long>(height) <= 0) return;
  it->second = height;
  // The picture may come while the table asks for its rows: reload after.
  std::weak_ptr<DWTwitterViewController> weak = self();
  fnd::RunLoop::main().post([weak] {
    if (auto s = weak.lock(); s && s->tableView_) s->tableView_->reloadData();
  });
}

void DWTwitterViewController::expandAction(DWTweetItemViewCell& cell) {
  const long row = rowOfTweetCell(cell);
  // A second tap on an expanded row collapses it and forgets its height.
  auto it = std::find(expandCells_.begin(), expandCells_.end(), row);
  if (it != expandCells_.end()) {
    expandCells_.erase(it);
    cellsHeight_.erase(rowKey(row));
  } else {
    expandCells_.push_back(row);
    // The picture's current laid-out height is stored; it is 0 when the picture has not loaded
    // yet, and expandedPictureLoaded fills it in later.
    cellsHeight_[rowKey(row)] = cell.expandImage()->frame().height();
  }
  tableView()->reloadData();
}

bool DWTwitterViewController::replaceTweetAtIndex(std::size_t index, const DWTweet& tweet) {
  // The list may have changed since the index was taken (a refresh, a clean-up).
  if (index >= content_.count() || content_.items()[index]->tweetID() != tweet.tweetID()) return false;
  // The item vector is copied, changed and set back whole; the replacement is a new shared copy of
  // the tweet, so holders of the old pointer keep the old tweet.
  auto items = content_.items();
  items[index] = std::make_shared<Tweet>(tweet);
  content_.setItems(std::move(items));
  return true;
}

void DWTwitterViewController::storeTweetAtIndex(std::size_t index, const DWTweet& tweet) {
  // The result is dropped, so a tweet whose index no longer matches the list is simply not stored.
  replaceTweetAtIndex(index, tweet);
}
