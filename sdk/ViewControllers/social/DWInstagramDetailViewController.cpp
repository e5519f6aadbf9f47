/*
 * Shows one Instagram post and its comments in a two-section list: section 0 holds the post row
 * once a post is set, and section 1 holds one row per comment. viewDidAppear starts loadComments
 * when no request has ended yet or the last one failed. A successful reply replaces the comments
 * and reloads section 1 on the next loop turn. A failure is kept in commentsFailure_ and sets
 * waitsForUser_, which stops scrollViewDidScroll from asking again until
 * scrollViewWillBeginDragging clears it. The list is the data source from viewDidLoad on, while
 * its delegate is set on each appearance and dropped on each disappearance.
 */
#include "sdk/ViewControllers/social/DWInstagramDetailViewController.h"

#include "fnd/Json.h"
#include "fnd/RunLoop.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/social/DWInstagramPostActions.h"
#include "sdk/Views/social/DWInstagramCommentCell.h"

namespace {
using dw::center;
}  // namespace

DWInstagramDetailViewController::DWInstagramDetailViewController() {
  // Removed in the destructor: the observer never outlives the page.
  center().addObserver(this, DWInstagramPostCell::kPlayVideoDetailNotification, [this](const fnd::Notification& n) {
    // DWInstagramPlayPostVideo returns null when the notification came from another screen's rows
    // or nothing plays; the previous player is then kept.
    if (auto player = DWInstagramPlayPostVideo(n, *this, this, moviePlayer_)) moviePlayer_ = player;
  });
}

DWInstagramDetailViewController::~DWInstagramDetailViewController() { center().removeObserver(this); }

void DWInstagramDetailViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  // The weak pointers made from this let the list call back without keeping the page alive.
  auto self = std::static_pointer_cast<DWInstagramDetailViewController>(shared_from_this());
  // Sized to the view's bounds now, and again in viewDidLayoutSubviews since the bounds can change
  // after loading.
  tableView_ = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  tableView_->setBackgroundColor(DWBackgroundColor());
  tableView_->setSeparatorColor(gfx::Color::darkGrayColor());
  tableView_->setSeparatorInset(gfx::EdgeInsets{});
  // tableViewCellForRowAtIndexPath dequeues by index path and casts the result without a null
  // check, so it relies on these factories to supply cells of each kind.
  tableView_->registerCellFactory(DWInstagramPostCell::kReuseIdentifier, [] {
    return DWInstagramPostCell::initWithStyle(ui::TableViewCellStyle::Default, DWInstagramPostCell::kReuseIdentifier);
  });
  tableView_->registerCellFactory(DWInstagramCommentCell::kReuseIdentifier, [] {
    return DWInstagramCommentCell::initWithStyle(ui::TableViewCellStyle::Default,
                                                 DWInstagramCommentCell::kReuseIdentifier);
  });
  view()->addSubview(tableView_);
}

void DWInstagramDetailViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  if (tableView_) tableView_->setFrame(view()->bounds());
}

void DWInstagramDetailViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  // Set again on each appearance because viewDidDisappear clears it.
  tableView_->setDelegate(
      std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<DWInstagramDetailViewController>(shared_from_this())));
}

void DWInstagramDetailViewController::viewDidAppear(bool animated) {
  DWViewController::viewDidAppear(animated);
  DWConfigManager::sharedManager()->dwioInterstitialIncrementViewCount();
  // Coming back ends the stay on the post's video; the flag is set again only when the post's play
  // button or video is opened next.
  setGoToDetails(false);
  // A request that failed is asked for again as the page comes back.
  if (si_ && (!loadedComments_ || commentsFailure_)) loadComments();
}

void DWInstagramDetailViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  // Without a delegate no scroll events reach the page while it is hidden, so the end-of-list rule
  // cannot start a request then.
  if (tableView_) tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>());
}

