#pragma once
// The Facebook page of a menu entry: a header row with the page (cover,
// picture, name, counts) and the page's posts, ten at a time, read from the
// builder backend's social proxy with the user's Facebook token and secret
// when the user has them. The posts page by the proxy's "minId" cursor
// (sent back as "before"; a later page starts with the last post already
// shown, which is dropped), the next page is asked for at the end of the
// list, a pull or an appearance that does not come back from a post or a
// video reloads from the page information on (the shown posts stay until
// the new first page has arrived), and a page is shown once every post of it
// knows its picture's size. Left for another menu entry the screen lets its
// list go; a reply that arrives afterwards, or after a newer load, is
// dropped.
//
// The write operations of the rows (likes, comments, shares, the page like,
// behind a Facebook log-in gate) are the screen's side of the rows'
// delegate interfaces (DWFacebookViewController+Actions.cpp).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "fnd/NotificationCenter.h"
#include "media/MoviePlayerController.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/social/DWFacebookDetailViewController.h"
#include "sdk/Views/social/DWCommentOverlay.h"
#include "sdk/Views/social/DWFacebookAccountCell.h"
#include "sdk/Views/social/DWFacebookPostCell.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

class DWFacebookViewController : public DWViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public DWFacebookAccountCellDelegate,
                                 public DWFacebookPostCellDelegate,
                                 public DWFacebookDetailViewControllerDelegate {
public:
  using Completion = std::function<void()>;
  static constexpr int kPageSize = 10;
  static constexpr double kTableFadeSeconds = 0.35;

  DWFacebookViewController();
  ~DWFacebookViewController() override;

  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  // A different channel is kept and, unless null, names the screen.
  void setChannel(std::shared_ptr<DWChannel> channel);

  // --- the list ---
  bool loading() const { return list_.isLoading(); }
  // The posts shown, in display order, and the cursor of the next page (""
  // before the first page).
  const DWPagedList<DWSocialItem>& socialItems() const { return list_; }
  const std::string& minId() const { return list_.cursor(); }
  // The page information; none until it has arrived.
  const std::optional<DWFeedAccount>& feedInfo() const { return feedInfo_; }
  // From view load until the first appearance has reloaded.
  bool firstTime() const { return firstTime_; }
  // The post row whose comment box is open.
  const std::shared_ptr<DWFacebookPostCell>& cellForCommenting() const { return cellForCommenting_; }
  const std::shared_ptr<ui::ImageView>& profilePicture() const { return profilePicture_; }
  const std::shared_ptr<media::MoviePlayerController>& moviePlayer() const { return moviePlayer_; }
  // The table, made on first use; each use makes the screen its data source
  // and delegate.
  std::shared_ptr<ui::TableView> tableView();

  // A full reload from the page information, unless a load runs.
  void reloadContent();
  void loadFeedInfo();
  // Asks for the page after `cursor` ("" for the first) with `limit` posts;
  // the completion runs once its posts are shown.
  void loadContentAfterIdWithLimit(const std::string& cursor, int limit, Completion completion);
  // Ends a reload (on the next loop turn).
  void stopRefresh();
  // The posts again (as many as were shown) after a Facebook login, then
  // the completion.
  void reloadContentAfterLoginWithCompletion(Completion completion) override;
  // "DWFacebookPlayVideo": a video file plays here, any other address opens
  // outside the application.
  void playVideo(const fnd::Notification& notification);
  // "DWFacebookShowDetail": nothing (a tap on a row opens its post).
  void showDetail(const fnd::Notification&) {}

  // --- actions (DWFacebookViewController+Actions.cpp) ---
  void actionLike(ui::Button& sender) override;
  void actionComment(ui::Button& sender) override;
  void actionShare(ui::Button& sender) override;
  void actionLikeRootItem(ui::Button& sender) override;
  void setGoToDetails(bool g) override { DWViewController::setGoToDetails(g); }
  void finishComment();
  void showCommentsBox();
  void hideCommentsBox();
  // `parameters`: the request's fields by name.
  void openGraphPostLikeWithPath(const std::string& path, const std::map<std::string, std::string>& parameters,
                                 bool like);
  void openGraphPostCommentWithPath(const std::string& path, const std::map<std::string, std::string>& parameters);
  static std::shared_ptr<ui::AlertView> fbShareResultAlertWithError(bool error);
  // The link a share of the post carries, through the device's Facebook
  // sheet (`composeSheet`) or otherwise.
  static std::string shareLinkForPost(const DWSocialItem& post, bool composeSheet);
  std::shared_ptr<ui::TextView> commentBox() const { return commentOverlay_ ? commentOverlay_->commentBox() : nullptr; }
  std::shared_ptr<ui::View> backdrop() const { return commentOverlay_ ? commentOverlay_->backdrop() : nullptr; }
  std::shared_ptr<ui::Button> sendCommentButton() const {
    return commentOverlay_ ? commentOverlay_->sendCommentButton() : nullptr;
  }
  std::shared_ptr<ui::Button> cancelCommentButton() const {
    return commentOverlay_ ? commentOverlay_->cancelCommentButton() : nullptr;
  }
  std::shared_ptr<ui::View> commentControlBackground() const {
    return commentOverlay_ ? commentOverlay_->commentControlBackground() : nullptr;
  }

  // --- screen ---
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // --- table ---
  long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The user's drag: a page that failed is asked for again at the next end.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
  enum class Gate { Share, Other };
  void sendContent(const DWPageTicket& ticket, int limit, Completion completion);
  // Shows the page's records once every record has preloaded its picture.
  void loadSocialItems(const DWPageTicket& ticket, DWPagedList<DWSocialItem>::Items feedItems, std::string cursor,
                       Completion completion);
  void showPage(const DWPageTicket& ticket, DWPagedList<DWSocialItem>::Items items, std::string cursor,
                Completion completion);
  // `error`: what failed (none when nothing could be sent).
  void endFailedLoad(const DWPageTicket& ticket, const fnd::Error& error = {});
  void hideLoadingViews();
  void loadRowImages(const std::shared_ptr<DWFacebookPostCell>& cell, const std::shared_ptr<DWSocialItem>& post);
  void reloadVisibleRows();
  std::string channelID() const;
  // Runs `action` at once with an open Facebook session, else after the
  // user agreed to log in and the login succeeded.
  void behindLoginGate(Gate gate, Completion action);
  void makeCommentBox();
  void share(const std::shared_ptr<DWSocialItem>& post);
  void shareWithComposeSheet(const DWSocialItem& post, const std::string& link);
  void presentComposeSheet(std::shared_ptr<gfx::Image> image, const std::string& link);
  void shareWithFeedPost(const std::string& link);
  std::shared_ptr<DWFacebookViewController> self();

  DWPagedList<DWSocialItem> list_;
  std::shared_ptr<DWChannel> channel_;
  std::shared_ptr<ui::TableView> tableView_;
  std::optional<DWFeedAccount> feedInfo_;
  std::shared_ptr<ui::ImageView> profilePicture_;
  std::shared_ptr<media::MoviePlayerController> moviePlayer_;
  bool firstTime_ = false;
  bool observingPlay_ = false;

  std::shared_ptr<DWFacebookPostCell> cellForCommenting_;
  std::shared_ptr<DWCommentOverlay> commentOverlay_;
};
