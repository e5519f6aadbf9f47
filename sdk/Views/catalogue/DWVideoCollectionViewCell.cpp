/*
 * Shows one video or other item as a grid tile and, on list cells, runs the like toggle. Each
 * content setter hands its record to a lazily made DWVideoThumbnailView. setVideo also registers
 * the cell once with DWVideoStateStore and builds the button and its square. A tap goes through
 * watchLaterButtonPressed to sendLike, which marks the video in flight and calls the builder
 * client. On success it writes the new state to the store, whose callback reaches
 * updateUIWatchLater. That sets the record and pulses the button.
 */
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"

#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Managers/DWVideoStateStore.h"
#include "sdk/Routing/DWContentContainer.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"

namespace {

constexpr const char* kPlainImage = "DWWatchlaterthumbnail";
constexpr const char* kLikedImage = "DWWatchlaterthumbnail_selected";
constexpr float kConfirmationSeconds = 0.75f;

using dw::config;

// The rectangle 1.2 times as large, on the same centre.
gfx::Rect enlarged(const gfx::Rect& f) {
  // Example: a 20 by 20 button at (5, 5) becomes 24 by 24 at (3, 3), so the pulse grows and
  // shrinks about the same centre.
  return {f.origin.x - 0.1 * f.size.width, f.origin.y - 0.1 * f.size.height, 1.2 * f.size.width, 1.2 * f.size.height};
}

}  // namespace

std::shared_ptr<ui::CollectionViewCell> DWVideoCollectionViewCell::dequeueShowingVideo(
    ui::CollectionView& grid, ui::IndexPath ip, const std::shared_ptr<DWVideo>& video) {
  auto cell = grid.dequeueReusableCellWithReuseIdentifier(kDWVideoCollectionViewCellIdentifier, ip);
  auto videoCell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(cell);
  // A cell of another class, or a null video, comes back unconfigured.
  if (!videoCell || !video) return cell;
  videoCell->setVideo(video);
  videoCell->setWatchLaterActivated(video->isWatchLater());
  return cell;
}

std::shared_ptr<DWVideoCollectionViewCell> DWVideoCollectionViewCell::initWithFrame(const gfx::Rect& frame) {
  return std::make_shared<DWVideoCollectionViewCell>(frame);
}

DWVideoCollectionViewCell::DWVideoCollectionViewCell(const gfx::Rect& frame) : CollectionViewCell(frame) {
  setClipsToBounds(true);
}

// Removes the store callback registered under this pointer in observeVideoState.
DWVideoCollectionViewCell::~DWVideoCollectionViewCell() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

// ---------------------------------------------------------------- content

std::shared_ptr<DWVideoThumbnailView> DWVideoCollectionViewCell::thumbnailView() {
  if (!thumbnailView_) {
    thumbnailView_ = DWVideoThumbnailView::initWithFrame(bounds());
    thumbnailView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    thumbnailView_->setIsForHomePage(isForHomePage_);
    thumbnailView_->setIsForBanner(isForBanner_);
  }
  if (!thumbnailView_->superview()) contentView()->addSubview(thumbnailView_);
  return thumbnailView_;
}

void DWVideoCollectionViewCell::setVideo(std::shared_ptr<DWVideo> video) {
  if (!video) return;
  // The record shows the likes of this session, whoever made them.
  DWVideoStateStore::sharedStore()->refresh(*video);
  // Reached only after the refresh, so handing over the same video again still picks up likes
  // changed elsewhere.
  if (video == video_) return;
  // Only the first non-null video registers; setVideo never sets video_ back to null, so the cell
  // registers at most once.
  if (!video_) observeVideoState();
  video_ = std::move(video);
  thumbnailView()->setVideo(video_);
  // Home cells get neither button nor square. With login disabled the square is still made, but
  // without a button.
  if (isForHomePage_) return;
  if (!config()->disableLogin()) watchLaterButton();
  watchLaterBackground();
}

void DWVideoCollectionViewCell::setSocialItem(std::shared_ptr<DWSocialItem> item) {
  if (!item || item == socialItem_) return;
  socialItem_ = std::move(item);
  thumbnailView()->setSocialItem(socialItem_);
}

void DWVideoCollectionViewCell::setRssItem(std::shared_ptr<DW_RSSItem> item) {
  if (!item || item == rssItem_) return;
  rssItem_ = std::move(item);
  thumbnailView()->setRssItem(rssItem_);
}

