/*
 * A comments list for one video or feed item: it loads the backend's comments page by page into a
 * table, lets the user post a comment from a bar under the list, and handles the reply and delete
 * requests of its rows. Page requests go from requestFirstPage or requestNextPage through
 * requestPage to pageReceived or pageFailed. Each request carries a ticket from list_, so answers
 * to requests that are no longer current change nothing. Every change to the list goes through
 * updateComments, which stores it, tells the delegate and reloads the table on the main run loop.
 * While a comment is typed, the bar moves into the delegate's view and rides on the keyboard. When
 * typing ends, it comes back to this screen's view.
 */
#include "sdk/ViewControllers/player/DWVideoCommentsViewController.h"

#include <algorithm>
#include <limits>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/RunLoop.h"
#include "net/QueryString.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWKeyboardFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Orientation.h"
#include "ui/Window.h"

namespace {

// How long the refusal alert of a failed comment deletion stays before it dismisses itself;
// askToDelete passes it to showAlertAndDismiss.
constexpr double kDeleteCommentAlertSeconds = 1.0;
constexpr double kDeleteReplyAlertSeconds = 1.5;

bool loggedIn() { return DWUserManager::sharedManager()->isUserLoggedIn(); }

// The Send title colours: grey while the field is empty, blue once it holds any text (see
// setSendTitleColour).
gfx::Color sendGrey() { return gfx::Color::lightGrayColor(); }
gfx::Color sendBlue() { return gfx::Color::blueColor(); }

// Spaces and tabs only (or nothing).
bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// Moves a view so that its bottom edge sits at `bottom` and keeps its height. For example, a
// height of 44 and a bottom of 600 give y = 556.
void setBottom(ui::View& view, double bottom) {
  gfx::Rect f = view.frame();
  f.origin.y = bottom - f.height();
  view.setFrame(f);
}

}  // namespace

DWVideoCommentsViewController::DWVideoCommentsViewController() = default;

DWVideoCommentsViewController::~DWVideoCommentsViewController() {
  // Drops every observer this controller registered, the keyboard ones from viewDidLoad among
  // them.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<DWVideoCommentsViewController> DWVideoCommentsViewController::self() {
  // shared_from_this requires the controller to be owned by a shared_ptr before any method that
  // calls self() runs. The cast gives the derived type for the weak captures used throughout.
  return std::static_pointer_cast<DWVideoCommentsViewController>(shared_from_this());
}

// ===== Views =======================================================================================

void DWVideoCommentsViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto v = view();
  tableView_ = ui::make<ui::TableView>(v->bounds());
  tableView_->setBackgroundColor(gfx::Color::clearColor());
  // The controller is both the table's data source and its delegate; the delegate is handed over
  // as a weak pointer.
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(self())));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  v->addSubview(tableView_);
  v->setBackgroundColor(gfx::Color::clearColor());
  // Creates the comment bar and adds it to this view after the table, so the bar lies above the
  // list.
  newCommentArea();
  // A value of -1 means no row has its reply box open.
  indexOfCellWithActiveKeyboard_ = -1;
  // The observers hold only a weak pointer, so a pending notification neither keeps the screen
  // alive nor reaches it once it is gone.
  std::weak_ptr<DWVideoCommentsViewController> weak = self();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  nc.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const fnd::Notification& n) {
    if (auto s = weak.lock()) s->keyboardWillHide(n);
  });
  nc.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const fnd::Notification& n) {
    if (auto s = weak.lock()) s->keyboardWillShow(n);
  });
}

void DWVideoCommentsViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  auto& nc = fnd::NotificationCenter::defaultCenter();
  // Only the two keyboard observers go here; the destructor removes whatever remains.
  nc.removeObserver(this, ui::kKeyboardWillHideNotification);
  nc.removeObserver(this, ui::kKeyboardWillShowNotification);
}

void DWVideoCommentsViewController::viewDidLayoutSubviews() {
  ui::ViewController::viewDidLayoutSubviews();
  // The player places the bar itself; a screen of its own keeps it at the
  // bottom with the list above it.
  if (!delegate() && !isNewComment_) placeBarAtRest();
}

ui::View* DWVideoCommentsViewController::barHost() const {
  // The view the bar stands in while a comment is typed: the host's view when the delegate is a
  // view controller, otherwise this screen's own view. It is null before that view has loaded.
  auto host = std::dynamic_pointer_cast<ui::ViewController>(delegate());
  if (host) return host->view().get();
  // view() is non-const, hence the const_cast; it is reached only when the view is already loaded,
  // so nothing is loaded from here.
  return isViewLoaded() ? const_cast<DWVideoCommentsViewController*>(this)->view().get() : nullptr;
}

