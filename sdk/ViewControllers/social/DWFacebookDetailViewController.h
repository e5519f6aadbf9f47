#pragma once
// The page of one Facebook post: the post's row (with the picture and
// avatar the feed had loaded) over its comments, read 25 at a time from the
// builder backend when the screen is first shown and page by page at the end
// of the list. A video of the post without a YouTube address plays here.
// The page offers no like, comment or share control.
#include <memory>
#include <optional>
#include <string>


#include "fnd/NotificationCenter.h"
#include "gfx/Image.h"
#include "media/MoviePlayerController.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/Views/social/DWFacebookCommentCell.h"
#include "sdk/Views/social/DWFacebookPostCell.h"
#include "ui/TableView.h"

// The feed screen that opened the page.
class DWFacebookDetailViewControllerDelegate {
public:
  virtual ~DWFacebookDetailViewControllerDelegate() = default;
  virtual void reloadContentAfterLoginWithCompletion(std::function<void()> completion) = 0;
};

class DWFacebookDetailViewController : public DWViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public DWFacebookPostCellDelegate,
                                       public DWFacebookCommentCellDelegate {
public:
  static constexpr int kCommentsPerPage = 25;

  DWFacebookDetailViewController() = default;
  ~DWFacebookDetailViewController() override;

  void setSi(std::shared_ptr<DWSocialItem> post) { si_ = std::move(post); }
  const std::shared_ptr<gfx::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<gfx::Image> image) { image_ = std::move(image); }
  void setAvatar(std::shared_ptr<gfx::Image> avatar) { avatar_ = std::move(avatar); }
  const std::shared_ptr<DWSocialItem>& si() const { return si_; }
  const std::shared_ptr<gfx::Image>& avatar() const { return avatar_; }
  // The backend feed id.
  const std::string& feedId() const { return feedId_; }
  void setFeedId(std::string feedId) { feedId_ = std::move(feedId); }
  std::shared_ptr<DWFacebookDetailViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWFacebookDetailViewControllerDelegate> d) { delegate_ = std::move(d); }

  long pages() const { return comments_.pagesLoaded(); }
  bool loading() const { return comments_.isLoading(); }
  // The comments read so far, in reply order; and whether the first
  // comments answer (of any kind) has arrived.
  const DWPagedList<DWFeedComment>& commentsArray() const { return comments_; }
  bool loadedComments() const { return loadedComments_; }
  const std::shared_ptr<media::MoviePlayerController>& moviePlayer() const { return moviePlayer_; }
  std::shared_ptr<ui::TableView> tableView();

  // The next comments page (nothing while one is asked for).
  void loadComments();
  // "DWFacebookPlayVideoDetail": the post's video plays here.
  void playVideo(const fnd::Notification& notification);
  void setGoToDetails(bool g) override { DWViewController::setGoToDetails(g); }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The user's drag: a page that failed is asked for again at the next end.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
  // `error`: what failed (none when nothing could be sent).
  void endCommentsRequest(const DWPageTicket& ticket, const fnd::Error& error = {});

  std::shared_ptr<DWSocialItem> si_;
  std::shared_ptr<gfx::Image> image_;
  std::shared_ptr<gfx::Image> avatar_;
  std::string feedId_;
  std::weak_ptr<DWFacebookDetailViewControllerDelegate> delegate_;
  std::shared_ptr<ui::TableView> tableView_;
  DWPagedList<DWFeedComment> comments_;
  bool loadedComments_ = false;
  bool observingPlay_ = false;
  std::shared_ptr<media::MoviePlayerController> moviePlayer_;
};
