#pragma once
// The row of one Instagram post: the author's avatar and name, a line with
// the kind of post and its age, the picture or the video's still with a play
// button, the caption with its links, the like count, and the like, comment
// and detail (arrow) buttons. The feed shows one per post; the post page
// shows one on top with the arrow hidden.
//
// The row asks its screen to play a video ("DWInstagramPlayVideo", or
// "DWInstagramPlayVideoDetail" on the post page) and to open the post's page
// ("DWInstagramShowDetail", with the row's index path as object); YouTube
// links, from the media or the caption, go to the menu. Its like and comment
// buttons go to the delegate with the button as sender; cellOf finds the row.
// Caption links other than YouTube open with the system over http and https
// only.
#include <memory>
#include <optional>
#include <string>

#include "fnd/Text.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

// The screen showing the row: the feed or the post page.
class DWInstagramPostCellDelegate {
public:
  virtual ~DWInstagramPostCellDelegate() = default;
  virtual void actionLike(ui::Button& sender) = 0;
  virtual void actionComment(ui::Button& sender) = 0;
  // A YouTube video of the row is about to play through the menu, from the
  // play button or from a caption link (`fromCaption`): the screen decides
  // whether its next appearance reloads.
  virtual void youTubeVideoWillOpen(bool /*fromCaption*/) {}
};

class DWInstagramPostCell : public ui::TableViewCell, public ui::TextViewDelegate {
  friend class DWInstagramPostCellTestPeer;
public:
  static constexpr const char* kReuseIdentifier = "DWInstagramPostCell";
  static constexpr const char* kPlayVideoNotification = "DWInstagramPlayVideo";
  static constexpr const char* kPlayVideoDetailNotification = "DWInstagramPlayVideoDetail";
  static constexpr const char* kShowDetailNotification = "DWInstagramShowDetail";

  static std::shared_ptr<DWInstagramPostCell> initWithStyle(ui::TableViewCellStyle style,
                                                            const std::string& reuseIdentifier);
  static std::shared_ptr<DWInstagramPostCell> initWithFrame(const gfx::Rect& frame);
  DWInstagramPostCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // The row one of whose buttons `sender` is; null for another view.
  static std::shared_ptr<DWInstagramPostCell> cellOf(const ui::View& sender);

  // The row height for a post: 70, the square picture and its gap for a
  // picture or video, the fitted caption and its gap, then 80.
  static double heightForCellWithSocialItem(const std::shared_ptr<DWSocialItem>& post);
  // Bold system 13, (0, 0, screen width − 20, its height), dark grey.
  static std::shared_ptr<ui::TextView> configureDescriptionView(const std::shared_ptr<ui::TextView>& view);

  // Puts every view back, then fills the row from the post and lays it out.
  void configureCellWithSocialItem(const std::shared_ptr<DWSocialItem>& post);
  // The loaded picture, scaled to the row's width (nothing for a post
  // without media; a missing image leaves the picture as it was).
  void setImageToPictureView(const std::shared_ptr<gfx::Image>& image, const std::shared_ptr<DWSocialItem>& post);
  // The arrow takes touches and shows (YES), or neither (NO).
  void setDetailButtonEnabled(bool enabled);
  // After a like or an unlike the screen made: the liked state flips; a like
  // adds one to the count, an unlike leaves it.
  void incrementLikes();
  // The same change on a post no row shows.
  static void applyLike(DWSocialItem& post);

  bool hasDescription() const;
  bool hasVideo() const;
  bool hasPicture() const;

  // The play button: a YouTube address goes to the menu, any other video to
  // the screen through a notification.
  void playVideo();
  // The arrow: "DWInstagramShowDetail".
  void showDetail();

  // Caption links: YouTube to the menu (NO: the text view opens nothing);
  // YES for a web or mail address that passes the check of addresses opened
  // outside, which the text view then opens with the system; NO otherwise.
  bool textViewShouldInteractWithURL(ui::TextView& view, const std::string& url) override;

  void setup();
  void prepareForReuse() override;
  void layoutSubviews() override;

  const std::shared_ptr<DWSocialItem>& mySocialItem() const { return mySocialItem_; }
  const std::optional<ui::IndexPath>& indexPath() const { return indexPath_; }
  void setIndexPath(ui::IndexPath indexPath) { indexPath_ = indexPath; }
  std::shared_ptr<DWInstagramPostCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWInstagramPostCellDelegate> delegate) { delegate_ = std::move(delegate); }

  // The views, made on first use and put in the content view while they
  // have no superview.
  std::shared_ptr<ui::ImageView> profilePhoto();
  std::shared_ptr<ui::Label> usernameLabel();
  std::shared_ptr<ui::Label> postedLabel();
  std::shared_ptr<ui::Label> likesLabel();
  std::shared_ptr<ui::ImageView> clockImage();
  std::shared_ptr<ui::ImageView> likesImage();
  std::shared_ptr<ui::ImageView> pictureView();
  std::shared_ptr<ui::Button> videoPlayButton();
  std::shared_ptr<ui::TextView> descriptionView();
  std::shared_ptr<ui::View> actionBackgroundView();
  std::shared_ptr<ui::Button> likeButton();
  std::shared_ptr<ui::Button> commentButton();
  std::shared_ptr<ui::Button> arrowButton();
  std::shared_ptr<ui::View> separator();

private:
  std::shared_ptr<ui::View> place(const std::shared_ptr<ui::View>& view);
  void setLikesText();

  std::shared_ptr<DWSocialItem> mySocialItem_;
  std::optional<ui::IndexPath> indexPath_;
  std::weak_ptr<DWInstagramPostCellDelegate> delegate_;
  fnd::DateFormatter dateFormatter_;
  std::shared_ptr<ui::ImageView> profilePhoto_, clockImage_, likesImage_, pictureView_;
  std::shared_ptr<ui::Label> usernameLabel_, postedLabel_, likesLabel_;
  std::shared_ptr<ui::Button> videoPlayButton_, likeButton_, commentButton_, arrowButton_;
  std::shared_ptr<ui::TextView> descriptionView_;
  std::shared_ptr<ui::View> actionBackgroundView_, separator_;
};
