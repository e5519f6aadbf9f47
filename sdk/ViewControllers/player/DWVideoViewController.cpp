// The player screen's state, creation, appearance and teardown, its
// information labels and the layout of the video band in portrait.
#include "sdk/ViewControllers/player/DWVideoViewController.h"

#include <cmath>

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "media/AudioSession.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Common/DWTimeFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "cast/CastState.h"
#include "sdk/Common/DWSDKNotifications.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// Holds the YouTube player variables kept once per process through fnd::shared. Each
// setUpWithVideo overwrites them, and youTubePlayerVars hands out a copy, so a YouTube view loaded
// later uses the values of the last screen set up.
struct PlayerVariables {
  media::YouTubePlayerVars values;
};

using dw::config;

}  // namespace

// ===== Creation ================================================================================

DWVideoViewController::DWVideoViewController() = default;

// The screen is owned by a shared_ptr before setUpWithVideo runs because its observers call
// shared_from_this. Without an owning shared_ptr, that call has no object to share and fails.
std::shared_ptr<DWVideoViewController> DWVideoViewController::initWithVideo(std::shared_ptr<DWVideo> video) {
  auto vc = std::make_shared<DWVideoViewController>();
  vc->setUpWithVideo(std::move(video));
  return vc;
}

// Leaves video_ non-null for the rest of the screen's life: a null video becomes an empty DWVideo.
// The "youtube" source type is compared after ASCII lowercasing, so "YouTube" and "YOUTUBE" also
// choose the native YouTube back end when the config allows it.
void DWVideoViewController::setUpWithVideo(std::shared_ptr<DWVideo> video) {
  auto* vc = this;
  // 2. The back end.
  vc->nativeYoutubeEnabled_ = config()->nativeYoutubeEnabled() && video && video->sourceType() &&
                              fnd::asciiLowercase(*video->sourceType()) == "youtube";
  // 3. The process-wide YouTube player variables.
  fnd::shared<PlayerVariables>()->values = {
      {"autoplay", DWUserManager::sharedManager()->settingAutoplayIsOn() ? 1 : 0},
      {"disablekb", 1},
      {"controls", 0},
      {"playsinline", 1},
      {"autohide", 1},
      {"showinfo", 0},
      {"modestbranding", 1},
      {"enablejsapi", 1},
      {"rel", 0},
  };
  // 4. Sound plays with the ring switch off.
  vc->isFirstTimeInView_ = true;
  media::AudioSession::sharedInstance()->setCategory(media::kAudioSessionCategoryPlayback);
  // 5. The video and the flags.
  vc->video_ = video ? std::move(video) : std::make_shared<DWVideo>();
  // A title that IsEmpty rejects is replaced by an empty string, so the record holds a title value
  // from here on and setTitle gets that value.
  if (IsEmpty(vc->video_->title())) vc->video_->setTitle(std::string());
  vc->setTitle(vc->video_->title().value_or(""));
  vc->shouldHideControls_ = true;
  // Only a starting mark. viewDidLoad sets it to 99, initializeTabView to 999, and the first
  // updateContentViewWithTabIndex(0) to 0.
  vc->lastSelectedTabIndex_ = 0;
  // 6. The top band.
  vc->backgroundHeight_ = fnd::Device::systemVersionNumber() >= 7.0 ? 64.0 : 44.0;
  // 7. The observers made at creation.
  vc->observePrerollEnd();
  // Both calls need self(), so they must come after the screen is owned by a shared_ptr, as
  // initWithVideo arranges. The interstitial gate's callback holds the screen weakly and does
  // nothing once the screen is gone.
  vc->observeSwitching();
  vc->observeVideoState();
}

// Observers hold the screen weakly, but their entries are still taken out here. The YouTube view's
// delegate is cleared so that a callback arriving after this point does not reach this object.
DWVideoViewController::~DWVideoViewController() {
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  cancelPrerollWaitLimit();
  if (controlHideTimer_) controlHideTimer_->invalidate();
  if (ytPlayer_) ytPlayer_->setDelegate({});
}

// Returns the process-wide values by value. The autoplay entry reflects the user setting at the
// time the latest screen was set up, not at load time.
media::YouTubePlayerVars DWVideoViewController::youTubePlayerVars() { return fnd::shared<PlayerVariables>()->values; }

