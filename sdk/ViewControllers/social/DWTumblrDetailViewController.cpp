/*
 * Shows one Tumblr post and its notes in a two-section table. Section 0 holds the post's rows, or
 * one placeholder row until a post is set, and section 1 holds the notes, fetched one page through
 * the paged list after the screen appears. Note replies reach the table only through the list's
 * tickets, so a stale or failed reply changes nothing shown. Liking a note arrives as the
 * kDWTumblrLikeComment notification, observed from viewDidLoad until destruction, and commenting
 * opens an overlay created on first use.
 */
#include "sdk/ViewControllers/social/DWTumblrDetailViewController.h"

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "net/ImageLoading.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Views/social/DWPostRowParts.h"

namespace {

using dw::center;

}  // namespace

std::shared_ptr<DWTumblrDetailViewController> DWTumblrDetailViewController::initWithStyle(ui::TableViewStyle style) {
  return ui::make<DWTumblrDetailViewController>(style);
}

DWTumblrDetailViewController::DWTumblrDetailViewController(ui::TableViewStyle style) : style_(style) {}

DWTumblrDetailViewController::~DWTumblrDetailViewController() { center().removeObserver(this); }

std::shared_ptr<ui::TableView> DWTumblrDetailViewController::tableView() {
  // Created on first call; shared_from_this needs the screen to be owned by a shared_ptr, as
  // initWithStyle makes it.
  if (!tableView_) {
    tableView_ = ui::make<ui::TableView>(gfx::Rect(), style_);
    auto self = std::static_pointer_cast<DWTumblrDetailViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    // The delegate is held weakly. Separators start in the background colour, so they do not show
    // until notes arrive.
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(self)));
    tableView_->setBackgroundColor(DWBackgroundColor());
    tableView_->setSeparatorColor(DWBackgroundColor());
    tableView_->setSeparatorInset({});
  }
  return tableView_;
}

void DWTumblrDetailViewController::loadView() { setView(tableView()); }

void DWTumblrDetailViewController::viewDidLoad() {
  auto table = tableView();
  table->registerCellFactory(kPostCellIdentifier, [] {
    return DWTumblrPostCell::initWithStyle(ui::TableViewCellStyle::Default, kPostCellIdentifier);
  });
  table->registerCellFactory(DWTumblrCommentCell::kReuseIdentifier, [] {
    return DWTumblrCommentCell::initWithStyle(ui::TableViewCellStyle::Default, DWTumblrCommentCell::kReuseIdentifier);
  });
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Goes through a weak pointer, so a notification after the screen is gone does nothing; the
  // destructor removes the observer.
  center().addObserver(this, kDWTumblrLikeComment, [weak](const fnd::Notification& n) {
    if (auto s = std::static_pointer_cast<DWTumblrDetailViewController>(weak.lock())) s->actionLikeComment(n);
  });
}

void DWTumblrDetailViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Notes load on an appearance with a post, and on later appearances only while no load has been
  // marked done.
  if (si_ && !loadedComments_) loadComments();
}

// ---- notes

void DWTumblrDetailViewController::loadComments() {
  if (!si_) return;
  // One request at a time: an appearance while the page is asked for sends
  // nothing more.
  auto ticket = notes_.beginNextPage();
  if (!ticket) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto screen = [weak] { return std::static_pointer_cast<DWTumblrDetailViewController>(weak.lock()); };
  auto failure = [screen, ticket = *ticket](const fnd::Error& error) {
    DWLog("%s", error.localizedDescription.c_str());
    auto s = screen();
    // A failed load is not asked for again.
    if (s && s->notes_.fail(ticket)) s->loadedComments_ = true;
  };
  auto client = DWBuilderClient::sharedClient();
  // No client counts as a failed load.
  if (!client) return failure(fnd::Error{});
  const std::string& postID = si_->tumblrDetailId();
  const std::string& type = si_->type();
  client->getCommentsWithId(
      postID, type, ticket->page,
      [screen, ticket = *ticket](const nlohmann::json& reply) {
        auto s = screen();
        if (!s) return;
        const nlohmann::json* count = fnd::jsonValue(reply, "count");
        // A reply without a usable "count" is treated as no answer.
        if (!count || count->is_null()) {
          // Nothing changes: the next appearance asks again.
          s->notes_.fail(ticket);
          return;
        }
        DWPagedList<DWFeedComment>::Items page = DWReplyItems<DWFeedComment>(reply);
        // std::nullopt leaves no cursor for a next page; a reply the list refuses for this ticket
        // is dropped without touching the table.
        if (!s->notes_.receive(ticket, std::move(page), std::nullopt)) return;
        s->loadedComments_ = true;
        auto table = s->tableView();
        // Separators become visible once notes are shown, in the given colour shifted by the
        // config manager.
        table->setSeparatorColor(DWConfigManager::sharedManager()->shiftFourShadesWithColor(colorWithHexString("DCE1E6")));
        table->reloadData();
      },
      DWAlertingConnectionFailures(failure));
}

