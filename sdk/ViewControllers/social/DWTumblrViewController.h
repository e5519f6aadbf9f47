#pragma once
// The Tumblr feed of a menu entry: the blog's account row, then one table
// section per post, drawn part by part (header, title, one row per media
// entry, description, footer) by DWTumblrPostCell. The feed information and
// pages of six posts come from the backend (with the user's Tumblr tokens);
// a page is shown once each of its posts has measured its title and
// description. Pull to refresh reloads from the first page; the band under
// the list asks for the next page. The feed loads on its first appearance
// and is kept afterwards.
//
// From here a user likes and unlikes a post, reblogs it with a comment (the
// overlay box over the window) and shares it; likes and reblogs go to Tumblr
// with the user's token, after the Tumblr login when none is stored. When
// Tumblr refuses the token the user is logged out, told so and asked to log
// in again. After a login the feed is fetched again with the new token:
// every page loaded so far in one reply, the list scrolled back to where it
// was.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/social/DWTumblrLoginViewController.h"
#include "sdk/Views/social/DWCommentOverlay.h"
#include "sdk/Views/social/DWTumblrAccountCell.h"
#include "sdk/Views/social/DWTumblrPostCell.h"
#include "ui/ActivityViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/PopoverController.h"
#include "ui/TableView.h"