void DWVideoCollectionViewCell::setWebPage(std::shared_ptr<DWChannel> page) {
  if (!page || page == webPage_) return;
  webPage_ = std::move(page);
  thumbnailView()->setWebPage(webPage_);
}

void DWVideoCollectionViewCell::setEmptyItemForChannel(const std::shared_ptr<DWChannel>& channel) {
  thumbnailView()->setEmptyItemForChannel(channel);
}

// ---------------------------------------------------------------- like button

std::shared_ptr<ui::Button> DWVideoCollectionViewCell::watchLaterButton() {
  if (!watchLaterButton_) {
    // Nothing is cached while watch later is off, so every call checks the configuration again.
    if (!config()->watchLaterEnabled()) return nullptr;
    watchLaterButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    watchLaterButton_->setImage(DWGetImageFromBundle(kPlainImage), ui::ControlState::Normal);
    // The side is fixed when the button is made, from the cell's width at that time: 20 below 160
    // points, otherwise 32.
    const double side = bounds().size.width < 160 ? 20 : 32;
    watchLaterButton_->setFrame({5, 5, side, side});
    std::weak_ptr<View> weak = weak_from_this();
    watchLaterButton_->addTarget(
        this,
        [weak](ui::Control& sender) {
          if (auto self = std::static_pointer_cast<DWVideoCollectionViewCell>(weak.lock()))
            self->watchLaterButtonPressed(&sender);
        },
        ui::ControlEvents::TouchUpInside);
  }
  if (!watchLaterButton_->superview()) addSubview(watchLaterButton_);
  // Raised on every access so it stays above the tile and above a square added after it.
  bringSubviewToFront(watchLaterButton_);
  return watchLaterButton_;
}

void DWVideoCollectionViewCell::placeWatchLaterBackground() {
  const gfx::Size b = watchLaterButton_ ? watchLaterButton_->frame().size : gfx::Size{};
  const double W = bounds().size.width, H = bounds().size.height;
  // A square 1.25 times the button, 4 points in from the right and 3.5 up from the bottom; with no
  // button it is 0 by 0. Example: a 200 by 150 cell with a 32-point button gives a 40 by 40 square
  // at (156, 106.5), and the button is centred on it.
  gfx::Rect square{W - 1.25 * b.width - 4, H - 1.25 * b.height - 3.5, 1.25 * b.width, 1.25 * b.height};
  if (DWIsPad()) square.origin.y -= 10;
  watchLaterBackground_->setFrame(square);
  if (watchLaterButton_) watchLaterButton_->setCenter({square.midX(), square.midY()});
}

std::shared_ptr<ui::View> DWVideoCollectionViewCell::watchLaterBackground() {
  if (!watchLaterBackground_) {
    watchLaterBackground_ = ui::make<ui::View>();
    // Placed before it is added, from the button's current size, so the button must exist first
    // for the square to fit it; setVideo keeps that order.
    placeWatchLaterBackground();
    watchLaterBackground_->setBackgroundColor(watchLaterBackgroundColor());
    watchLaterBackground_->setAlpha(watchLaterOpacity());
    addSubview(watchLaterBackground_);
    if (watchLaterButton_) bringSubviewToFront(watchLaterButton_);
  }
  if (!watchLaterBackground_->superview()) addSubview(watchLaterBackground_);
  return watchLaterBackground_;
}

gfx::Color DWVideoCollectionViewCell::watchLaterBackgroundColor() const {
  return config()->videoListColorForSpecifier("background");
}

double DWVideoCollectionViewCell::watchLaterOpacity() const {
  const long long opacity = config()->videoListOpacity();
  // A configured value of 1 or more is used as the alpha as it stands; 0 or less gives 0.8.
  return opacity >= 1 ? static_cast<double>(opacity) : 0.8;
}

void DWVideoCollectionViewCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  // The square follows the cell's size; a cell that never made it (home
  // cells) does not get one here.
  if (watchLaterBackground_) placeWatchLaterBackground();
}