// ---- table

long DWTumblrDetailViewController::postRows() const {
  // One row fewer than the post cell counts for the post; with no post, a single placeholder row.
  return si_ ? DWTumblrPostCell::numberOfRowsForPost(*si_) - 1 : 1;
}

long DWTumblrDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  if (section == 0) return postRows();
  // Any section past 1 is empty.
  return section == 1 ? static_cast<long>(notes_.count()) : 0;
}

double DWTumblrDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  // Without a post, the placeholder takes the height of a cell with no item.
  if (ip.section == 0)
    return si_ ? DWTumblrPostCell::heightForRow(si_, ip.row) : DWTumblrPostCell::heightForCellWithSocialItem(nullptr);
  if (ip.section == 1) {
    auto note = notes_.itemAt(static_cast<std::size_t>(ip.row));
    // A row with no note behind it is sized as a default comment.
    return DWTumblrCommentCell::heightForCellWithData(note ? *note : DWFeedComment());
  }
  return 0;
}

std::shared_ptr<ui::TableViewCell> DWTumblrDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                               ui::IndexPath ip) {
  auto self = std::static_pointer_cast<DWTumblrPostCellDelegate>(
      std::static_pointer_cast<DWTumblrDetailViewController>(shared_from_this()));
  if (ip.section == 0) {
    std::shared_ptr<DWTumblrPostCell> cell;
    if (si_) {
      cell = DWTumblrPostCell::cellForPostRow(table, ip, si_, self);
    } else {
      // Placeholder until a post is set: a reused or new post cell with its detail button off.
      cell = std::dynamic_pointer_cast<DWTumblrPostCell>(table.dequeueReusableCellWithIdentifier(kPostCellIdentifier));
      if (!cell) cell = DWTumblrPostCell::initWithStyle(ui::TableViewCellStyle::Default, kPostCellIdentifier);
      cell->setDelegate(self);
      cell->setDetailButtonEnabled(false);
    }
    if (ip.row == 0 && avatar_) {
      // The opener's avatar stands for the one the header would load.
      net::cancelImageRequestOperation(cell->profilePhoto());
      cell->profilePhoto()->setImage(avatar_);
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<DWTumblrCommentCell>(
      table.dequeueReusableCellWithIdentifier(DWTumblrCommentCell::kReuseIdentifier));
  if (!cell)
    cell = DWTumblrCommentCell::initWithStyle(ui::TableViewCellStyle::Default, DWTumblrCommentCell::kReuseIdentifier);
  auto note = notes_.itemAt(static_cast<std::size_t>(ip.row));
  // A missing note fills the cell as an empty comment.
  cell->configureCellWithData(note ? *note : DWFeedComment());
  return cell;
}

void DWTumblrDetailViewController::tableViewDidEndDisplayingCell(ui::TableView&, ui::TableViewCell& cell,
                                                                 ui::IndexPath) {
  auto* part = dynamic_cast<DWTumblrPostCell*>(&cell);
  // Only title and description rows drop their web view when scrolled off; other rows keep their
  // content.
  if (part && (part->type() == DWTumblrPostCell::kTypeTitle || part->type() == DWTumblrPostCell::kTypeDescription))
    part->setWebViewToNil();
}

// ---- comment box

void DWTumblrDetailViewController::actionComment(ui::Button&) { showCommentsBox(); }

std::shared_ptr<ui::TextView> DWTumblrDetailViewController::commentBox() const {
  // These accessors return null until the comment box has been shown once.
  return commentOverlay_ ? commentOverlay_->commentBox() : nullptr;
}
std::shared_ptr<ui::View> DWTumblrDetailViewController::backdrop() const {
  return commentOverlay_ ? commentOverlay_->backdrop() : nullptr;
}
std::shared_ptr<ui::View> DWTumblrDetailViewController::commentControlBackground() const {
  return commentOverlay_ ? commentOverlay_->commentControlBackground() : nullptr;
}
std::shared_ptr<ui::Button> DWTumblrDetailViewController::cancelCommentButton() const {
  return commentOverlay_ ? commentOverlay_->cancelCommentButton() : nullptr;
}

void DWTumblrDetailViewController::showCommentsBox() {
  // The overlay is made once and kept; its close callback hides it through a weak pointer.
  if (!commentOverlay_) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    commentOverlay_ = std::make_shared<DWCommentOverlay>(
        nullptr,
        [weak] {
          if (auto s = std::static_pointer_cast<DWTumblrDetailViewController>(weak.lock())) s->hideCommentsBox();
        },
        DWCommentOverlay::Emptying::OnShowAndHide, 10);
  }
  // Each call shows the same overlay again.
  commentOverlay_->show();
}

void DWTumblrDetailViewController::hideCommentsBox() {
  // Hiding before the box was ever shown does nothing.
  if (commentOverlay_) commentOverlay_->hide();
}