// Valid only once the screen is owned by a shared_ptr; while it is being constructed, or when it
// is not shared at all, shared_from_this has nothing to share.
std::shared_ptr<DWVideoViewController> DWVideoViewController::self() {
  return std::static_pointer_cast<DWVideoViewController>(shared_from_this());
}

// Observers hold the screen weakly.
void DWVideoViewController::observe(const char* name,
                                    void (DWVideoViewController::*handler)(const fnd::Notification&),
                                    const void* object) {
  // A weak capture keeps the notification center from keeping the screen alive. A notification
  // that arrives after the screen is destroyed finds nothing to lock and calls no handler.
  std::weak_ptr<DWVideoViewController> weak = std::static_pointer_cast<DWVideoViewController>(shared_from_this());
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, name,
      [weak, handler](const fnd::Notification& n) {
        // Calls the registered member handler on the locked screen through the pointer-to-member.
        if (auto s = weak.lock()) ((*s).*handler)(n);
      },
      object);
}

// True for a YouTube-link video, and also for a native YouTube source when nativeYoutubeEnabled_
// was set by setup or by resetWithVideo.
bool DWVideoViewController::usesYouTubeBackEnd() const {
  return (video_ && video_->isFromYoutubeLink()) || nativeYoutubeEnabled_;
}

// ===== Views of the video band ===================================================================

std::shared_ptr<ui::View> DWVideoViewController::activePlayerView() {
  // Asking for the active view makes the back end's view if it does not exist yet. ytPlayer(), for
  // example, creates the YouTube view and adds it to a loaded screen view.
  return usesYouTubeBackEnd() ? std::static_pointer_cast<ui::View>(ytPlayer()) : player()->view();
}

// Made and added to the screen's view on first call, so calling it requires view() to be usable.
std::shared_ptr<ui::View> DWVideoViewController::blackBackingForPlayer() {
  if (!blackBackingForPlayer_) {
    blackBackingForPlayer_ = ui::make<ui::View>();
    blackBackingForPlayer_->setBackgroundColor(gfx::Color::blackColor());
    view()->addSubview(blackBackingForPlayer_);
  }
  return blackBackingForPlayer_;
}

// With autoplay on, there is no thumbnail: any existing one is removed and null is returned, which
// is why every caller checks the result. The frame is copied from the player's view only at
// creation, and the thumbnail starts hidden.
std::shared_ptr<ui::ImageView> DWVideoViewController::thumb() {
  if (DWUserManager::sharedManager()->settingAutoplayIsOn()) {
    if (thumb_) thumb_->removeFromSuperview();
    thumb_.reset();
    return nullptr;
  }
  if (!thumb_) {
    thumb_ = ui::make<ui::ImageView>();
    thumb_->setBackgroundColor(gfx::Color::clearColor());
    thumb_->setOpaque(false);
    thumb_->setHidden(true);
    thumb_->setContentMode(ui::ContentMode::ScaleAspectFill);
    thumb_->setClipsToBounds(true);
    thumb_->setFrame(activePlayerView()->frame());
    view()->addSubview(thumb_);
  }
  return thumb_;
}

// Flexible margins on all four sides keep the indicator where it was centred as its superview
// resizes. It is centred on the player only if the view is already loaded; pullBackCurtain centres
// it later.
std::shared_ptr<DWActivityIndicatorView> DWVideoViewController::activityIndicatorView() {
  if (!activityIndicatorView_) {
    activityIndicatorView_ = ui::make<DWActivityIndicatorView>();
    activityIndicatorView_->setAutoresizingMask(
        ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
        ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin);
    activityIndicatorView_->sizeToFit();
    if (isViewLoaded()) activityIndicatorView_->setCenter(activePlayerView()->center());
  }
  return activityIndicatorView_;
}

// Only re-centres an indicator that already exists; it never makes one.
void DWVideoViewController::pullBackCurtain() {
  if (activityIndicatorView_) activityIndicatorView_->setCenter(activePlayerView()->center());
}

// ===== Information area ==========================================================================

std::shared_ptr<ui::View> DWVideoViewController::infoContainerView() {
  // Parent of the labels, the tab strip and the pages. keyboardWillShow moves its whole frame up,
  // and keyboardWillHide puts its bottom back at the view's bottom.
  if (!infoContainerView_) {
    infoContainerView_ = ui::make<ui::View>();
    infoContainerView_->setBackgroundColor(config()->videoColorForSpecifier("background"));
    view()->addSubview(infoContainerView_);
  }
  return infoContainerView_;
}

