#pragma once
// The account row that opens the Instagram, Tumblr and Vine feeds: avatar,
// name, one count on a coloured band, and a follow button (normal: not
// following, selected: following). The three networks' rows share views,
// layout and height; what differs (the count, the avatar address, the follow
// button's picture, state, action and visibility) is each one's Variant.
//
// The follow button sits in the row itself, so the screen that receives it
// as the sender of actionFollow finds the row with DWFeedAccountCell::cellOf.
#include <memory>
#include <string>
#include <vector>

#include "sdk/DataObjects/DWFeedAccount.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

// The feed screen showing an account row.
class DWFeedAccountCellDelegate {
public:
  virtual ~DWFeedAccountCellDelegate() = default;
  // The follow button's tap (touch up inside), the button as sender.
  virtual void actionFollow(ui::Button& /*sender*/) {}
};

class DWFeedAccountCell : public ui::TableViewCell {
public:
  static constexpr double kHeight = 150;
  static constexpr double kBandHeight = 37.5;
  static constexpr const char* kNameColor = "38536E";

  struct Variant {
    // "%@ followers": the count is put where "%@" stands.
    std::string countFormat;
    const DWCount& (DWFeedAccount::*count)() const = &DWFeedAccount::followers;
    // Avatar addresses, the first non-empty one wins; with none the avatar
    // is cleared, unless keepsAvatarWithoutAddress.
    std::vector<const std::optional<std::string>& (DWFeedAccount::*)() const> avatars;
    bool keepsAvatarWithoutAddress = false;
    std::string selectedFollowImage;
    // The button's selected state from the account's "following".
    bool followStateFromData = false;
    // The button is in the row and sends actionFollow.
    bool followButtonShown = true;
  };

  DWFeedAccountCell(Variant variant, ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // The row height: 150, whatever the data.
  static double heightForCellWithData(const DWFeedAccount& account);
  // The row whose follow button `button` is; null for another view.
  static std::shared_ptr<DWFeedAccountCell> cellOf(const ui::View& button);

  void configureCellWithData(const DWFeedAccount& account);
  // The account the row shows (a copy).
  const DWFeedAccount& myFeedInfoDict() const { return myFeedInfoDict_; }
  std::shared_ptr<DWFeedAccountCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWFeedAccountCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const Variant& variant() const { return variant_; }

  // The views, made on first use and put in the row while they have no
  // superview (the hidden follow button of a row that shows none excepted).
  std::shared_ptr<ui::ImageView> profilePhoto();
  std::shared_ptr<ui::Label> usernameLabel();
  std::shared_ptr<ui::Label> likesLabel();
  std::shared_ptr<ui::View> likesBackgroundView();
  std::shared_ptr<ui::Button> followButton();

  void layoutSubviews() override;

protected:
  // White content view, then the views in the order band, avatar, count,
  // name, follow button. The networks' initWithStyle run it once made.
  void setup();

private:
  void place(const std::shared_ptr<ui::View>& view);

  Variant variant_;
  DWFeedAccount myFeedInfoDict_;
  std::weak_ptr<DWFeedAccountCellDelegate> delegate_;
  std::shared_ptr<ui::ImageView> profilePhoto_;
  std::shared_ptr<ui::Label> usernameLabel_;
  std::shared_ptr<ui::Label> likesLabel_;
  std::shared_ptr<ui::View> likesBackgroundView_;
  std::shared_ptr<ui::Button> followButton_;
};