void DWVideoCommentsViewController::placeBarAtRest() {
  auto v = view();
  auto bar = newCommentArea();
  const double h = v->bounds().height();
  // The bar takes the last kBarHeight points of the view, and the table gets the height above it,
  // clamped at zero for a view shorter than the bar.
  bar->setFrame(gfx::Rect(0, h - kBarHeight, v->bounds().width(), kBarHeight));
  placeFieldAndSend(false);
  if (tableView_) tableView_->setFrame(gfx::Rect(0, 0, v->bounds().width(), std::max(0.0, h - kBarHeight)));
}

// The field across the bar with "Send" beyond its right edge, or, while a
// comment is typed, the field shorter and "Send" beside it.
void DWVideoCommentsViewController::placeFieldAndSend(bool typing) {
  auto bar = newCommentArea();
  auto field = newCommentTxt();
  const gfx::Rect b = bar->bounds();
  // The field is inset by 5 points. It is 70 points narrower than the bar while typing, to leave
  // room for Send, and 10 points narrower otherwise. On a 320-point bar and view, typing gives a
  // field 250 wide ending at 255, and Send sits at 260 with a width of 55. At rest the field ends
  // at 315, so Send starts at 330, past the view's edge.
  field->setFrame(gfx::Rect(5, 5, b.width() - (typing ? 70 : 10), b.height() - 10));
  const gfx::Rect f = field->frame();
  const double viewWidth = view()->bounds().width();
  sendCommentBtn()->setFrame(gfx::Rect(f.maxX() + (typing ? 5 : 15), f.minY(), viewWidth - f.maxX() - 10, f.height()));
}

std::shared_ptr<ui::View> DWVideoCommentsViewController::newCommentArea() {
  // Created once, on first use. The first call also creates the field and the button through their
  // getters and places the bar in this screen's view.
  if (!newCommentArea_) {
    newCommentArea_ = ui::make<ui::View>(gfx::Rect(0, 0, view()->frame().width(), kBarHeight));
    newCommentArea_->setBackgroundColor(gfx::Color::white(0.8, 1));
    newCommentArea_->setOpaque(true);
    newCommentArea_->addSubview(newCommentTxt());
    newCommentArea_->addSubview(sendCommentBtn());
    view()->addSubview(newCommentArea_);
  }
  return newCommentArea_;
}

std::shared_ptr<ui::TextField> DWVideoCommentsViewController::newCommentTxt() {
  if (!newCommentTxt_) {
    const double width = view()->frame().width();
    newCommentTxt_ = ui::make<ui::TextField>(gfx::Rect(5, 5, width - 10, kBarHeight - 10));
    newCommentTxt_->setFont(ui::Font::systemFontOfSize(DWIsPad() ? 20 : 16));
    newCommentTxt_->setTextColor(gfx::Color::blackColor());
    newCommentTxt_->setBackgroundColor(gfx::Color::whiteColor());
    newCommentTxt_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    newCommentTxt_->setPlaceholder("Write a comment...");
    newCommentTxt_->setReturnKeyType(ui::ReturnKeyType::Done);
    newCommentTxt_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    std::weak_ptr<DWVideoCommentsViewController> weak = self();
    // Every edit recolours the Send title to match the field's contents.
    newCommentTxt_->addTarget(this, [weak](ui::Control&) {
      if (auto s = weak.lock()) s->setSendTitleColour();
    }, ui::ControlEvents::EditingChanged);
  }
  return newCommentTxt_;
}

std::shared_ptr<ui::Button> DWVideoCommentsViewController::sendCommentBtn() {
  if (!sendCommentBtn_) {
    auto field = newCommentTxt();
    const gfx::Rect f = field->frame();
    sendCommentBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    sendCommentBtn_->setTitle("Send", ui::ControlState::Normal);
    sendCommentBtn_->setTitleColor(sendGrey(), ui::ControlState::Normal);
    // The initial frame follows the resting layout: 15 points past the field's right edge.
    sendCommentBtn_->setFrame(
        gfx::Rect(f.maxX() + 15, f.minY(), view()->frame().width() - f.maxX() - 10, f.height()));
    sendCommentBtn_->setAutoresizingMask(ui::Autoresizing::FlexibleRightMargin);
    std::weak_ptr<DWVideoCommentsViewController> weak = self();
    sendCommentBtn_->addTarget(this, [weak](ui::Control& sender) {
      if (auto s = weak.lock()) s->sendBtnAction(&sender);
    }, ui::ControlEvents::TouchUpInside);
  }
  return sendCommentBtn_;
}

void DWVideoCommentsViewController::setSendTitleColour() {
  // Any character counts here, spaces included; whether the text is blank is checked only when it
  // is sent.
  sendCommentBtn()->setTitleColor(newCommentTxt()->text().empty() ? sendGrey() : sendBlue(), ui::ControlState::Normal);
}

