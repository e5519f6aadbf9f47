#pragma once
// The page of one Instagram post: the post row on top (its arrow hidden) and
// the post's comments below it, newest last as the backend lists them
// reversed, one page only. The post row's like and comment buttons act as on
// the feed; its video plays over the page.
#include <memory>
#include <optional>
#include <vector>

#include "fnd/Error.h"
#include "fnd/NotificationCenter.h"
#include "gfx/Image.h"
#include "media/MoviePlayerController.h"
#include "sdk/DataObjects/DWFeedComment.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/Views/social/DWInstagramPostCell.h"
#include "ui/TableView.h"

class DWInstagramDetailViewController : public DWViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public DWInstagramPostCellDelegate {
public:
  DWInstagramDetailViewController();
  ~DWInstagramDetailViewController() override;

  void setSi(std::shared_ptr<DWSocialItem> post) { si_ = std::move(post); }
  const std::shared_ptr<gfx::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<gfx::Image> image) { image_ = std::move(image); }
  const std::shared_ptr<DWSocialItem>& si() const { return si_; }
  const std::shared_ptr<gfx::Image>& avatar() const { return avatar_; }
  void setAvatar(std::shared_ptr<gfx::Image> avatar) { avatar_ = std::move(avatar); }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  bool loading() const { return loading_; }
  // The comments shown, and whether a comments request has ended.
  const std::vector<DWFeedComment>& commentsArray() const { return commentsArray_; }
  bool loadedComments() const { return loadedComments_; }
  const std::shared_ptr<media::MoviePlayerController>& moviePlayer() const { return moviePlayer_; }

  // The comments: one page of 25 from the backend; nothing while a request runs.
  void loadComments();

  void actionLike(ui::Button& sender) override;
  void actionComment(ui::Button& sender) override;
  // The post's play button keeps the page on coming back; a caption link
  // leaves it as it is.
  void youTubeVideoWillOpen(bool fromCaption) override {
    if (!fromCaption) setGoToDetails(true);
  }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The user's drag: a failed request is asked for again at the next end.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
  std::shared_ptr<DWSocialItem> si_;
  std::shared_ptr<gfx::Image> image_, avatar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::vector<DWFeedComment> commentsArray_;
  bool loading_ = false;
  bool loadedComments_ = false;
  // How the last comments request failed (until one succeeds): asked for
  // again at the next appearance, and the same failure again
  // (DWFailuresToldAlike) is not told again.
  std::optional<fnd::Error> commentsFailure_;
  // A request failed: the end of the page asks nothing until the user drags
  // the list.
  bool waitsForUser_ = false;
  std::shared_ptr<media::MoviePlayerController> moviePlayer_;
};
