#pragma once
// The Vine feed screen of a menu entry: a first row with the account the
// channel follows on Vine, and below it the account's posts, page by page
// from the builder backend on the shared paged-list mechanism. Every post
// row carries an inline video that loops; as the list scrolls the screen
// chooses which row's video plays (DWVineAutoPlay), and after each page it
// starts one by itself. The screen reloads whenever it is shown, except when
// it comes back from something it put on top of itself.
//
// Liking, commenting and following go to the builder backend's Vine service
// with the user's Vine key; without one the user is offered the Vine login
// sheet, after which a pending follow, else a pending like, is carried out
// (DWVineViewController+Actions.cpp).
#include <memory>
#include <optional>
#include <string>

#include "media/MoviePlayerController.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/social/DWVineLoginViewController.h"
#include "sdk/Views/social/DWCommentOverlay.h"
#include "sdk/Views/social/DWVineAccountCell.h"
#include "sdk/Views/social/DWVinePostCell.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

class DWVineViewController : public DWViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public DWVineAccountCellDelegate,
                             public DWVinePostCellDelegate,
                             public DWVineLoginViewControllerDelegate {
public:
  static constexpr double kTableFadeDuration = 0.35;
  static constexpr float kLikeConfirmationSeconds = 1.5f;
  static constexpr float kFollowConfirmationSeconds = 1.0f;
  static constexpr float kCommentConfirmationSeconds = 0.75f;

  DWVineViewController() = default;
  ~DWVineViewController() override;

  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  // A new channel is kept, paging starts again and its name becomes the title.
  void setChannel(std::shared_ptr<DWChannel> channel);

  std::shared_ptr<ui::TableView> tableView();
  // The number of pages received.
  long pages() const { return socialItems_.pagesLoaded(); }
  // The account information or a page is being asked for.
  bool loading() const { return loadingInfo_ || socialItems_.isLoading(); }
  // A page after the first came back empty; a full reload clears it.
  bool endOfFeed() const { return socialItems_.atEnd(); }
  const DWFeedAccount& feedInfo() const { return feedInfo_; }
  // The posts shown, in the order received.
  const DWPagedList<DWVinePost>& socialItems() const { return socialItems_; }
  bool firstTime() const { return firstTime_; }
  // The row handed out last, the auto-play rule's reference line set with
  // it, and the row chosen to play next.
  long currentCellNum() const { return currentCellNum_; }
  float yForPreparingCell() const { return yForPreparingCell_; }
  long preparingCellNum() const { return preparingCellNum_; }
  const std::shared_ptr<DWVinePostCell>& currentPCell() const { return currentPCell_; }
  const std::shared_ptr<DWVinePostCell>& preparingCell() const { return preparingCell_; }
  // The row whose video plays: the shared player's view tag, 0 without one.
  long playerRow() const;

  // ---- screen
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // ---- loading
  // The full reload (the pull to refresh's action): the account, then the
  // first page. Ignored while a reload or a request runs.
  void reloadContent();
  void reloadContentWithCompletionBlock(std::function<void()> completion);
  void loadVineUserDataWithCompletionBlock(std::function<void()> completion);
  // The next page.
  void loadContentWithCompletionBlock(std::function<void()> completion);
  void stopRefresh();
  // The delayed start of the auto-play rule's choice.
  void playVideoInPreparingCell(long row);

  // ---- the inline player's owner
  std::shared_ptr<media::MoviePlayerController> moviePlayer() const override { return moviePlayer_; }
  void setMoviePlayer(std::shared_ptr<media::MoviePlayerController> player) override {
    moviePlayer_ = std::move(player);
  }
  void moviePlayerDidFinish(const fnd::Notification& notification) override;
  std::shared_ptr<ui::ViewController> playerOwnerScreen() override { return shared_from_this(); }

  // ---- table
  long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override;
  // Banner room, the next page at the end, and the auto-play rule.
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The user's drag: a page that failed is asked for again at the next end.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // ---- actions
  // A post row's like button (or, after a login, the row itself).
  void actionLike(ui::View& sender) override;
  void actionComment(DWVinePostCell& cell) override;
  // The account row's follow button.
  void actionFollow(ui::Button& sender) override;
  // The follow, from the account row's button or (null) after a login.
  void actionFollow(ui::Button* sender);
  void vineLoginWithUsername(const std::string& username, const std::string& password) override;
  // The login sheet, made on first use; each use marks the screen as having
  // put something over itself and makes it the sheet's delegate.
  std::shared_ptr<DWVineLoginViewController> vineLoginViewController();

  // The comment overlay in the key window.
  void showCommentsBox();
  void hideCommentsBox();
  void finishComment();
  std::shared_ptr<ui::TextView> commentBox();
  std::shared_ptr<ui::View> backdrop() const { return commentOverlay_ ? commentOverlay_->backdrop() : nullptr; }
  std::shared_ptr<ui::View> commentControlBackground() const {
    return commentOverlay_ ? commentOverlay_->commentControlBackground() : nullptr;
  }
  std::shared_ptr<ui::Button> sendCommentButton() const {
    return commentOverlay_ ? commentOverlay_->sendCommentButton() : nullptr;
  }
  std::shared_ptr<ui::Button> cancelCommentButton() const {
    return commentOverlay_ ? commentOverlay_->cancelCommentButton() : nullptr;
  }

  const std::shared_ptr<DWVinePostCell>& currentCell() const { return currentCell_; }
  // A like or a follow waits for the Vine login; the cell whose comment box
  // is open.
  bool needsToLike() const { return needsToLike_; }
  bool needsToFollow() const { return needsToFollow_; }
  const std::shared_ptr<DWVinePostCell>& cellForCommenting() const { return cellForCommenting_; }

private:
  std::shared_ptr<DWVineViewController> self() {
    return std::static_pointer_cast<DWVineViewController>(shared_from_this());
  }
  void requestPage(const DWPageTicket& ticket, std::function<void()> completion);
  void pageReceived(const DWPageTicket& ticket, DWPagedList<DWVinePost>::Items page,
                    const std::function<void()>& completion);
  // `error`: what failed (none when nothing could be sent).
  void pageFailed(const DWPageTicket& ticket, const fnd::Error& error = {});
  // A page's posts into the list (an empty page after the first ends the
  // feed), the list reloaded, the loading ended and the callback run; false
  // for a reply no longer wanted.
  bool loadSocialItems(const DWPageTicket& ticket, DWPagedList<DWVinePost>::Items page,
                       const std::function<void()>& completion);
  void endLoading();
  void startAfterPage(long row);
  void fadeTable(double alpha);
  std::shared_ptr<ui::TableViewCell> accountCell(ui::TableView& table);
  std::shared_ptr<ui::TableViewCell> postCell(ui::TableView& table, ui::IndexPath ip);
  void loadPictures(const std::shared_ptr<DWVinePostCell>& cell, const DWVinePost& post);
  // The "Login Required" alert; its "Log in" sets the pending flag (if any)
  // and shows the login sheet.
  void askForLogin(bool DWVineViewController::*pending);
  void likeReplied(const std::shared_ptr<DWVinePostCell>& cell, bool afterLogin);
  std::shared_ptr<DWCommentOverlay> commentOverlay();
  // Every notification this screen watches, its player's reports included.
  void stopObserving();

  std::shared_ptr<DWChannel> channel_;
  std::shared_ptr<ui::TableView> tableView_;
  DWFeedAccount feedInfo_;
  DWPagedList<DWVinePost> socialItems_;
  bool loadingInfo_ = false;
  DWReplyGuard infoGeneration_;
  bool firstTime_ = false;
  std::shared_ptr<media::MoviePlayerController> moviePlayer_;
  long currentCellNum_ = 0;
  std::shared_ptr<DWVinePostCell> currentPCell_;
  float yForPreparingCell_ = 0;
  long preparingCellNum_ = 0;
  std::shared_ptr<DWVinePostCell> preparingCell_;

  std::shared_ptr<DWVinePostCell> currentCell_;
  bool needsToLike_ = false;
  bool needsToFollow_ = false;
  std::shared_ptr<DWVinePostCell> cellForCommenting_;
  std::shared_ptr<DWCommentOverlay> commentOverlay_;
  std::shared_ptr<DWVineLoginViewController> vineLoginViewController_;
};