// ===== Loading =====================================================================================

std::optional<DWVideoCommentsViewController::Subject> DWVideoCommentsViewController::subject() const {
  // A video takes precedence over a feed item. The three fields are the id, the type and the
  // subtype passed to the builder client. A video without an id yields an empty id.
  if (video_) return Subject{video_->videoID().value_or(""), "VIDEO", "VIDEO"};
  if (rssItem_) {
    return Subject{rssItem_->itemID(), "FEED", "RSS"};
  }
  return std::nullopt;
}

void DWVideoCommentsViewController::reloadViewWithVideo(const std::shared_ptr<DWVideo>& video) {
  if (!video) return;
  // Any feed item set earlier stays, but subject() prefers the video.
  video_ = video;
  requestFirstPage();
}

void DWVideoCommentsViewController::reloadViewWithRSS(const std::shared_ptr<DW_RSSItem>& item) {
  if (!item) return;
  rssItem_ = item;
  // Clearing the video makes subject() name the feed item.
  video_.reset();
  requestFirstPage();
}

void DWVideoCommentsViewController::requestFirstPage() {
  // Resets both failure flags and hides the footer. showLoading empties the table's rows, and the
  // ticket from beginReload makes the answers to any older request stale.
  loadFailed_ = false;
  listEnded_ = false;
  showMoreFailed(false);
  showLoading();
  requestPage(list_.beginReload(), 1);
}

// The page holding the comment after those shown: comments posted or
// deleted here move the backend's pages by as many places.
void DWVideoCommentsViewController::requestNextPage() {
  // No later page is requested while the first one loads, after the first one failed, or when
  // hasMoreComments finds nothing more to fetch.
  if (isLoading_ || loadFailed_ || !hasMoreComments()) return;
  const auto ticket = list_.beginNextPage();
  // Without a ticket from the list, no request starts.
  if (!ticket) return;
  // The page is on its way again: "Try again" goes until it fails once more.
  showMoreFailed(false);
  // The page that holds the comment after those shown comes from integer division. For example, 25
  // shown with 20 per page gives 25 / 20 + 1 = 2.
  requestPage(*ticket, static_cast<unsigned long>(list_.count() / kCommentsPerPage + 1));
}

void DWVideoCommentsViewController::requestPage(const DWPageTicket& ticket, unsigned long page) {
  const auto what = subject();
  auto client = DWBuilderClient::sharedClient();
  // Without a subject or a client, the ticket fails at once through pageFailed, with no request
  // sent.
  if (!what || !client) {
    pageFailed(ticket);
    return;
  }
  std::weak_ptr<DWVideoCommentsViewController> weak = self();
  client->getCommentListForId(
      what->id, what->type, what->subtype, page, kCommentsPerPage,
      [weak, ticket](long, long total, const std::vector<std::shared_ptr<DWComment>>& comments) {
        if (auto s = weak.lock()) s->pageReceived(ticket, total, comments);
      },
      DWAlertingConnectionFailures(
          [weak, ticket](const fnd::Error& error) {
            if (auto s = weak.lock()) s->pageFailed(ticket, error);
          },
          [weak, ticket](const fnd::Error& error) {
            auto s = weak.lock();
            return s && s->list_.failsAgain(ticket, error);
          }));
}

void DWVideoCommentsViewController::pageReceived(const DWPageTicket& ticket, long total,
                                                 std::vector<std::shared_ptr<DWComment>> page) {
  // An answer to a request that is no longer current is dropped whole.
  if (!list_.isCurrent(ticket)) return;
  const bool first = ticket.page <= 1;
  // A full page is the only hint that more may follow when the backend names no total (see
  // hasMoreComments).
  lastPageFull_ = page.size() >= kCommentsPerPage;
  if (!first) {
    // What is shown already (a page moved by a comment posted here) is left out.
    std::erase_if(page, [this](const std::shared_ptr<DWComment>& c) { return !c || rowOfComment(c) >= 0; });
    if (page.empty()) listEnded_ = true;
  }
  // A negative total means the backend named none.
  const std::optional<long long> named = total >= 0 ? std::optional<long long>(total) : std::nullopt;
  // If the list refuses the answer, neither the total nor the table changes.
  if (!list_.receive(ticket, std::move(page), named)) return;
  // The first page sets the total even when it is unknown. A later page without a total keeps the
  // known one.
  if (named || first) commentTotal_ = named;
  updateComments(list_.items());
  // Only the first page ends the loading state; later pages show through the reload that
  // updateComments dispatches.
  if (first) hideLoadingAndReloadData();
}

