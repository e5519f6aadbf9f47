/*
 * Shows one post as a single row over a paged list of its comments, with the controller as the
 * table's data source and delegate. The table is built lazily by tableView(), first from loadView,
 * and its cell factories are registered in viewDidLoad. A fresh appearance asks for the first
 * comments page and starts listening for the play-video notification, and a real disappearance
 * undoes both. Each comments request carries a ticket from `comments_`: the reply, the empty end
 * or the failure is handed back with that ticket, and a false return means nothing changes on
 * screen. Scrolling to the end of the table asks for the next page. playVideo sets goToDetails, so
 * the appearance callbacks around the movie player skip their setup and teardown.
 */
#include "sdk/ViewControllers/social/DWFacebookDetailViewController.h"

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/social/DWPostVideoPlayback.h"
#include "ui/AlertView.h"

namespace {

using dw::center;

}  // namespace

// viewDidAppear registers its observer under this pointer, so removing every observer here also
// covers a controller that never saw viewDidDisappear.
DWFacebookDetailViewController::~DWFacebookDetailViewController() { center().removeObserver(this); }

// Builds the table on first use and returns the same one after that. shared_from_this needs the
// controller to be owned by a shared_ptr already. The table holds the controller strongly as its
// data source and weakly as its delegate.
std::shared_ptr<ui::TableView> DWFacebookDetailViewController::tableView() {
  if (!tableView_) {
    tableView_ = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<DWFacebookDetailViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(self)));
    tableView_->setAllowsSelection(false);
    tableView_->setBackgroundColor(gfx::Color::clearColor());
    tableView_->setSeparatorColor(gfx::Color::clearColor());
    tableView_->setSeparatorInset({});
    view()->addSubview(tableView_);
  }
  return tableView_;
}

void DWFacebookDetailViewController::loadView() {
  DWViewController::loadView();
  // Building the table here puts it in the view hierarchy before viewDidLoad registers its cell
  // factories.
  tableView();
}

void DWFacebookDetailViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  view()->setBackgroundColor(DWBackgroundColor());
  auto table = tableView();
  // Without these factories, dequeue would not return the cell classes that the dynamic casts in
  // tableViewCellForRowAtIndexPath expect, and each row would fall back to a blank plain cell.
  table->registerCellFactory(DWFacebookPostCell::kReuseIdentifier, [] {
    return DWFacebookPostCell::initWithStyle(ui::TableViewCellStyle::Default, DWFacebookPostCell::kReuseIdentifier);
  });
  table->registerCellFactory(DWFacebookCommentCell::kReuseIdentifier, [] {
    return DWFacebookCommentCell::initWithStyle(ui::TableViewCellStyle::Default,
                                                DWFacebookCommentCell::kReuseIdentifier);
  });
}

void DWFacebookDetailViewController::viewDidAppear(bool animated) {
  // goToDetails is true only when the screen reappears after playVideo. In that case the
  // superclass callback, the interstitial count, the comments load and the observer setup are all
  // skipped. The flag is then cleared so the next appearance counts as fresh.
  if (!goToDetails()) {
    DWViewController::viewDidAppear(animated);
    DWConfigManager::sharedManager()->dwioInterstitialIncrementViewCount();
    // Comments are loaded once. After the first answer of any kind (rows, empty end or failure),
    // loadedComments_ stays true, and later appearances do not reload.
    if (si_ && !loadedComments_) loadComments();
    // This flag keeps repeated appearances from registering the same notification handler twice.
    if (!observingPlay_) {
      std::weak_ptr<ui::ViewController> weak = weak_from_this();
      center().addObserver(this, kDWFacebookPlayVideoDetail, [weak](const fnd::Notification& n) {
        // The handler holds the controller only weakly, so the notification center never keeps a
        // closed screen alive.
        if (auto s = std::static_pointer_cast<DWFacebookDetailViewController>(weak.lock())) s->playVideo(n);
      });
      observingPlay_ = true;
    }
  }
  setGoToDetails(false);
}

void DWFacebookDetailViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  // Leaving for the movie player keeps the delegate and the observer in place. Any other
  // disappearance detaches the delegate, which stops scroll callbacks, and removes the observer.
  // Clearing observingPlay_ makes the next appearance register it again.
  if (goToDetails()) return;
  if (tableView_) tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>());
  center().removeObserver(this, kDWFacebookPlayVideoDetail);
  observingPlay_ = false;
}

// ---------------------------------------------------------------------------------------------
// Comments

void DWFacebookDetailViewController::loadComments() {
  if (!si_) return;
  auto ticket = comments_.beginNextPage();
  // With no ticket from the list, nothing is sent and no indicator changes.
  if (!ticket) return;
  // The first page shows the full loading indicator; later pages show the load-more indicator at
  // the list's end.
  if (ticket->page == 1)
    showLoading(true);
  else
    showLoadingMore(true);
  DWLog("Comments page [%ld] loading....", ticket->page);
  auto client = DWBuilderClient::sharedClient();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // screen() locks the weak reference again each time it is called. Any answer that arrives after
  // the controller is gone is dropped.
  auto screen = [weak] { return std::static_pointer_cast<DWFacebookDetailViewController>(weak.lock()); };
  // Each callback holds its own copy of the ticket, so an answer is matched to the page it was
  // sent for.
  auto failure = [screen, ticket = *ticket](const fnd::Error& error) {
    DWLog("%s", error.localizedDescription.c_str());
    if (auto s = screen()) s->endCommentsRequest(ticket, error);
  };
  // With no client, the failure path runs at once with an empty error. This releases the ticket
  // through fail and hides the indicators.
  if (!client) return failure(fnd::Error{});
  const std::string postID = si_->postId().value_or("");
  const std::string& type = si_->type();
  client->getCommentsWithId(
      postID, type, ticket->page,
      [screen, ticket = *ticket](const nlohmann::json& reply) {
        auto s = screen();
        if (!s) return;
        // Entries are read only when count is at least 1 and result is an array, and non-object
        // entries are skipped. For example, a reply with count 0 and three entries gives an empty
        // page, which is treated as the end.
        const auto count = fnd::jsonNumber(reply, "count");
        const auto result = fnd::jsonArray(reply, "result");
        DWPagedList<DWFeedComment>::Items page;
        if (count && *count >= 1 && result)
          for (const auto& entry : *result)
            if (entry.is_object()) page.push_back(DWFeedComment::initWithEntry(entry));
        // An empty page ends the comments: nothing more is asked for, and
        // only pages that held comments are counted.
        const bool ended = page.empty();
        // A false return from receive or receiveEnd leaves the screen as it is: no indicator is
        // hidden and nothing is reloaded.
        if (ended ? !s->comments_.receiveEnd(ticket) : !s->comments_.receive(ticket, std::move(page), std::nullopt))
          return;
        s->loadedComments_ = true;
        s->showLoading(false);
        s->showLoadingMore(false);
        // An ending page adds no rows, so the table is not reloaded.
        if (ended) return;
        s->tableView()->reloadData();
      },
      DWAlertingConnectionFailures(failure, [screen, ticket = *ticket](const fnd::Error& error) {
        auto s = screen();
        return s && s->comments_.failsAgain(ticket, error);
      }));
}

void DWFacebookDetailViewController::endCommentsRequest(const DWPageTicket& ticket, const fnd::Error& error) {
  // A failure that fail rejects is ignored. An accepted one ends loading exactly as a successful
  // page does.
  if (!comments_.fail(ticket, error)) return;
  loadedComments_ = true;
  showLoading(false);
  showLoadingMore(false);
}

void DWFacebookDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Only scrolls of this table count. The state describes the current geometry, with both list
  // heights set to the table's frame height. DWListEndActionFor decides whether the end has been
  // reached, and loadComments still refuses when the list gives no ticket.
  if (!tableView_ || &scrollView != tableView_.get()) return;
  DWListEndState s;
  s.visibleBounds = tableView_->bounds();
  s.contentHeight = tableView_->contentSize().height;
  s.bandWidth = view()->frame().width();
  s.listHeight = s.fullHeight = tableView_->frame().height();
  s.loading = loading();
  // Comments shown and no empty page yet: the end asks for the next page.
  s.hasMore = comments_.hasNextFeedPage();
  if (DWListEndActionFor(s) == DWListEndAction::LoadNextPage) loadComments();
}

void DWFacebookDetailViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Only drags of this table are passed to the list.
  if (tableView_ && &scrollView == tableView_.get()) comments_.userDragged();
}

// ---------------------------------------------------------------------------------------------
// Table

long DWFacebookDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  // Section 0 always has exactly one post row, even before `si_` is set. Section 1 has one row per
  // comment loaded so far.
  if (section == 0) return 1;
  if (section == 1) return static_cast<long>(comments_.count());
  return 0;
}

double DWFacebookDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  if (ip.section == 0) return DWFacebookPostCell::heightForCellWithSocialItem(si_);
  if (ip.section == 1) {
    // A negative row never reaches itemAt, and a missing entry gives a zero-height row.
    auto entry = ip.row < 0 ? nullptr : comments_.itemAt(static_cast<std::size_t>(ip.row));
    return entry ? DWFacebookCommentCell::heightForCellWithData(*entry) : 0;
  }
  return 0;
}

std::shared_ptr<ui::TableViewCell> DWFacebookDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                                 ui::IndexPath ip) {
  // Cells receive the controller as a shared delegate pointer, which is why `self` is built from
  // shared_from_this.
  auto self = std::static_pointer_cast<DWFacebookDetailViewController>(shared_from_this());
  if (ip.section == 0) {
    auto cell = std::dynamic_pointer_cast<DWFacebookPostCell>(
        table.dequeueReusableCellWithIdentifierForIndexPath(DWFacebookPostCell::kReuseIdentifier, ip));
    // If the dequeued cell is not the expected class, a blank plain cell is returned instead.
    if (!cell) return ui::make<ui::TableViewCell>();
    cell->setDelegate(std::static_pointer_cast<DWFacebookPostCellDelegate>(self));
    cell->profilePhoto()->setImage(avatar_);
    cell->configureCellWithSocialItem(si_);
    cell->setImageToPictureView(image_, si_);
    // On this page the post row is shown with its detail button turned off.
    cell->setDetailButtonEnabled(false);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<DWFacebookCommentCell>(
      table.dequeueReusableCellWithIdentifierForIndexPath(DWFacebookCommentCell::kReuseIdentifier, ip));
  if (!cell) return ui::make<ui::TableViewCell>();
  cell->setDelegate(std::static_pointer_cast<DWFacebookCommentCellDelegate>(self));
  auto entry = ip.row < 0 ? nullptr : comments_.itemAt(static_cast<std::size_t>(ip.row));
  if (entry) cell->configureCellWithData(*entry);
  return cell;
}

void DWFacebookDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) {
  // Selection is already off in tableView(); this only clears a row if one ever gets selected.
  table.deselectRowAtIndexPath(ip, true);
}

// ---------------------------------------------------------------------------------------------
// Video

void DWFacebookDetailViewController::playVideo(const fnd::Notification& notification) {
  const auto* url = notification.userInfo.get<std::string>("url");
  // A notification without "url" is escaped as an empty address. If that address cannot be opened,
  // only the error alert appears.
  const std::string escaped = DWEscapedVideoAddress(url ? *url : "");
  if (!DWCanOpenWebAddress(escaped)) {
    ui::AlertView::make("Error", "Could not open video", std::string("OK"))->show();
    return;
  }
  // The flag is set before the player starts, so the disappearance and reappearance around it keep
  // the delegate and observer and skip reloading. The current player is passed in, and the one
  // returned replaces it.
  setGoToDetails(true);
  moviePlayer_ = DWStartMoviePlayer(escaped, *this, moviePlayer_);
}
