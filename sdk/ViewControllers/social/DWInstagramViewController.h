#pragma once
// The Instagram feed of a menu entry: the account row, then the account's
// posts page by page from the backend ("maxId" cursor, pages of 10) on the
// shared list mechanism, with pull to refresh. From here a user likes a
// post and follows the account (both straight to Instagram with the user's
// token, asked to log in first when none is stored), opens a post's page,
// plays a post's video and comments on Instagram's own page.
//
// The screen drops its data when it leaves the display for good (another
// menu entry) and loads it again when shown; coming back from a post page, a
// video or a YouTube video only redraws the visible rows.
#include <memory>
#include <string>

#include "fnd/NotificationCenter.h"
#include "media/MoviePlayerController.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/Views/social/DWInstagramAccountCell.h"
#include "sdk/Views/social/DWInstagramPostCell.h"
#include "ui/TableView.h"

class DWInstagramViewController : public DWViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public DWInstagramAccountCellDelegate,
                                  public DWInstagramPostCellDelegate {
public:
  static constexpr long kPageSize = 10;
  static constexpr double kFadeSeconds = 0.35;

  // Plain creation: observes "DWInstagramShowDetail" for the screen's life.
  DWInstagramViewController();
  ~DWInstagramViewController() override;

  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  // Keeps a channel other than the current one; its name becomes the title.
  void setChannel(std::shared_ptr<DWChannel> channel);

  // A full reload (also the pull to refresh); nothing while loading.
  void reloadContent();
  void loadFeedInfo();
  // The next page from the feed's cursor; nothing at the end of the feed.
  void loadNextPage();
  void stopRefresh();

  // "DWInstagramShowDetail": the page of a post this screen shows.
  void showDetail(const fnd::Notification& notification);
  // "DWInstagramPlayVideo" from one of this screen's rows.
  void playVideo(const fnd::Notification& notification);

  // DWInstagramPostCellDelegate, DWInstagramAccountCellDelegate.
  void actionLike(ui::Button& sender) override;
  void actionComment(ui::Button& sender) override;
  // A YouTube video from a row or a caption link: coming back keeps the feed.
  void youTubeVideoWillOpen(bool) override { setGoToDetails(true); }
  void actionFollow(ui::Button& sender) override;

  std::shared_ptr<ui::TableView> tableView();
  // A feed-info or page request, or the preparation of a page, is under way.
  bool loading() const { return infoLoading_ || list_.isLoading(); }
  const DWFeedAccount& feedInfo() const { return feedInfo_; }
  // The posts shown, in the order received, and "maxId" of the last page:
  // where the next page starts.
  const DWPagedList<DWSocialItem>& socialItems() const { return list_; }
  const std::string& minId() const { return list_.cursor(); }
  bool firstTime() const { return firstTime_; }
  const std::shared_ptr<media::MoviePlayerController>& moviePlayer() const { return moviePlayer_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The user's drag: a page that failed is asked for again at the next end.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
  std::weak_ptr<DWInstagramViewController> weakSelf();
  void loadPage(const DWPageTicket& ticket);
  // A page of posts, shown once each one's first picture has been fetched.
  void loadSocialItems(const DWPageTicket& ticket, DWPagedList<DWSocialItem>::Items posts, const std::string& maxId);
  void endLoading();
  void reloadTableSoon();
  void fadeTable(double alpha);
  void loadImages(const std::shared_ptr<DWInstagramPostCell>& cell, const std::shared_ptr<DWSocialItem>& post);
  void releaseData();

  std::shared_ptr<DWChannel> channel_;
  std::shared_ptr<ui::TableView> tableView_;
  DWFeedAccount feedInfo_;
  DWPagedList<DWSocialItem> list_;
  bool infoLoading_ = false;
  // Feed-info replies of a load the screen let go are dropped.
  DWReplyGuard infoGeneration_;
  bool firstTime_ = false;
  std::shared_ptr<media::MoviePlayerController> moviePlayer_;
};