void DWVideoCommentsViewController::pageFailed(const DWPageTicket& ticket, const fnd::Error& error) {
  // While the same page keeps failing the same way the user is told once.
  const bool told = list_.failsAgain(ticket, error);
  // A stale ticket shows nothing.
  if (!list_.fail(ticket, error)) return;
  if (!told)
    ui::AlertView::make("Error", "Could not connect to the network. Please try again (Error Code 2)",
                        std::string("OK"))
        ->show();
  // "Try again": in place of the list for a first page, under the comments
  // for a later one (which the user's next drag to the end asks for too).
  if (ticket.page <= 1) {
    loadFailed_ = true;
    isLoading_ = false;
  } else {
    // The footer shows only while the list waits for the user's retry.
    showMoreFailed(list_.awaitsRetry());
  }
  if (tableView_) tableView_->reloadData();
}

void DWVideoCommentsViewController::tryNextPageAgain() {
  // Acts only when the footer's button is shown.
  if (!moreFailedShown_) return;
  list_.tryAgain();
  showMoreFailed(false);
  requestNextPage();
}

bool DWVideoCommentsViewController::hasMoreComments() const {
  // An empty list never fetches further, so an empty first page ends the loading. With a known
  // total the count decides: for example, 40 shown of 45 means more. Otherwise a full last page
  // does.
  if (listEnded_ || list_.empty() || list_.awaitsRetry()) return false;
  if (commentTotal_) return static_cast<long long>(list_.count()) < *commentTotal_;
  return lastPageFull_;
}

long DWVideoCommentsViewController::commentCount() const {
  const auto shown = static_cast<long long>(list_.count());
  // The larger of the backend's total and the rows shown, so local posts are never undercounted.
  // It is clamped to the range of long.
  const long long n = commentTotal_ ? std::max(*commentTotal_, shown) : shown;
  return static_cast<long>(std::min<long long>(n, std::numeric_limits<long>::max()));
}

void DWVideoCommentsViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView != tableView_.get()) return;
  checkListEnd();
}

void DWVideoCommentsViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Only the table's own drags are passed to the list.
  if (&scrollView == tableView_.get()) list_.userDragged();
}

void DWVideoCommentsViewController::checkListEnd() {
  // DWListEndActionFor decides from the visible bounds, the content height and the loading state
  // whether the list's end is near enough to fetch the next page.
  if (!tableView_ || isLoading_) return;
  DWListEndState state;
  state.visibleBounds = tableView_->bounds();
  state.contentHeight = tableView_->contentSize().height;
  state.bandWidth = tableView_->bounds().width();
  state.loading = list_.isLoading();
  state.hasMore = hasMoreComments();
  if (DWListEndActionFor(state) == DWListEndAction::LoadNextPage) requestNextPage();
}

void DWVideoCommentsViewController::updateComments(const std::vector<std::shared_ptr<DWComment>>& comments) {
  // The delegate hears of the new list at once; the table reloads later on the main run loop, and
  // only if the screen still exists.
  list_.setItems(comments);
  if (auto d = delegate()) d->commentsViewController(*this, list_.items());
  std::weak_ptr<DWVideoCommentsViewController> weak = self();
  fnd::dispatchMain([weak] {
    auto s = weak.lock();
    if (!s || !s->tableView_) return;
    s->tableView_->reloadData();
    // A list shorter than its view asks for the next page at once.
    s->checkListEnd();
  });
}

void DWVideoCommentsViewController::showLoading() {
  isLoading_ = true;
  if (tableView_) tableView_->reloadData();
}

void DWVideoCommentsViewController::hideLoadingAndReloadData() {
  isLoading_ = false;
  if (tableView_) tableView_->reloadData();
}

// ===== The table ===================================================================================

long DWVideoCommentsViewController::tableViewNumberOfRowsInSection(ui::TableView&, long) {
  // While the first page loads, the table shows no rows.
  return isLoading_ ? 0 : static_cast<long>(list_.count());
}

double DWVideoCommentsViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) {
  auto comment = ip.row >= 0 ? list_.itemAt(static_cast<std::size_t>(ip.row)) : nullptr;
  if (!comment) return 0;
  // The reply box flag is set on the comment before measuring, so the height includes an open box.
  // The cell path sets the same flag, so the height and the layout agree.
  comment->setShowReplyBox(ip.row == indexOfCellWithActiveKeyboard_);
  return DWCommentViewCell::heightForCommentCellWithData(*comment, table.bounds().width());
}