namespace {
// The first size is used on iPad and the second on other devices. Colours come from the config's
// "text" specifier.
std::shared_ptr<ui::Label> infoLabel(double padSize, double phoneSize) {
  auto label = ui::make<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(DWIsPad() ? padSize : phoneSize));
  label->setBackgroundColor(gfx::Color::clearColor());
  label->setTextColor(DWConfigManager::sharedManager()->videoColorForSpecifier("text"));
  label->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  return label;
}
}  // namespace

std::shared_ptr<ui::Label> DWVideoViewController::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = infoLabel(24, 15);
    // Zero lines with word wrapping lets a long title take as many lines as it needs.
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    infoContainerView()->addSubview(titleLabel_);
  }
  return titleLabel_;
}

std::shared_ptr<ui::Label> DWVideoViewController::postedLabel() {
  if (!postedLabel_) {
    postedLabel_ = infoLabel(17, 12);
    infoContainerView()->addSubview(postedLabel_);
  }
  return postedLabel_;
}

std::shared_ptr<ui::Label> DWVideoViewController::viewsLabel() {
  if (!viewsLabel_) {
    viewsLabel_ = infoLabel(18, 12);
    viewsLabel_->setAdjustsFontSizeToFitWidth(true);
    // A scale factor of 10/17 lets the text shrink to fit its width: an 18-point iPad font goes
    // down to about 10.6 points, and a 12-point phone font to about 7.1.
    viewsLabel_->setMinimumScaleFactor(10.0 / 17.0);
    viewsLabel_->setTextAlignment(ui::TextAlignment::Right);
    infoContainerView()->addSubview(viewsLabel_);
  }
  return viewsLabel_;
}

// Unlike the title, posted and views labels, this one is put back into the information area on
// every call if something has taken it out.
std::shared_ptr<ui::Label> DWVideoViewController::likesLabel() {
  if (!likesLabel_) {
    likesLabel_ = infoLabel(17, 12);
    // A placeholder until fillVideoLabels or resetWithVideo sets the video's count.
    likesLabel_->setText("0 likes");
    likesLabel_->setAdjustsFontSizeToFitWidth(true);
    likesLabel_->setMinimumScaleFactor(10.0 / 17.0);
  }
  if (!likesLabel_->superview()) infoContainerView()->addSubview(likesLabel_);
  return likesLabel_;
}

// Made with an empty frame and sized elsewhere. It is added to the information area again on any
// call that finds it detached.
std::shared_ptr<DWTabView> DWVideoViewController::tabView() {
  if (!tabView_) {
    tabView_ = ui::make<DWTabView>(gfx::Rect());
    tabView_->setDelegate(std::static_pointer_cast<DWTabViewDelegate>(self()));
    tabView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    tabView_->setTabItemBackgroundColor(config()->videoColorForSpecifier("tab"));
    tabView_->setTitleColor(config()->videoColorForSpecifier("tab_text"), ui::ControlState::Normal);
  }
  if (!tabView_->superview()) infoContainerView()->addSubview(tabView_);
  return tabView_;
}

// A missing value becomes a single space instead of leaving the label empty. Present numbers go
// through DWAddCommasToNumber and are followed by " Views" or " Likes", and a date is given as
// "Posted " plus DWRelativeTimeFromDate's text.
void DWVideoViewController::fillVideoLabels() {
  titleLabel()->setText(video_->title().value_or(""));
  postedLabel()->setText(IsEmpty(video_->publishDate()) ? " "
                                                         : "Posted " + DWRelativeTimeFromDate(video_->publishDate()));
  viewsLabel()->setText(IsEmpty(video_->views()) ? " " : DWAddCommasToNumber(*video_->views()) + " Views");
  likesLabel()->setText(IsEmpty(video_->likes()) ? " " : DWAddCommasToNumber(*video_->likes()) + " Likes");
}

// ===== Lifecycle =================================================================================

void DWVideoViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  // 1.
  lastSelectedTabIndex_ = 99;
  // Saves the status bar orientation at load time as a plain number.
  lastOrientation_ = static_cast<long>(ui::Application::shared()->statusBarOrientation());
  // 2.
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
  view()->setBackgroundColor(config()->videoColorForSpecifier("background"));
  // 3. The back end's view, the black backing and the thumbnail.
  if (usesYouTubeBackEnd()) {
    // Only the back end that is in use gets its view here; resetWithVideo makes the other one when
    // a switch needs it.
    ytPlayer();
  } else {
    player();
  }
  blackBackingForPlayer();
  thumb();
  // 4. Taps on the video.
  addTapRecognizer(activePlayerView(), true);
  addTapRecognizer(blackBackingForPlayer(), false);
  // thumb_ is null when autoplay is on, because thumb() made nothing.
  if (thumb_) {
    thumb_->setUserInteractionEnabled(true);
    addTapRecognizer(thumb_, false);
  }
  // The back swipe works under the hidden bar from now on.
  if (auto nav = navigationController()) nav->interactivePopGestureRecognizer()->setDelegate({});
  // 5. The overlay and the information area.
  addControls();
  // Creates the custom back button here, before anything later in this method needs it.
  customBackButton();
  setupSearchElements();
  fillVideoLabels();
  // 7. The tabs.
  setUpTabTitles();
  // Builds the pages. contentView_ is set before descriptionView() calls back into contentView(),
  // so the two calls do not loop. This call depends on video_ being non-null, which setUpWithVideo
  // ensures.
  contentView();
  // 8.
  registerForNotifications();
  // Removes the keyboard observers before adding them, so repeated calls never register twice.
  // viewDidDisappear takes them away, and viewDidAppear adds them again after a cover.
  addKeyboardNotifications();
  // 9.
  initializeTabView();
  // 10.
  setTopControlsVisible(true);
  // Centres the indicator only if one exists by now.
  pullBackCurtain();
  // viewDidAppear lays everything out once and clears this flag; resetWithVideo sets it again.
  needToLayoutEverything_ = true;
  // 11. The cast placeholder.
  chromePlaceholedImageView_ = ui::make<ui::ImageView>(DWGetImageFromBundle("chromecast_placeholder.png"));
  chromePlaceholedImageView_->setBackgroundColor(gfx::Color::blackColor());
  chromePlaceholLabel_ = ui::make<ui::Label>();
  chromePlaceholLabel_->setTextColor(gfx::Color::whiteColor());
  chromePlaceholLabel_->setTextAlignment(ui::TextAlignment::Center);
  chromePlaceholLabel_->setNumberOfLines(0);
  chromePlaceholedImageView_->addSubview(chromePlaceholLabel_);
  // setUpCasting runs after the placeholder label is inside the image view and before that view is
  // hidden and added to the screen.
  setUpCasting();
  chromePlaceholedImageView_->setHidden(true);
  view()->addSubview(chromePlaceholedImageView_);
  // 12.
  bringSunviewsControls();
  // 13.
  updateButtonStates();
}

// The target captures the screen weakly, so a tap on a view that outlives the screen does nothing.
void DWVideoViewController::addTapRecognizer(const std::shared_ptr<ui::View>& target, bool withDelegate) {
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  std::weak_ptr<DWVideoViewController> weak = self();
  tap->addTarget(this, [weak](ui::GestureRecognizer& g) {
    if (auto s = weak.lock()) s->tapOnVideoPlayer(g);
  });
  if (withDelegate) tap->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self()));
  target->addGestureRecognizer(tap);
}

// Each call moves a view to the front, so the later a view is raised, the higher it sits; the
// search button ends up on top. Views whose superview is not the screen's own view are left where
// they are.
void DWVideoViewController::bringSunviewsControls() {
  auto v = view();
  auto raise = [&](const std::shared_ptr<ui::View>& subview) {
    if (subview && subview->superview() == v) v->bringSubviewToFront(subview);
  };
  raise(controlBackgroundBottom());
  raise(chromePlaceholedImageView_);
  raise(videoPlayButton());
  raise(controlPreviousButton());
  raise(controlNextButton());
  raise(controlBackgroundBottom());
  raise(controlFullscreen());
  raise(controlPlay());
  raise(controlScrubber());
  // Every call, including the one in each video switch, returns the scrubber to its start.
  controlScrubber()->setValue(controlScrubber()->minimumValue());
  raise(controlLabelCurrentTime());
  raise(controlLabelRemainingTime());
  raise(controlBackgroundTop());
  raise(customBackButton());
  raise(controlWatchLater());
  raise(controlShare());
  raise(controlAirPlay());
  raise(chromecastButton());
  // The search button sits in the top bar too.
  raise(controlSearchButton());
}

