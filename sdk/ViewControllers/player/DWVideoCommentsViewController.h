#pragma once
// The comments of one video (the player's COMMENTS page) or of one RSS item
// (a screen of its own, pushed by the RSS screens): the comments ten at a
// time, the next ten when the list is scrolled to its end, a new-comment
// bar, replies with one reply box open at a time, and deleting the user's
// own comments and replies. A logged-out user is asked to log in first: by
// the player (the delegate) for a video, by this screen for an RSS item.
//
// The list is a DWPagedList. The backend's "total" says how many comments
// there are in all (commentCount, which the player's tab shows); comments
// posted or deleted here count in it until the next reload. Paging goes on
// while fewer are shown than that total (without one, while the last page
// was full) and stops at a page that brings nothing new. The page asked for
// is the one holding the comment after those shown, and comments already
// shown are left out of it, so that a comment posted or deleted here does
// not make the next page repeat or skip one. A page that fails says so (the
// alert, then "Try again": in place of the list for the first page, under
// the comments shown for a later one). A later page is asked for again when
// "Try again" is tapped, when the user next drags the list to its end, or
// when the list is loaded again; never by a layout pass or a list that
// merely stays at its end, and while the same page keeps failing the same
// way its alert shows once.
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
#include "sdk/Common/DWPagedList.h"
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
  // In place of the list when its first page failed, with a button that asks again.
  static constexpr const char* kLoadFailedText = "  The comments could not be loaded.";
  // Under the comments shown when a later page failed, with the same button.
  static constexpr const char* kMoreFailedText = "  More comments could not be loaded.";
  static constexpr const char* kTryAgainTitle = "Try again";

  DWVideoCommentsViewController();
  ~DWVideoCommentsViewController() override;

  std::shared_ptr<DWVideoCommentsViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWVideoCommentsViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<DW_RSSItem>& rssItem() const { return rssItem_; }
  void setRssItem(std::shared_ptr<DW_RSSItem> item) { rssItem_ = std::move(item); }
  const std::shared_ptr<DWVideo>& video() const { return video_; }
  const std::vector<std::shared_ptr<DWComment>>& comments() const { return list_.items(); }
  // How many comments the subject has: the backend's total (with what was
  // posted and deleted here since), else the number shown.
  long commentCount() const;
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

  // Loads the first page of the video's (or the item's) comments; the next
  // pages follow as the list is scrolled to its end.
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
  // The end of the list asks for the next page.
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The user's drag: a later page that failed is asked for at the next end.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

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
  void requestNextPage();
  void requestPage(const DWPageTicket& ticket, unsigned long page);
  void pageReceived(const DWPageTicket& ticket, long total, std::vector<std::shared_ptr<DWComment>> page);
  // `error`: what failed (none when nothing could be sent).
  void pageFailed(const DWPageTicket& ticket, const fnd::Error& error = {});
  bool hasMoreComments() const;
  // Asks for the next page when the end of the list is in sight.
  void checkListEnd();
  // A failure line with "Try again", which runs `retry`.
  std::shared_ptr<ui::View> failureView(double width, const std::string& text,
                                        void (DWVideoCommentsViewController::*retry)());
  static double failureViewHeight();
  // "Try again" under the comments: the failed later page once more.
  void tryNextPageAgain();
  // The table's footer: the failure of a later page with "Try again", or none.
  void showMoreFailed(bool failed);
  static std::shared_ptr<ui::View> headerWithLine(double width, double height, const std::string& text);
  // The row of a comment (equal ids), or -1.
  long rowOfComment(const std::shared_ptr<DWComment>& comment) const;
  void setSendTitleColour();
  // Where the bar belongs while no comment is typed, and while one is.
  ui::View* barHost() const;
  void placeBarAtRest();
  void returnBarToOwnView();
  void placeFieldAndSend(bool typing);
  using SendDeletion =
      std::function<void(DWBuilderClient& client, DWBuilderClient::Success ok, DWBuilderClient::Failure fail)>;
  void askToDelete(const std::shared_ptr<DWComment>& comment, const std::string& question, SendDeletion send,
                   std::function<void(DWVideoCommentsViewController&)> deleted, const std::string& refusal,
                   double refusalSeconds);

  std::weak_ptr<DWVideoCommentsViewControllerDelegate> delegate_;
  std::shared_ptr<DW_RSSItem> rssItem_;
  std::shared_ptr<DWVideo> video_;
  DWPagedList<DWComment> list_;
  // The backend's total, kept in step with the comments posted and deleted here.
  std::optional<long long> commentTotal_;
  // The last page was full (what tells that more may follow without a total).
  bool lastPageFull_ = false;
  // A page brought nothing new: no more pages are asked for until a reload.
  bool listEnded_ = false;
  // The first page failed: the list offers to try again.
  bool loadFailed_ = false;
  // A later page failed: "Try again" shows under the comments.
  bool moreFailedShown_ = false;
  bool isLoading_ = false;
  std::int64_t indexOfCellWithActiveKeyboard_ = -1;
  bool isNewComment_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> newCommentArea_;
  std::shared_ptr<ui::TextField> newCommentTxt_;
  std::shared_ptr<ui::Button> sendCommentBtn_;
};