std::shared_ptr<ui::TableViewCell> DWVideoCommentsViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                               ui::IndexPath ip) {
  auto cell = std::dynamic_pointer_cast<DWCommentViewCell>(
      table.dequeueReusableCellWithIdentifier(DWCommentViewCell::kReuseIdentifier));
  // A reused cell keeps its delegate; only a new one is given this controller.
  if (!cell) {
    cell = DWCommentViewCell::initWithStyle(ui::TableViewCellStyle::Default, DWCommentViewCell::kReuseIdentifier);
    cell->setDelegate(std::static_pointer_cast<DWCommentViewCellDelegate>(self()));
  }
  if (auto comment = ip.row >= 0 ? list_.itemAt(static_cast<std::size_t>(ip.row)) : nullptr) {
    comment->setShowReplyBox(ip.row == indexOfCellWithActiveKeyboard_);
    cell->configureCommmentCellWithData(comment);
  }
  return cell;
}

double DWVideoCommentsViewController::failureViewHeight() { return DWIsPad() ? 90 : 64; }

double DWVideoCommentsViewController::tableViewHeightForHeaderInSection(ui::TableView&, long) {
  // A header shows only while there are no comments: the failure view after the first page failed,
  // else a line saying there are none.
  if (!list_.empty()) return 0;
  if (loadFailed_) return failureViewHeight();
  return DWIsPad() ? 60 : 30;
}

std::shared_ptr<ui::View> DWVideoCommentsViewController::tableViewViewForHeaderInSection(ui::TableView& table, long) {
  if (!list_.empty()) return nullptr;
  const double width = table.bounds().width();
  if (loadFailed_) return failureView(width, kLoadFailedText, &DWVideoCommentsViewController::requestFirstPage);
  return headerWithLine(width, DWIsPad() ? 60 : 30, kNoCommentsText);
}

void DWVideoCommentsViewController::showMoreFailed(bool failed) {
  // Nothing happens when the footer is already in the wanted state. Hiding it also reloads the
  // table.
  if (!tableView_ || failed == moreFailedShown_) return;
  moreFailedShown_ = failed;
  if (!failed) {
    tableView_->setTableFooterView(nullptr);
    tableView_->reloadData();
    return;
  }
  auto footer =
      failureView(tableView_->bounds().width(), kMoreFailedText, &DWVideoCommentsViewController::tryNextPageAgain);
  footer->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
  tableView_->setTableFooterView(footer);
}

// A clear header of `height` whose first line reads `text` in the video
// colours.
std::shared_ptr<ui::View> DWVideoCommentsViewController::headerWithLine(double width, double height,
                                                                       const std::string& text) {
  auto header = ui::make<ui::View>(gfx::Rect(0, 0, width, height));
  header->setBackgroundColor(gfx::Color::clearColor());
  auto label = ui::make<ui::Label>(gfx::Rect(10, 2, width - 20, 30));
  label->setText(text);
  label->setTextColor(DWConfigManager::sharedManager()->videoColorForSpecifier("text"));
  label->setFont(ui::Font::italicSystemFontOfSize(16));
  label->setBackgroundColor(gfx::Color::clearColor());
  header->addSubview(label);
  return header;
}

// What shows in place of the list when its first page failed, or under the
// comments when a later one did: the failure and a button that asks for the
// page again.
std::shared_ptr<ui::View> DWVideoCommentsViewController::failureView(double width, const std::string& text,
                                                                    void (DWVideoCommentsViewController::*retry)()) {
  // The button sits at y = 34, under the 30-point label that starts at y = 2.
  auto header = headerWithLine(width, failureViewHeight(), text);
  auto again = ui::Button::buttonWithType(ui::ButtonType::System);
  again->setTitle(kTryAgainTitle, ui::ControlState::Normal);
  again->setTitleColor(DWConfigManager::sharedManager()->videoColorForSpecifier("link"), ui::ControlState::Normal);
  again->setFrame(gfx::Rect(10, 34, 120, 26));
  std::weak_ptr<DWVideoCommentsViewController> weak = self();
  again->addTarget(this, [weak, retry](ui::Control&) {
    // The retry member runs on the screen if it still exists: requestFirstPage for the list,
    // tryNextPageAgain for the footer.
    if (auto s = weak.lock()) ((*s).*retry)();
  }, ui::ControlEvents::TouchUpInside);
  header->addSubview(again);
  return header;
}

long DWVideoCommentsViewController::rowOfComment(const std::shared_ptr<DWComment>& comment) const {
  // A linear search by isEqual; -1 for null or for a comment not shown.
  if (!comment) return -1;
  const auto& items = list_.items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] && items[i]->isEqual(comment)) return static_cast<long>(i);
  return -1;
}

// ===== Posting =====================================================================================

