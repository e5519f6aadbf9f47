/*
 * Builds a settings row whose taps all go through one transparent button covering the cell. Each
 * tap is routed by the row's action key to a user-setting flip, a Twitter or Tumblr link change,
 * or a delegate request. After most taps the row asks its delegate to reload it at its stored
 * index path. A Twitter log-in reloads from its completion instead. The delegate and the closures
 * hold the cell weakly, so a tap or completion that arrives after the cell is gone does nothing.
 */
#include "sdk/Views/accounts/DWSettingsCell.h"

#include <algorithm>

#include "fnd/NotificationCenter.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Managers/DWUserManager.h"
#include "ui/AlertView.h"

DWSettingsCell::DWSettingsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<DWSettingsCell> DWSettingsCell::initWithStyle(ui::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier) {
  // The button is wired here rather than in the constructor because the weak pointer needs the
  // cell already owned by a shared_ptr.
  auto cell = ui::make<DWSettingsCell>(style, reuseIdentifier);
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setBackgroundColor(gfx::Color::clearColor());
  std::weak_ptr<DWSettingsCell> weak = cell;
  // Captures the cell weakly, so the button, which the cell owns, does not keep the cell alive.
  button->addTarget(
      cell.get(),
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->tappedButton();
      },
      ui::ControlEvents::TouchUpInside);
  cell->actionButton_ = button;
  cell->addSubview(button);
  cell->bringSubviewToFront(button);
  return cell;
}

const std::shared_ptr<ui::Button>& DWSettingsCell::actionButton() { return actionButton_; }

// Creates the image view once, and re-adds it to the content view whenever it has no superview, so
// callers can use the return value directly.
std::shared_ptr<ui::ImageView> DWSettingsCell::stateImageView() {
  if (!stateImageView_) {
    stateImageView_ = ui::make<ui::ImageView>();
    stateImageView_->setBackgroundColor(gfx::Color::clearColor());
    stateImageView_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
  }
  if (!stateImageView_->superview()) contentView()->addSubview(stateImageView_);
  return stateImageView_;
}

void DWSettingsCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // Right-aligned 6 points from the content view's right edge at the image's natural size, with
  // height capped at the cell's height, then centered vertically. No image gives a zero size.
  // Example: content 320 wide and a 24x24 image give x 290.
  if (stateImageView_) {
    const auto image = stateImageView_->image();
    const gfx::Size size = image ? image->size() : gfx::Size();
    const auto content = contentView()->frame();
    stateImageView_->setFrame(gfx::Rect(content.width() - size.width - 6, 0, size.width,
                                        std::min(size.height, bounds().height())));
    stateImageView_->setCenter(gfx::Point(stateImageView_->center().x, content.height() / 2));
  }
  // Stretched over the whole cell and raised on every layout, so subviews added later never cover
  // it.
  if (actionButton_) {
    actionButton_->setFrame(bounds());
    bringSubviewToFront(actionButton_);
  }
}

void DWSettingsCell::reloadRow() {
  // Without a delegate nothing reloads.
  if (auto d = delegate()) d->reloadRowAtIndexPath(myIndexPath_);
}

// Each branch falls through to reloadRow except an unknown key and a Twitter log-in, which return
// early. Facebook, Instagram and Vine only reload when there is no delegate.
void DWSettingsCell::tappedButton() {
  auto user = DWUserManager::sharedManager();
  auto d = delegate();
  const std::string& key = actionType_;
  if (key == kDWSettingsAutoplay) {
    user->setAutoplayOn(!user->settingAutoplayIsOn());
  } else if (key == kDWSettingsContinuousPlay) {
    user->setContinuousPlayOn(!user->settingContinuousPlayIsOn());
  } else if (key == kDWSettingsShowLocation) {
    user->setShowLocationOn(!user->settingShowLocationIsOn());
  } else if (key == kDWSettingsFacebook) {
    if (d) user->facebookSessionIsOpen() ? d->facebookLogOut() : d->facebookLogIn();
  } else if (key == kDWSettingsTwitter) {
    // A log-in reloads the row itself once it has ended.
    const bool logIn = !DWTwitterCore::sharedManager()->isAuthorized();
    // logIn is read before twitterRoad runs, because that call changes the authorized state.
    twitterRoad();
    if (logIn) return;
  } else if (key == kDWSettingsTumblr) {
    tumblrRoad();
  } else if (key == kDWSettingsInstagram) {
    if (d) d->instagramLogIn();
  } else if (key == kDWSettingsVine) {
    if (d) d->vineAutorization();
  } else {
    return;
  }
  reloadRow();
}

// Log-in is asynchronous: the completion reloads the row if the cell still exists and posts the
// notification either way, whatever the result flag. Log-out takes effect at once and reloads and
// posts right away.
void DWSettingsCell::twitterRoad() {
  auto twitter = DWTwitterCore::sharedManager();
  auto& center = fnd::NotificationCenter::defaultCenter();
  if (!twitter->isAuthorized()) {
    std::weak_ptr<DWSettingsCell> weak = std::static_pointer_cast<DWSettingsCell>(shared_from_this());
    twitter->invokeAutorizationWithCompletion([weak](bool) {
      if (auto self = weak.lock()) self->reloadRow();
      fnd::NotificationCenter::defaultCenter().post(kDWTwitterAccountChangedAuthentication);
    });
    return;
  }
  twitter->removeAutorization();
  reloadRow();
  center.post(kDWTwitterAccountChangedAuthentication);
}

// An authenticated account is logged out without asking. Otherwise an alert asks first, and only
// the non-cancel button passes the request to the delegate.
void DWSettingsCell::tumblrRoad() {
  auto config = DWConfigManager::sharedManager();
  if (config->tumblrIsAuthenticated()) {
    config->tumblrLogout();
    return;
  }
  std::weak_ptr<DWSettingsCell> weak = std::static_pointer_cast<DWSettingsCell>(shared_from_this());
  ui::AlertView::make("Tumblr Login", "Do you want to log in now?", std::string("Cancel"), {"Log in"},
                      [weak](ui::AlertView& alert, long index) {
                        auto self = weak.lock();
                        if (!self || index == alert.cancelButtonIndex()) return;
                        if (auto d = self->delegate()) d->tumblrLogIn();
                      })
      ->show();
}