void DWVideoCollectionViewCell::setWatchLaterActivated(bool activated) {
  if (!config()->watchLaterEnabled()) return;
  // Makes and attaches the button if needed, so this can add one to a cell that setVideo left
  // without it.
  auto button = watchLaterButton();
  if (!button) return;
  button->setImage(DWGetImageFromBundle(activated ? kLikedImage : kPlainImage), ui::ControlState::Normal);
  const gfx::Rect f = button->frame();
  if (activated) {
    // A copy 1.2 times as large shrinks onto the button and fades out.
    auto copy = ui::make<ui::ImageView>(button->currentImage());
    copy->setFrame(enlarged(f));
    addSubview(copy);
    ui::View::animate(
        kPulseDuration,
        [copy, f] {
          copy->setFrame(f);
          copy->setAlpha(0);
        },
        [copy](bool) { copy->removeFromSuperview(); });
  } else {
    // Turning the like off pops the button itself to the enlarged frame and animates it back to f.
    button->setFrame(enlarged(f));
    ui::View::animate(kPulseDuration, [button, f] { button->setFrame(f); });
  }
}

// ---------------------------------------------------------------- liking

void DWVideoCollectionViewCell::watchLaterButtonPressed(const void*) {
  if (!video_) return;
  // No video does nothing. A signed-out user is offered login before anything is sent. A second
  // tap on the video whose request is still running is ignored.
  if (!DWUserManager::sharedManager()->isUserLoggedIn()) return promptLogin();
  if (likeInFlight_ == video_) return;  // the reply to the earlier tap decides
  if (video_->isWatchLater())
    removeWatchLater();
  else
    addWatchLater();
}

void DWVideoCollectionViewCell::addWatchLater() { sendLike(true); }

void DWVideoCollectionViewCell::removeWatchLater() { sendLike(false); }

void DWVideoCollectionViewCell::sendLike(bool add) {
  // A copy of video_, so the reply acts on the tapped video even if the cell shows another by
  // then.
  auto video = video_;
  if (!video) return;
  auto client = DWBuilderClient::sharedClient();
  if (!client) return;
  likeInFlight_ = video;
  std::weak_ptr<View> weak = weak_from_this();
  // Run on both outcomes. It clears the in-flight mark only if that mark still names this video,
  // since a tap on a newer video may have replaced it.
  auto finished = [weak, video] {
    auto self = std::static_pointer_cast<DWVideoCollectionViewCell>(weak.lock());
    if (self && self->likeInFlight_ == video) self->likeInFlight_.reset();
    return self && self->video_ == video ? self : nullptr;
  };
  auto success = [finished, video, add](const nlohmann::json&) {
    finished();
    // Every cell and screen showing the video follows the store, this cell
    // among them while it still shows it.
    DWVideoStateStore::sharedStore()->setWatchLater(*video, add);
    DWShowWatchLaterConfirmation(add);
  };
  // A failure changes nothing and says nothing, as the player's like (a
  // connection failure still shows its alert).
  auto failure = [finished](const fnd::Error&) { finished(); };
  const std::string id = video->videoID().value_or("");
  auto alerting = DWAlertingConnectionFailures(failure);
  auto operation = add ? client->addWatchLaterContentWithID(id, "VIDEO", "VIDEO", success, alerting)
                       : client->removeWatchLaterContentWithID(id, "VIDEO", "VIDEO", success, alerting);
  // Refused at once (offline): the failure has run already.
  if (!operation && likeInFlight_ == video) likeInFlight_.reset();
}

void DWVideoCollectionViewCell::observeVideoState() {
  std::weak_ptr<View> weak = weak_from_this();
  DWVideoStateStore::observe(this, [weak](const std::string& videoID, bool isWatchLater) {
    auto self = std::static_pointer_cast<DWVideoCollectionViewCell>(weak.lock());
    // Matched by ID, not by pointer, so a change made through another record of the same video
    // also updates this cell.
    if (self && self->video_ && self->video_->videoID() == videoID) self->updateUIWatchLater(isWatchLater);
  });
}

void DWVideoCollectionViewCell::updateUIWatchLater(bool activated) {
  if (!video_) return;
  // The record changes first, so the next tap sees the new state when it chooses between add and
  // remove.
  video_->setIsWatchLater(activated);
  setWatchLaterActivated(activated);
}

void DWShowWatchLaterConfirmation(bool added) {
  auto alert = added ? ui::AlertView::make("Added", "Added video to likes list")
                     : ui::AlertView::make("Removed", "Removed video from likes list");
  alert->show();
  showAlertAndDismiss(alert, kConfirmationSeconds);
}

void DWVideoCollectionViewCell::promptLogin() {
  DWShowLoginRequiredAlert("You need to be logged in to use the Favs feature. Do you want to log in?",
                           DWShowLoginScreenReturningHere);
}