bool DWVideoCommentsViewController::textFieldShouldBeginEditing(ui::TextField&) {
  auto d = delegate();
  // A guest never starts editing. A screen with only a feed item shows its own login prompt;
  // otherwise the delegate handles the login.
  if (!loggedIn()) {
    if (rssItem_ && !video_)
      promptLogin();
    else if (d)
      d->loginToAddComment();
    return false;
  }
  // While the host waits for the pre-roll, editing is refused on an iPad in landscape and on a
  // screen 480 points tall.
  if (d && d->isWaitingForPrerollToComplete()) {
    auto app = ui::Application::shared();
    if (DWIsPad() && ui::isLandscape(app->statusBarOrientation())) return false;
    if (fnd::Device::current().screenBounds.height == 480) return false;
  }
  auto bar = newCommentArea();
  // With a host view controller, the bar moves into the host's view at its bottom, so it can rise
  // over the keyboard there.
  if (auto host = std::dynamic_pointer_cast<ui::ViewController>(d)) {
    auto hostView = host->view();
    bar->removeFromSuperview();
    hostView->addSubview(bar);
    setBottom(*bar, hostView->bounds().height());
  }
  // Marks a new comment as being typed. Both keyboard handlers act only while this is set.
  isNewComment_ = true;
  return true;
}

// The Send button does what the return key does.
void DWVideoCommentsViewController::sendBtnAction(ui::Control*) { textFieldShouldReturn(*newCommentTxt()); }

bool DWVideoCommentsViewController::textFieldShouldReturn(ui::TextField& field) {
  const std::string typed = field.text();
  // Empty text only ends editing. Text made only of spaces or tabs is cleared and not posted.
  if (!typed.empty()) {
    if (blank(typed)) {
      field.setText("");
    } else if (const auto what = subject()) {
      if (auto client = DWBuilderClient::sharedClient()) {
        std::weak_ptr<DWVideoCommentsViewController> weak = self();
        client->createCommentForId(
            what->id, what->type, what->subtype, typed,
            [weak, typed](const nlohmann::json& reply) {
              auto s = weak.lock();
              if (!s) return;
              s->newCommentTxt()->setText("");
              auto user = DWUserManager::sharedManager();
              nlohmann::json entry = {{"latestReplies", nlohmann::json::array()},
                                      {"message", typed},
                                      {"score", 0},
                                      {"totalReplies", 0},
                                      {"userId", user->getId()},
                                      {"voteDown", 0},
                                      {"voteUp", 0}};
              if (const auto* id = fnd::jsonValue(reply, "commentId"); id && (id->is_string() || id->is_number()))
                entry["id"] = net::parameterText(*id);
              if (auto profile = user->userProfile())
                if (auto first = profile->firstName()) entry["userFirstName"] = *first;
              auto comment = DWComment::initWithEntry(entry);
              if (auto photo = user->getFacebookProfilePhoto())
                comment->setUserThumbImage(photo);
              else
                comment->setUserThumb(std::string());
              auto list = s->list_.items();
              // The new comment goes first. The total grows by one, so hasMoreComments and the
              // next page number account for it.
              list.insert(list.begin(), comment);
              if (s->commentTotal_) *s->commentTotal_ += 1;
              s->updateComments(list);
              std::weak_ptr<DWVideoCommentsViewController> later = s;
              // The list scrolls to the top after kScrollToTopDelay, if the screen and its table
              // still exist.
              fnd::dispatchAfter(kScrollToTopDelay, [later] {
                auto screen = later.lock();
                if (screen && screen->tableView_) screen->tableView_->setContentOffset(gfx::Point(0, 0), false);
              });
              // The field was cleared above, so Send turns grey again.
              s->setSendTitleColour();
            },
            DWAlertingConnectionFailures([](const fnd::Error& error) {
              // The typed text stays in the field for another try.
              const std::string message =
                  error.localizedDescription == "Duplicate comment"
                      ? std::string("You have already posted this comment.")
                      : "Cannot post this comment. Please try again later. (" + error.localizedDescription + ")";
              ui::AlertView::make("Error", message, std::string("OK"))->show();
            }));
      }
    }
  }
  // Editing ends at once, without waiting for the post's answer.
  endNewComment(field);
  return true;
}

void DWVideoCommentsViewController::endNewComment(ui::TextField& field) {
  // The bar comes back before the field gives up the keyboard, which then triggers
  // keyboardWillHide.
  if (isNewComment_) returnBarToOwnView();
  field.resignFirstResponder();
}

// The bar back in this screen's view from the host's, where it stood on
// screen (above the keyboard), from where it goes down with the keyboard.
void DWVideoCommentsViewController::returnBarToOwnView() {
  auto bar = newCommentArea();
  auto own = view();
  auto from = bar->superview();
  // Already in this screen's view: nothing to move.
  if (from == own) return;
  // The frame is converted, so the bar stays where it was on screen while it changes superview.
  const gfx::Rect frame = from ? own->convertRectFromView(bar->frame(), from.get()) : bar->frame();
  // Moved, not taken out first: the field keeps the keyboard meanwhile.
  own->addSubview(bar);
  bar->setFrame(frame);
}