void DWVideoViewController::viewWillAppear(bool animated) {
  // WillAppear reaches the session before the base class's appearance work.
  send(DWPlaybackSession::Event::WillAppear);
  // Undoes the alpha of 0 that viewWillDisappear set.
  infoContainerView()->setAlpha(1);
  DWViewController::viewWillAppear(animated);
  layoutForDeviceOrientationOnAppearance();
}

void DWVideoViewController::viewDidAppear(bool animated) {
  DWViewController::viewDidAppear(animated);
  // The band is laid out before anything measures it (the pre-roll's place).
  view()->layoutIfNeeded();
  if (needToLayoutEverything_) {
    needToLayoutEverything_ = false;
    layoutEverything();
  }
  if (auto container = DWRootContentContainer()) container->setAboutToShowLogin(false);
  // Only after a cover: viewDidDisappear removed the keyboard observers, and a first appearance
  // already has them from viewDidLoad.
  if (session_.isCovered()) addKeyboardNotifications();
  // Every appearance listens for the end of a pre-roll again.
  observePrerollEnd();
  infoContainerView()->setAlpha(1);
  controlWatchLater();
  // Shown again after a cover: what played resumes, what waited starts.
  send(DWPlaybackSession::Event::Appeared);
  // Tab 1 is COMMENTS only when login is allowed. With login disabled, pageForTab maps index 1 to
  // MORE VIDEOS, so that page opens instead.
  if (showCommentsAtStart_) {
    tabView()->selectTabAtIndex(1);
    updateContentViewWithTabIndex(1);
  }
}

// Popped, dismissed, or left with the back button; any other disappearance
// is a cover (a screen or a sheet over the player).
bool DWVideoViewController::isLeaving() {
  // Once the session has left, every later disappearance also counts as leaving. The navigation
  // controller's own dismissal or removal counts as leaving too.
  if (session_.hasLeft() || isMovingFromParentViewController() || isBeingDismissed()) return true;
  auto nav = navigationController();
  return nav && (nav->isBeingDismissed() || nav->isMovingFromParentViewController());
}

void DWVideoViewController::viewWillDisappear(bool animated) {
  // Hidden during the transition and shown again by viewWillAppear and viewDidAppear.
  infoContainerView()->setAlpha(0);
  DWViewController::viewWillDisappear(animated);
  // On the way out, the root banner is shown again.
  if (config()->areBannerAdsEnabled()) letAdBannerViewHide(false);
  ui::Application::shared()->setStatusBarHidden(false);
  // Stops polling the cast position and stops the receiver's media whenever the screen disappears,
  // whether it is covered or leaving.
  castPositionPoll_.stop();
  if (auto channel = cast::CastState::current().mediaControlChannel; channel && channel->isConnected()) channel->stop();
  // Covered, what plays pauses and resumes when the screen is back; leaving,
  // it stops and its end is reported.
  send(isLeaving() ? DWPlaybackSession::Event::Left : DWPlaybackSession::Event::Covered);
}

void DWVideoViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  // Taken away without a sign of it (its navigation controller replaced).
  if (!session_.hasLeft() && !parentViewController() && !presentingViewController())
    send(DWPlaybackSession::Event::Left);
  // Keyboard observers go on every disappearance. Video notifications go only once the session has
  // left, so a covered screen keeps hearing its player.
  removeKeyboardNotifications();
  if (session_.hasLeft()) removeVideoNotifications();
  // Any interstitial still shown is told to go away as the screen disappears.
  fnd::NotificationCenter::defaultCenter().post(kDWIODismissInterstitial);
  // A pre-roll still awaited keeps its observers (it may end while the
  // screen is covered); appearing registers them again in any case.
  if (!session_.isWaitingForPreroll()) stopObservingPrerollEnd();
  castPositionPoll_.stop();
}

// The backing view behind the banner is hidden when hiding is asked for, when there is no banner,
// or when the banner is at most 1 point tall. A banner 0.5 points tall, for example, leaves the
// backing hidden even when the banner itself is shown.
void DWVideoViewController::letAdBannerViewHide(bool hide) {
  auto container = DWRootContentContainer();
  if (!container) return;
  if (auto banner = container->adView()) banner->setHidden(hide);
  if (auto back = container->backAdView()) {
    auto banner = container->adView();
    back->setHidden(hide || !banner || banner->frame().height() <= 1);
  }
}
