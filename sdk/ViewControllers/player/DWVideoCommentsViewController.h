#pragma once
// The comments of one video (the player's COMMENTS page) or of one RSS item
// (a screen of its own, pushed by the RSS screens): the first ten comments,
// a new-comment bar, replies with one reply box open at a time, and deleting
// the user's own comments and replies. A logged-out user is asked to log in
// first: by the player (the delegate) for a video, by this screen for an RSS
// item.
//
// The new-comment bar: the player places it at the bottom of its comments
// page; while a comment is typed it moves into the player's view above the
// keyboard. Without a delegate (the RSS host) the bar sits at the bottom of
// this screen's own view, the table above it, and rises with the keyboard
// inside this view while a comment is typed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fnd/NotificationCenter.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWComment.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/DataObjects/DW_RSSItem.h"
#include "sdk/Views/player/DWCommentViewCell.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

class DWVideoCommentsViewController;

// The player. It is also a view controller: the bar moves into its view.
class DWVideoCommentsViewControllerDelegate {
public:
  virtual ~DWVideoCommentsViewControllerDelegate() = default;
  // The list shown changed (its tab is titled from it).
  virtual void commentsViewController(DWVideoCommentsViewController& screen,
                                      const std::vector<std::shared_ptr<DWComment>>& comments) = 0;
  virtual void loginToAddComment() = 0;
  virtual void loginToDeleteComment() = 0;
  // A pre-roll ad is awaited.
  virtual bool isWaitingForPrerollToComplete() const = 0;
};

class DWVideoCommentsViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ui::TextFieldDelegate,
                                      public DWCommentViewCellDelegate {
public:
  static constexpr unsigned long kCommentsPerPage = 10;
  static constexpr double kBarHeight = 44;
  static constexpr double kScrollToTopDelay = 0.25;
  static constexpr const char* kNoCommentsText = "  No comments... yet.";

  DWVideoCommentsViewController();
  ~DWVideoCommentsViewController() override;

  std::shared_ptr<DWVideoCommentsViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWVideoCommentsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<DW_RSSItem>& rssItem() const { return rssItem_; }
  void setRssItem(std::shared_ptr<DW_RSSItem> item) { rssItem_ = std::move(item); }
  const std::shared_ptr<DWVideo>& video() const { return video_; }
  const std::vector<std::shared_ptr<DWComment>>& comments() const { return comments_; }
  bool isLoading() const { return isLoading_; }
  bool isNewComment() const { return isNewComment_; }
  // The row whose reply box is open; -1 for none.
  std::int64_t indexOfCellWithActiveKeyboard() const { return indexOfCellWithActiveKeyboard_; }

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  // The bar and its parts (made on first use).
  std::shared_ptr<ui::View> newCommentArea();
  std::shared_ptr<ui::TextField> newCommentTxt();
  std::shared_ptr<ui::Button> sendCommentBtn();

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // Loads the first page of the video's (or the item's) comments.
  void reloadViewWithVideo(const std::shared_ptr<DWVideo>& video);
  void reloadViewWithRSS(const std::shared_ptr<DW_RSSItem>& item);
  // Replaces the list, tells the delegate, reloads the table on the next turn.
  void updateComments(const std::vector<std::shared_ptr<DWComment>>& comments);
  void showLoading();
  void hideLoadingAndReloadData();
  // Posts the typed comment (the player calls it with no sender to end the
  // new-comment mode).
  void sendBtnAction(ui::Control* sender);

  // DWCommentViewCellDelegate (promptLogin is also the RSS host's own prompt).
  void promptLogin() override;
  void commentViewCellUpdateContentWithNewData(DWCommentViewCell* cell,
                                               const std::shared_ptr<DWComment>& comment) override;
  void commentViewCellToggleReplyButtonWithData(DWCommentViewCell* cell,
                                                const std::shared_ptr<DWComment>& comment) override;
  void commentViewCellToggleDeleteButtonWithData(DWCommentViewCell* cell,
                                                 const std::shared_ptr<DWComment>& comment) override;
  void commentViewCellToggleDeleteReplyButtonWithReplyIDForComment(DWCommentViewCell* cell, const std::string& replyID,
                                                                   const std::shared_ptr<DWComment>& comment) override;

  // The table.
  long tableViewNumberOfRowsInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForHeaderInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, long section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override {}

  // The new-comment field.
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  // Leaves new-comment mode without sending: the bar back in this screen's
  // view, the keyboard away, the typed text kept.
  void endNewComment() { endNewComment(*newCommentTxt()); }

  void keyboardWillShow(const fnd::Notification& notification);
  void keyboardWillHide(const fnd::Notification& notification);

private:
  void endNewComment(ui::TextField& field);
  std::shared_ptr<DWVideoCommentsViewController> self();
  // The backend's id, type and subtype of what is shown.
  struct Subject {
    std::string id, type, subtype;
  };
  std::optional<Subject> subject() const;
  void requestFirstPage();
  // The row of a comment (equal ids), or -1.
  long rowOfComment(const std::shared_ptr<DWComment>& comment) const;
  void setSendTitleColour();
  // Where the bar belongs while no comment is typed, and while one is.
  ui::View* barHost() const;
  void placeBarAtRest();
  void placeFieldAndSend(bool typing);
  using SendDeletion =
      std::function<void(DWBuilderClient& client, DWBuilderClient::Success ok, DWBuilderClient::Failure fail)>;
  void askToDelete(const std::shared_ptr<DWComment>& comment, const std::string& question, SendDeletion send,
                   std::function<void(DWVideoCommentsViewController&)> deleted, const std::string& refusal,
                   double refusalSeconds);

  std::weak_ptr<DWVideoCommentsViewControllerDelegate> delegate_;
  std::shared_ptr<DW_RSSItem> rssItem_;
  std::shared_ptr<DWVideo> video_;
  std::vector<std::shared_ptr<DWComment>> comments_;
  bool isLoading_ = false;
  std::int64_t indexOfCellWithActiveKeyboard_ = -1;
  bool isNewComment_ = false;
  // Replies to a list request that is no longer the latest are dropped.
  DWReplyGuard loadGeneration_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> newCommentArea_;
  std::shared_ptr<ui::TextField> newCommentTxt_;
  std::shared_ptr<ui::Button> sendCommentBtn_;
};
