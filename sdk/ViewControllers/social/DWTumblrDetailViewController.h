#pragma once
// The page of one Tumblr post: the post on top, drawn by the feed's own part
// rows (header with the author's avatar, title, pictures or video still,
// description), then the post's notes read from the builder backend (the
// first 25, asked for once the screen is first shown). The opener sets the
// post (`si`) and the avatar and pushes the screen.
//
// The comment box (a text box with "Cancel" over the dimmed window) opens
// from the reblog action of the post's rows; what is typed there goes
// nowhere. Likes of the post, its sharing and likes of notes do nothing here.
#include <memory>
#include <string>

#include "fnd/NotificationCenter.h"
#include "gfx/Image.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/Views/social/DWCommentOverlay.h"
#include "sdk/Views/social/DWTumblrCommentCell.h"
#include "sdk/Views/social/DWTumblrPostCell.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

class DWTumblrDetailViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public DWTumblrPostCellDelegate {
public:
  static constexpr const char* kPostCellIdentifier = "DWTumblrPostCell";
  static constexpr int kNotesPerPage = 25;

  // A screen whose view is a table of that style.
  static std::shared_ptr<DWTumblrDetailViewController> initWithStyle(ui::TableViewStyle style);
  explicit DWTumblrDetailViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
  ~DWTumblrDetailViewController() override;

  void setSi(std::shared_ptr<DWSocialItem> post) { si_ = std::move(post); }
  const std::shared_ptr<DWSocialItem>& si() const { return si_; }
  const std::shared_ptr<gfx::Image>& avatar() const { return avatar_; }
  void setAvatar(std::shared_ptr<gfx::Image> avatar) { avatar_ = std::move(avatar); }

  long pages() const { return notes_.pagesLoaded(); }
  bool loading() const { return notes_.isLoading(); }
  // The notes loaded, in reply order; and whether a load has ended, with a
  // page or a failure.
  const DWPagedList<DWFeedComment>& commentsArray() const { return notes_; }
  bool loadedComments() const { return loadedComments_; }
  std::shared_ptr<ui::TableView> tableView();

  // The first page of notes (nothing while it is asked for).
  void loadComments();

  // The comment box in the key window (the feeds' overlay without "Send",
  // its panel 10 points around the box), made on first use.
  void showCommentsBox();
  void hideCommentsBox();
  const std::shared_ptr<DWCommentOverlay>& commentOverlay() const { return commentOverlay_; }
  std::shared_ptr<ui::TextView> commentBox() const;
  std::shared_ptr<ui::View> backdrop() const;
  std::shared_ptr<ui::View> commentControlBackground() const;
  std::shared_ptr<ui::Button> cancelCommentButton() const;

  // DWTumblrPostCellDelegate: the reblog action opens the comment box.
  void actionComment(ui::Button& sender) override;
  void actionShare(ui::Button&) override {}
  void actionLikePost(ui::Button&) override {}
  // "DWTumblrLikeComment": nothing is sent for a note's like.
  void actionLikeComment(const fnd::Notification&) {}

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void tableViewDidEndDisplayingCell(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath ip) override;

private:
  // The post's rows shown: its parts without the footer.
  long postRows() const;

  ui::TableViewStyle style_;
  std::shared_ptr<DWSocialItem> si_;
  std::shared_ptr<gfx::Image> avatar_;
  std::shared_ptr<ui::TableView> tableView_;
  DWPagedList<DWFeedComment> notes_;
  bool loadedComments_ = false;
  std::shared_ptr<DWCommentOverlay> commentOverlay_;
};