class DWTumblrViewController : public DWViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public DWTumblrLoginViewControllerDelegate,
                               public DWTumblrAccountCellDelegate,
                               public DWTumblrPostCellDelegate {
  friend class DWTumblrViewControllerTestPeer;
public:
  static constexpr long kPageSize = 6;
  static constexpr double kFadeSeconds = 0.35;
  static constexpr float kLikeConfirmationSeconds = 0.75;
  static constexpr float kReblogConfirmationSeconds = 0.75;
  static constexpr double kTokenExpiredAlertSeconds = 2;

  // Plain creation: observes the posts' "DWSocialItemLoaded" and the play
  // requests "DWTumblrPlayVideo" and "DWTumblrPlayVideoDetail" for the
  // screen's life.
  DWTumblrViewController();
  ~DWTumblrViewController() override;

  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  // A channel other than the current one: paging starts over, its name
  // becomes the title.
  void setChannel(std::shared_ptr<DWChannel> channel);
  // Reload the feed when the screen next appears.
  bool needReload() const { return needReload_; }
  void setNeedReload(bool value) { needReload_ = value; }

  // ---- loading
  // The pull to refresh (and the first appearance): nothing while loading.
  void reloadContent();
  // The feed information, then a page: with `reload`, every page loaded so
  // far again as one page 1 (after a login).
  void loadFeedInfo(bool reload);
  void loadContent(bool reload);
  // The page's posts as records; the page shows once all have measured.
  void loadSocialItems(const DWPageTicket& ticket, DWPagedList<DWSocialItem>::Items feedItems, bool reload);
  // "DWSocialItemLoaded": shows the waiting page once all its posts have
  // measured (another feed's posts do not count).
  void displayContentTable();
  void stopRefresh();
  // "DWTumblrPlayVideo" / "DWTumblrPlayVideoDetail": the post's video opened
  // outside, by the screen on display.
  void playVideo(const fnd::Notification& notification);

  // ---- actions (DWTumblrPostCellDelegate)
  void actionLikePost(ui::Button& sender) override;
  // The reblog button: the comment box for the button's post.
  void actionComment(ui::Button& sender) override;
  void setGoToDetails(bool g) override { DWViewController::setGoToDetails(g); }
  // The share sheet with the post's link: our own Twitter entry in place of
  // the device's, no Message (on an iPad no Mail nor Facebook either, and
  // the sheet in a popover).
  void actionShare(ui::Button& sender) override;
  // "twitterEngineControllerDidCancel" while the sheet is up: it goes.
  void receiveTwitterDidCancelNotification(const fnd::Notification& notification);
  void finishComment();
  void showCommentsBox();
  void hideCommentsBox();
  void loginToTumblr();
  // DWTumblrLoginViewControllerDelegate: keeps the token, repeats a pending
  // like and fetches the feed again with the new token.
  void tumblrLoginComplete() override;
  const std::shared_ptr<ui::AlertView>& initTokenExpiredAlertView();

  // ---- state
  std::shared_ptr<ui::TableView> tableView();
  // Pages loaded since the last reload.
  long pages() const { return list_.pagesLoaded(); }
  // A request, or the measuring of a page, is under way.
  bool loading() const { return infoLoading_ || list_.isLoading(); }
  const DWFeedAccount& feedInfo() const { return feedInfo_; }
  const DWPagedList<DWSocialItem>& socialItems() const { return list_; }
  bool firstTime() const { return firstTime_; }
  // The table's offset kept before a reload that follows a login; restored
  // when that reload's page arrives.
  gfx::Point tableViewScrollRect() const { return tableViewScrollRect_; }
  // A like waits for a login, with the like button it came from; the reblog
  // key of the post last liked or chosen for a reblog.
  bool isLikeNeeded() const { return isLikeNeeded_; }
  const std::shared_ptr<ui::Button>& selectedLikeButton() const { return selectedLikeButton_; }
  const std::string& reblogkey() const { return reblogkey_; }
  // The cell whose reblog button opened the comment box.
  const std::shared_ptr<DWTumblrPostCell>& cellForCommenting() const { return cellForCommenting_; }
  // The token-expiry alert (made once), the share sheet last opened and the
  // popover holding it on a pad.
  const std::shared_ptr<ui::AlertView>& tokenExpiredAlertView() const { return tokenExpiredAlertView_; }
  const std::shared_ptr<ui::ActivityViewController>& activityView() const { return activityView_; }
  const std::shared_ptr<ui::PopoverController>& popup() const { return popup_; }
  const std::shared_ptr<DWCommentOverlay>& commentOverlay() const { return commentOverlay_; }

  // ---- view and table
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override;

  long numberOfSectionsInTableView(ui::TableView&) override { return static_cast<long>(list_.count()) + 1; }
  long tableViewNumberOfRowsInSection(ui::TableView&, long section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void tableViewDidEndDisplayingCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The user's drag: a page that failed is asked for again at the next end.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
  std::shared_ptr<DWTumblrViewController> self();
  void endLoading();
  void reloadTableSoon();
  void fadeTable(double alpha);
  // The page waiting for its posts to measure.
  struct PendingPage {
    DWPageTicket ticket;
    DWPagedList<DWSocialItem>::Items posts;
    bool reload = false;
  };
  void showPage(PendingPage page);

  // Actions (DWTumblrViewController+Actions.cpp).
  void askToLogIn(bool forLike, const std::shared_ptr<ui::Button>& likeButton,
                  const std::shared_ptr<DWSocialItem>& post);
  void likePost(const std::shared_ptr<DWSocialItem>& post, bool liked, const std::shared_ptr<ui::Button>& button);
  void likeReplied(const std::string& postID, bool liked);
  void tokenExpired();
  void reblogFailed(const std::shared_ptr<DWSocialItem>& post);

  std::shared_ptr<DWChannel> channel_;
  bool needReload_ = false;
  bool firstTime_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  DWFeedAccount feedInfo_;
  DWPagedList<DWSocialItem> list_;
  std::optional<PendingPage> pending_;
  bool infoLoading_ = false;
  // Feed-information replies of an earlier load are dropped.
  DWReplyGuard infoGeneration_;
  gfx::Point tableViewScrollRect_;

  bool isLikeNeeded_ = false;
  std::shared_ptr<ui::Button> selectedLikeButton_;
  // The post of the like that waits for a login.
  std::shared_ptr<DWSocialItem> pendingLikePost_;
  std::set<std::string> likesInFlight_;  // post ids whose like or unlike is on its way
  std::string reblogkey_;
  std::shared_ptr<DWTumblrPostCell> cellForCommenting_;
  std::shared_ptr<DWSocialItem> postForCommenting_;
  std::shared_ptr<DWCommentOverlay> commentOverlay_;
  std::shared_ptr<ui::AlertView> tokenExpiredAlertView_;
  std::shared_ptr<ui::ActivityViewController> activityView_;
  std::shared_ptr<ui::PopoverController> popup_;
};

// "Check this out on Tumblr: '<title>' <link>": the post's title without its
// HTML (else `fallbackTitle`) and its "url".
std::string DWTumblrShareText(const DWSocialItem& post, const std::string& fallbackTitle);
