#pragma once
// A row of the settings screen: a player switch or a social account. A clear
// button over the whole row takes every tap; the row's action key says what
// the tap does. Player rows flip their setting; the Twitter row links and
// unlinks here, the Tumblr row unlinks here and asks the screen to log in;
// the Facebook, Instagram and Vine rows ask the screen. After a tap the screen reloads the row (after a Twitter log-in
// once the log-in has ended), so its switch or its linked mark shows the new
// state.
#include <memory>
#include <string>

#include "sdk/Managers/DWTwitterCore.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

inline constexpr const char* kDWSettingsAutoplay = "SETTINGS_AUTOPLAY";
inline constexpr const char* kDWSettingsContinuousPlay = "SETTINGS_CONTINIOUS_PLAY";
inline constexpr const char* kDWSettingsShowLocation = "SETTINGS_SHOW_LOCATION";
inline constexpr const char* kDWSettingsTwitter = "SETTINGS_TWITTER";
inline constexpr const char* kDWSettingsFacebook = "SETTINGS_FACEBOOK";
inline constexpr const char* kDWSettingsInstagram = "SETTINGS_INSTAGRAM";
inline constexpr const char* kDWSettingsTumblr = "SETTINGS_TUMBLR";
inline constexpr const char* kDWSettingsVine = "SETTINGS_VINE";
// kDWTwitterAccountChangedAuthentication (sdk/Managers/DWTwitterCore.h) is
// posted after a Twitter log-in attempt ends and after a Twitter log-out.

// What a row asks of its screen; every method is optional.
class DWSettingsCellDelegate {
public:
  virtual ~DWSettingsCellDelegate() = default;
  virtual void facebookLogIn() {}
  virtual void facebookLogOut() {}
  virtual void instagramLogIn() {}
  virtual void vineAutorization() {}
  // The Tumblr row's "Log in": the screen opens the Tumblr login and shows
  // the link once it has ended.
  virtual void tumblrLogIn() {}
  virtual void reloadRowAtIndexPath(ui::IndexPath) {}
};

class DWSettingsCell : public ui::TableViewCell {
public:
  DWSettingsCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<DWSettingsCell> initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  const std::string& actionType() const { return actionType_; }
  void setActionType(std::string type) { actionType_ = std::move(type); }
  ui::IndexPath myIndexPath() const { return myIndexPath_; }
  void setMyIndexPath(ui::IndexPath path) { myIndexPath_ = path; }
  std::shared_ptr<DWSettingsCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWSettingsCellDelegate> delegate) { delegate_ = std::move(delegate); }
  // The linked or not-linked mark at the row's right end; made on first use.
  std::shared_ptr<ui::ImageView> stateImageView();
  const std::shared_ptr<ui::Button>& actionButton();

  void layoutSubviews() override;
  // The row's tap, by its action key.
  void tappedButton();

private:
  void twitterRoad();
  void tumblrRoad();
  void reloadRow();

  std::string actionType_;
  ui::IndexPath myIndexPath_{0, 0};
  std::weak_ptr<DWSettingsCellDelegate> delegate_;
  std::shared_ptr<ui::ImageView> stateImageView_;
  std::shared_ptr<ui::Button> actionButton_;
};
