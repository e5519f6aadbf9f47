#pragma once
// The first row of the Facebook page feed: the page's cover, profile picture,
// name, category and description, and a strip with its like and
// talking-about counts, filled from the page information of the feed. With
// a cover the cover fills the upper part (hiding the texts) and the picture
// straddles its lower edge; without one the picture sits at the top left
// with the texts beside it. The row's height is fixed.
//
// The like-page button belongs to the delegate's interface; the row never
// shows it.
#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWFeedAccount.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

// The feed screen's side of the row.
class DWFacebookAccountCellDelegate {
public:
  virtual ~DWFacebookAccountCellDelegate() = default;
  // The like-page button, with the button as sender.
  virtual void actionLikeRootItem(ui::Button& /*sender*/) {}
};

// The centred square of a picture of `size` pixels: side = the shorter side,
// offset by half the difference along the longer one.
gfx::Rect DWCenteredSquareOf(gfx::Size size);

class DWFacebookAccountCell : public ui::TableViewCell {
public:
  static constexpr const char* kReuseIdentifier = "DWFacebookAccountCell";
  static constexpr double kPhoneHeight = 173.4;
  static constexpr double kPadHeight = 339.16;
  static constexpr double kStripHeight = 55;
  static constexpr double kFadeSeconds = 0.3;

  static std::shared_ptr<DWFacebookAccountCell> initWithStyle(ui::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier);
  DWFacebookAccountCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // The same height whatever the page: the iPad's or the phone's.
  static double heightForCellWithData(const DWFeedAccount& page);

  std::shared_ptr<DWFacebookAccountCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWFacebookAccountCellDelegate> delegate) { delegate_ = std::move(delegate); }

  // Fills the row from the page information.
  void configureCellWithData(const DWFeedAccount& page);
  // Takes every view out of the content view and puts the row's views back.
  void setup();
  // Adds the view to the content view when it has no superview yet.
  void addSubviewIfNeeded(const std::shared_ptr<ui::View>& view);

  // The row's views, each made (and added) on first use.
  std::shared_ptr<ui::ImageView> profilePhoto();
  std::shared_ptr<ui::Label> talkingAboutLabel();
  std::shared_ptr<ui::Label> categoryLabel();
  std::shared_ptr<ui::Label> usernameLabel();
  std::shared_ptr<ui::Label> descriptionLabel();
  std::shared_ptr<ui::Label> likesLabel();
  std::shared_ptr<ui::View> likesBackgroundView();
  // Hidden whenever asked for; the row never asks for it.
  std::shared_ptr<ui::Button> likeButton();
  std::shared_ptr<ui::ImageView> coverPhoto();

  void layoutSubviews() override;
  void setSelected(bool selected, bool animated = false) override { TableViewCell::setSelected(selected, animated); }

private:
  void loadProfilePicture(const std::string& url);
  void loadCover(const std::string& url);

  std::weak_ptr<DWFacebookAccountCellDelegate> delegate_;
  std::shared_ptr<ui::ImageView> profilePhoto_;
  std::shared_ptr<ui::Label> talkingAboutLabel_;
  std::shared_ptr<ui::Label> categoryLabel_;
  std::shared_ptr<ui::Label> usernameLabel_;
  std::shared_ptr<ui::Label> descriptionLabel_;
  std::shared_ptr<ui::Label> likesLabel_;
  std::shared_ptr<ui::View> likesBackgroundView_;
  std::shared_ptr<ui::Button> likeButton_;
  std::shared_ptr<ui::ImageView> coverPhoto_;
  // Raised by every filling: an image request of an earlier one is dropped.
  DWReplyGuard generation_;
};