void DWInstagramDetailViewController::loadComments() {
  // Returns at once while a request runs or when no post is set, so at most one comments request
  // is in flight from here.
  if (loading_ || !si_) return;
  showLoading(true);
  loading_ = true;
  // A new attempt lifts the wait that the last failure set.
  waitsForUser_ = false;
  // While the request keeps failing the same way the user is told once.
  std::optional<fnd::Error> failedBefore = commentsFailure_;
  std::weak_ptr<DWInstagramDetailViewController> weak =
      std::static_pointer_cast<DWInstagramDetailViewController>(shared_from_this());
  // Shared by both outcomes: it clears loading_, records that a request has ended, hides the
  // spinner, and hands back the page, or null when the page is gone.
  auto ended = [weak] {
    auto self = weak.lock();
    if (!self) return self;
    self->loading_ = false;
    self->loadedComments_ = true;
    self->showLoading(false);
    return self;
  };
  DWBuilderClient::sharedClient()->getCommentsWithId(
      DWInstagramPostID(*si_), si_->type(), 0,
      [ended](const nlohmann::json& reply) {
        auto self = ended();
        if (!self) return;
        // A success clears the failure, so viewDidAppear stops asking again and the next failure
        // is told to the user.
        self->commentsFailure_.reset();
        // A reply without "count" still ends the request but leaves the comments as they were.
        if (!fnd::jsonHas(reply, "count")) return;
        // The newest comment first.
        std::vector<DWFeedComment> comments;
        if (const auto* result = fnd::jsonValue(reply, "result"); result && result->is_array()) {
          // Walks the result from its end, so a result [a, b, c] becomes the comments c, b, a;
          // entries that are not objects are skipped.
          for (auto it = result->rbegin(); it != result->rend(); ++it)
            if (it->is_object()) comments.emplace_back(*it);
        }
        self->commentsArray_ = std::move(comments);
        std::weak_ptr<DWInstagramDetailViewController> weak = self;
        // The reload is posted to the next loop turn, and checks again there that the page and its
        // list still exist.
        fnd::RunLoop::main().post([weak] {
          auto page = weak.lock();
          if (page && page->tableView_) page->tableView_->reloadSections({1});
        });
      },
      DWAlertingConnectionFailures(
          [ended](const fnd::Error& error) {
            auto self = ended();
            if (!self) return;
            // Kept for viewDidAppear, which asks again, and for the next request's failure filter.
            self->commentsFailure_ = error;
            // Without this the end-of-list rule would repeat the failed request at every scroll
            // event.
            self->waitsForUser_ = true;
          },
          [failedBefore = std::move(failedBefore)](const fnd::Error& error) {
            // True when the previous attempt failed alike, so this failure is not told a second
            // time.
            return failedBefore && DWFailuresToldAlike(*failedBefore, error);
          }));
}

void DWInstagramDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (&scrollView != tableView_.get()) return;
  // A post without comments is asked for again at the end of the page; after
  // a request that failed, only once the user drags the list again (or the
  // page comes back), not at every scroll event.
  const double contentHeight = tableView_->contentSize().height;
  // The band starts where the content ends: with content 800 high it spans y 800 to 800 plus
  // kDWListEndBandHeight, which the visible bounds reach only when the list is scrolled to its
  // end.
  const gfx::Rect band(0, contentHeight, view()->frame().width(), kDWListEndBandHeight);
  // A content height of 0 means nothing is laid out yet, so no request starts then.
  if (contentHeight > 0 && !tableView_->bounds().intersection(band).isNull() && !loading_ && !waitsForUser_ &&
      commentsArray_.empty())
    loadComments();
}

void DWInstagramDetailViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  if (&scrollView == tableView_.get()) waitsForUser_ = false;
}

long DWInstagramDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  // Section 0 has its single row only once a post is set.
  if (section == 0) return si_ ? 1 : 0;
  if (section == 1) return static_cast<long>(commentsArray_.size());
  return 0;
}

double DWInstagramDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  if (ip.section == 0) return DWInstagramPostCell::heightForCellWithSocialItem(si_);
  // The bound check keeps a row asked for during a reload from reading past the comments; such a
  // row gets height 0.
  if (ip.section == 1 && ip.row < static_cast<long>(commentsArray_.size()))
    return DWInstagramCommentCell::heightForCellWithData(commentsArray_[ip.row]);
  return 0;
}

std::shared_ptr<ui::TableViewCell> DWInstagramDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                                  ui::IndexPath ip) {
  if (ip.section == 0) {
    auto cell = std::static_pointer_cast<DWInstagramPostCell>(
        table.dequeueReusableCellWithIdentifierForIndexPath(DWInstagramPostCell::kReuseIdentifier, ip));
    // The page is the row's delegate, so the row's like and comment buttons reach actionLike and
    // actionComment here.
    cell->setDelegate(
        std::weak_ptr<DWInstagramPostCellDelegate>(std::static_pointer_cast<DWInstagramDetailViewController>(shared_from_this())));
    // The avatar and picture are the ones the feed row showed when it opened this page.
    cell->profilePhoto()->setImage(avatar_);
    cell->configureCellWithSocialItem(si_);
    cell->setImageToPictureView(image_, si_);
    // The detail button is off because this already is the post's page.
    cell->setDetailButtonEnabled(false);
    return cell;
  }
  auto cell = std::static_pointer_cast<DWInstagramCommentCell>(
      table.dequeueReusableCellWithIdentifierForIndexPath(DWInstagramCommentCell::kReuseIdentifier, ip));
  if (ip.row < static_cast<long>(commentsArray_.size())) cell->configureCellWithData(commentsArray_[ip.row]);
  return cell;
}

void DWInstagramDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) {
  // Selecting a row only clears the selection; no row leads anywhere.
  table.deselectRowAtIndexPath(ip, true);
}

void DWInstagramDetailViewController::actionLike(ui::Button& sender) { DWInstagramLikePost(sender); }

void DWInstagramDetailViewController::actionComment(ui::Button& sender) { DWInstagramCommentOnPost(sender); }