// ===== The keyboard ================================================================================

// The bar's bottom edge on the keyboard's top, both in the host's view (the
// host need not reach the window's bottom: a screen of the menu container
// ends on its tab bar); never below the host's bottom.
void DWVideoCommentsViewController::keyboardWillShow(const fnd::Notification& n) {
  // Only the new-comment bar follows the keyboard; the cells' reply boxes do not move it.
  if (!isNewComment_) return;
  const double duration = n.userInfo.value<double>(ui::kKeyboardAnimationDurationKey).value_or(0);
  ui::View* host = barHost();
  if (!host) return;
  const double hostBottom = host->bounds().height();
  // Without a keyboard top in the host, the bar rests on the host's bottom. For example, a host
  // 600 high with the keyboard top at 350 puts the bar's bottom at 350.
  const double bottom = std::min(hostBottom, DWKeyboardTopInView(n, *host).value_or(hostBottom));
  std::weak_ptr<DWVideoCommentsViewController> weak = self();
  ui::View::animate(duration, [weak, bottom] {
    auto s = weak.lock();
    if (!s) return;
    setBottom(*s->newCommentArea(), bottom);
    s->placeFieldAndSend(true);
  });
}

void DWVideoCommentsViewController::keyboardWillHide(const fnd::Notification& n) {
  if (!isNewComment_) return;
  // Cleared first, so a second hide notification does nothing.
  isNewComment_ = false;
  const double duration = n.userInfo.value<double>(ui::kKeyboardAnimationDurationKey).value_or(0);
  const double bottom = view()->bounds().height();
  // It goes down from where it stands, above the keyboard.
  returnBarToOwnView();
  double rest = bottom;
  // With banner ads on, the bar rests above the banner. For example, a view 600 high with a
  // 50-point banner gives a resting bottom of 550.
  if (DWConfigManager::sharedManager()->areBannerAdsEnabled()) rest -= DWRootBannerHeight();
  std::weak_ptr<DWVideoCommentsViewController> weak = self();
  ui::View::animate(duration, [weak, rest] {
    auto s = weak.lock();
    if (!s) return;
    setBottom(*s->newCommentArea(), rest);
    s->placeFieldAndSend(false);
  });
}

// ===== Logging in ===================================================================================

void DWVideoCommentsViewController::promptLogin() {
  // Logging in from the alert brings the user back to this screen.
  DWShowLoginRequiredAlert("You need to be logged in to post comments. Do you want to log in?",
                           DWShowLoginScreenReturningHere);
}

// ===== Rows' requests ===============================================================================

void DWVideoCommentsViewController::commentViewCellToggleReplyButtonWithData(DWCommentViewCell*,
                                                                            const std::shared_ptr<DWComment>& comment) {
  const long row = rowOfComment(comment);
  if (row < 0) return;
  std::vector<ui::IndexPath> rows;
  // Touching the open row's button closes its box. Otherwise, the previously open row (if it is
  // still in range) and this row reload, and this row's box opens.
  if (indexOfCellWithActiveKeyboard_ == row) {
    indexOfCellWithActiveKeyboard_ = -1;
    rows.push_back(ui::IndexPath{0, row});
  } else {
    if (indexOfCellWithActiveKeyboard_ >= 0 && indexOfCellWithActiveKeyboard_ < static_cast<long>(list_.count()))
      rows.push_back(ui::IndexPath{0, static_cast<long>(indexOfCellWithActiveKeyboard_)});
    indexOfCellWithActiveKeyboard_ = row;
    rows.push_back(ui::IndexPath{0, row});
  }
  // The open row changes even when the table is not reloaded; the next layout then shows it.
  if (!tableView_ || isLoading_) return;
  tableView_->beginUpdates();
  tableView_->reloadRowsAtIndexPaths(rows, ui::TableViewRowAnimation::Automatic);
  tableView_->endUpdates();
  // The box that opens takes typing at once, for a user who may reply (a
  // guest is asked to log in when touching its field).
  if (indexOfCellWithActiveKeyboard_ != row || !loggedIn()) return;
  if (auto cell = std::dynamic_pointer_cast<DWCommentViewCell>(tableView_->cellForRowAtIndexPath({0, row})))
    if (const auto& field = cell->replyTextBox()) field->becomeFirstResponder();
}

