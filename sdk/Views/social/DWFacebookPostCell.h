#pragma once
// The row of one post of a Facebook page: the author's avatar and name, the
// kind of post with its age ("Shared a picture 3 days ago"), the post text
// (shown as text, links detected), the post's picture or video still, the
// like and comment counts and a grey bar along the bottom. The row works out
// its height from the post record; the screen showing it loads the avatar
// and the picture. A video's play button posts "DWFacebookPlayVideo" (on
// the feed) or "DWFacebookPlayVideoDetail" (on the detail screen, where the
// detail arrow is transparent), or hands a YouTube page to the menu.
//
// The like, comment and share buttons belong to the delegate's interface;
// the row keeps them hidden.
#include <memory>
#include <optional>
#include <string>

#include "fnd/Text.h"
#include "gfx/Image.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

inline constexpr const char* kDWFacebookPlayVideo = "DWFacebookPlayVideo";
inline constexpr const char* kDWFacebookPlayVideoDetail = "DWFacebookPlayVideoDetail";
inline constexpr const char* kDWFacebookShowDetail = "DWFacebookShowDetail";

// The screen showing the row. Every method is optional.
class DWFacebookPostCellDelegate {
public:
  virtual ~DWFacebookPostCellDelegate() = default;
  virtual void actionLike(ui::Button& /*sender*/) {}
  virtual void actionComment(ui::Button& /*sender*/) {}
  virtual void actionShare(ui::Button& /*sender*/) {}
  // Set before a YouTube link goes to the menu, so that coming back does
  // not reload the screen.
  virtual void setGoToDetails(bool) {}
};

class DWFacebookPostCell : public ui::TableViewCell, public ui::TextViewDelegate {
public:
  static constexpr const char* kReuseIdentifier = "DWFacebookPostCell";
  // The count line (18), 10, and the action bar (36).
  static constexpr double kBottomBand = 64;
  static constexpr double kActionBarHeight = 36;

  static std::shared_ptr<DWFacebookPostCell> initWithStyle(ui::TableViewCellStyle style,
                                                           const std::string& reuseIdentifier);
  DWFacebookPostCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  static double heightForCellWithSocialItem(const std::shared_ptr<DWSocialItem>& post);
  // Bold system 13 at the window's width less 40, fitted to its text.
  static std::shared_ptr<ui::TextView> configureDescriptionView(std::shared_ptr<ui::TextView> view);
  // (window width − 20) square.
  static gfx::Size initialMediaSize();
  // The row that holds a view (one of its buttons), or null.
  static std::shared_ptr<DWFacebookPostCell> cellOf(const ui::View& view);
  // "Shared a picture 3 days ago": the kind in lower case ("text" reads
  // "status update") and the age of "createdAt" read in GMT.
  static std::string postedLine(const DWSocialItem& post);

  void configureCellWithSocialItem(const std::shared_ptr<DWSocialItem>& post);
  // A loaded picture of `post` (ignored when the row shows another post):
  // shown at the row's width without resampling; a link's or video's box
  // gets its title and description, with or without a picture.
  void setImageToPictureView(const std::shared_ptr<gfx::Image>& image, const std::shared_ptr<DWSocialItem>& post);
  // Flips the liked state (row, like button, record) and moves the record's
  // "likes" by one that way.
  void incrementLikes();
  // The play button: the menu for a YouTube page, else the play notification.
  void playVideo();
  void setDetailButtonEnabled(bool enabled);

  bool hasDescription() const;
  bool hasPicture() const;
  bool hasVideo() const;
  // A "LINK" post with a media entry.
  bool hasLinkWithPicture() const;
  bool hasMediaTitle() const;
  bool hasMediaDescription() const;
  // A tap on the link box: the media entry's web address opens.
  void linkSingleTap();

  const std::shared_ptr<DWSocialItem>& mySocialItem() const { return mySocialItem_; }
  std::shared_ptr<DWFacebookPostCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWFacebookPostCellDelegate> d) { delegate_ = std::move(d); }
  const ui::IndexPath& indexPath() const { return indexPath_; }
  void setIndexPath(ui::IndexPath ip) { indexPath_ = ip; }
  bool liked() const { return liked_; }

  std::shared_ptr<ui::ImageView> profilePhoto();
  std::shared_ptr<ui::ImageView> pictureView();
  std::shared_ptr<ui::Label> usernameLabel();
  std::shared_ptr<ui::Label> postedLabel();
  std::shared_ptr<ui::TextView> descriptionView();
  std::shared_ptr<ui::Label> likesLabel();
  std::shared_ptr<ui::Label> commentsLabel();
  std::shared_ptr<ui::View> actionBackgroundView();
  std::shared_ptr<ui::Button> arrowButton();
  // The link box with its title and description.
  std::shared_ptr<ui::View> mediaBackgroundView();
  std::shared_ptr<ui::Label> mediaTitleLabel();
  std::shared_ptr<ui::Label> mediaDescriptionLabel();
  std::shared_ptr<ui::Button> videoPlayButton();
  std::shared_ptr<ui::Button> likeButton();
  std::shared_ptr<ui::Button> commentButton();
  std::shared_ptr<ui::Button> shareButton();

  void layoutSubviews() override;
  void prepareForReuse() override;
  bool textViewShouldInteractWithURL(ui::TextView& view, const std::string& url) override;

private:
  std::shared_ptr<ui::Button> actionButton(std::shared_ptr<ui::Button>& button, const char* title,
                                           void (DWFacebookPostCellDelegate::*action)(ui::Button&));
  void addIfNeeded(const std::shared_ptr<ui::View>& view);
  void updateCounts();
  void layoutLinkBox(const gfx::Rect& last, bool lastIsAvatar);
  // The link box made, its labels given the entry's title and description.
  void fillLinkBox(const DWPostMedia& first);

  std::shared_ptr<DWSocialItem> mySocialItem_;
  std::weak_ptr<DWFacebookPostCellDelegate> delegate_;
  ui::IndexPath indexPath_{0, 0};
  bool liked_ = false;
  fnd::DateFormatter dateFormat_;
  std::shared_ptr<ui::ImageView> profilePhoto_;
  std::shared_ptr<ui::ImageView> pictureView_;
  std::shared_ptr<ui::Label> usernameLabel_;
  std::shared_ptr<ui::Label> postedLabel_;
  std::shared_ptr<ui::TextView> descriptionView_;
  std::shared_ptr<ui::Label> likesLabel_;
  std::shared_ptr<ui::Label> commentsLabel_;
  std::shared_ptr<ui::View> actionBackgroundView_;
  std::shared_ptr<ui::Button> arrowButton_;
  std::shared_ptr<ui::View> mediaBackgroundView_;
  std::shared_ptr<ui::Label> mediaTitleLabel_;
  std::shared_ptr<ui::Label> mediaDescriptionLabel_;
  std::shared_ptr<ui::Button> videoPlayButton_;
  std::shared_ptr<ui::Button> likeButton_;
  std::shared_ptr<ui::Button> commentButton_;
  std::shared_ptr<ui::Button> shareButton_;
};