void DWVideoCommentsViewController::commentViewCellUpdateContentWithNewData(DWCommentViewCell*,
                                                                           const std::shared_ptr<DWComment>& comment) {
  const long row = rowOfComment(comment);
  if (row < 0) return;
  auto list = list_.items();
  // The comment replaces its row in place through setItems, so the delegate is not told.
  list[static_cast<std::size_t>(row)] = comment;
  list_.setItems(std::move(list));
  if (tableView_ && !isLoading_)
    tableView_->reloadRowsAtIndexPaths({ui::IndexPath{0, row}}, ui::TableViewRowAnimation::Automatic);
}

// Both deletions: the row's reply box closes; a signed-out user goes to the
// delegate's login; a signed-in one is asked first, then the request is sent.
// A refusal shows a short self-dismissing alert.
void DWVideoCommentsViewController::askToDelete(const std::shared_ptr<DWComment>& comment, const std::string& question,
                                                SendDeletion send, std::function<void(DWVideoCommentsViewController&)> deleted,
                                                const std::string& refusal, double refusalSeconds) {
  const long row = rowOfComment(comment);
  if (row < 0) return;
  // The open box state is cleared without a reload.
  if (indexOfCellWithActiveKeyboard_ == row) indexOfCellWithActiveKeyboard_ = -1;
  if (!loggedIn()) {
    if (auto d = delegate()) d->loginToDeleteComment();
    return;
  }
  std::weak_ptr<DWVideoCommentsViewController> weak = self();
  // Copies of the callbacks are captured. The client is looked up only once the user confirms.
  auto confirmed = [weak, send, deleted, refusal, refusalSeconds] {
    auto client = DWBuilderClient::sharedClient();
    if (!client) return;
    send(*client,
         [weak, deleted](const nlohmann::json&) {
           if (auto s = weak.lock()) deleted(*s);
         },
         [refusal, refusalSeconds](const fnd::Error&) {
           auto alert = ui::AlertView::make("Error", refusal, std::string("Dismiss"));
           alert->show();
           showAlertAndDismiss(alert, static_cast<float>(refusalSeconds));
         });
  };
  ui::AlertView::make("", question, std::string("Cancel"), {"Ok"},
                      [confirmed](ui::AlertView& alert, long index) {
                        // Any button other than Cancel confirms.
                        if (index != alert.cancelButtonIndex()) confirmed();
                      })
      ->show();
}

void DWVideoCommentsViewController::commentViewCellToggleDeleteButtonWithData(DWCommentViewCell*,
                                                                             const std::shared_ptr<DWComment>& comment) {
  askToDelete(
      comment, "Are you sure you want to delete this comment?",
      [comment](DWBuilderClient& client, DWBuilderClient::Success ok, DWBuilderClient::Failure fail) {
        client.deleteCommentWithId(comment->commentID().value_or(""), std::move(ok),
                                   DWAlertingConnectionFailures(std::move(fail)));
      },
      [comment](DWVideoCommentsViewController& s) {
        auto list = s.list_.items();
        const auto before = list.size();
        // Every equal entry goes. The total drops by one only if something was removed and the
        // total is above zero.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const std::shared_ptr<DWComment>& c) { return c && c->isEqual(comment); }),
                   list.end());
        if (list.size() < before && s.commentTotal_ && *s.commentTotal_ > 0) *s.commentTotal_ -= 1;
        s.updateComments(list);
      },
      "Cannot delete comment", kDeleteCommentAlertSeconds);
}

void DWVideoCommentsViewController::commentViewCellToggleDeleteReplyButtonWithReplyIDForComment(
    DWCommentViewCell*, const std::string& replyID, const std::shared_ptr<DWComment>& comment) {
  askToDelete(
      comment, "Are you sure you want to delete this reply?",
      [replyID](DWBuilderClient& client, DWBuilderClient::Success ok, DWBuilderClient::Failure fail) {
        client.deleteReplyWithId(replyID, std::move(ok), DWAlertingConnectionFailures(std::move(fail)));
      },
      [comment, replyID](DWVideoCommentsViewController& s) {
        // The reply leaves the replies shown. When it is found, the total, the latest replies and
        // the displayed replies change together.
        auto shown = DWCommentViewCell::listOfReplyInfoFromComment(*comment);
        auto it = std::find_if(shown.begin(), shown.end(), [&](const std::shared_ptr<DWReply>& r) {
          return r && r->replyID() && *r->replyID() == replyID;
        });
        if (it != shown.end()) {
          shown.erase(it);
          comment->setTotalReplies(comment->totalReplies().value_or(0) - 1);
          comment->setLatestReplies(shown);
          comment->setDisplayedReplies(shown);
        }
        auto list = s.list_.items();
        // The changed comment is put back at its row, and updateComments tells the delegate and
        // reloads the table.
        if (const long at = s.rowOfComment(comment); at >= 0) list[static_cast<std::size_t>(at)] = comment;
        s.updateComments(list);
      },
      "Cannot delete reply", kDeleteReplyAlertSeconds);
}
