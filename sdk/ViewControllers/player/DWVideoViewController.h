#pragma once
// The player screen: one video, played in the platform movie player or, for
// a feed post's YouTube link and (when the configuration says so) any YouTube
// video, in the YouTube player view; its loading spinner, thumbnail and big
// play button while playback waits, its own control overlay, the information
// area under the video, and the menu container's hooks.
//
// The file is split by topic: the screen's state, creation and lifecycle
// (DWVideoViewController.cpp), the playback flow from stream-address
// resolution to the end report (+Playback), the YouTube back end (+YouTube),
// the control overlay (+Controls), the information area's tabs and pages
// (+Tabs), switching videos (+Switching), casting to a receiver (+Cast) and
// sharing and liking (+Sharing).
//
// The rules of playback live in DWPlaybackSession; this screen is its
// adapter: it turns its appearances, its back end's reports and the user's
// taps into the session's events and carries out the commands that come
// back (resolve, play, pause, lock the controls, report the end, ...).
//
// Openers make it with initWithVideo, set `channel`, `videoFrom`,
// `shouldBackToHome`, `showCommentsAtStart` and `needToForceRotate`, and push
// or present it.
//
// Notifications posted: "DWNotificationDisableMenu" / "DWNotificationEnableMenu"
// (the side menu's drag), "ShowDWIOPrerollAd" (userInfo "rect": the
// rectangle in the platform's text form, gfx::stringFromRect), "com.rodidiv.dwiossdk.dismisspreroll" (the
// screen no longer waits for its pre-roll), "com.rodidiv.dwiossdk.dismissinterstitial",
// "HomeViewNeedsToBeRotated".
//
// A pre-roll that the ad layer never answers ends kPrerollStartTimeLimit
// seconds after it was asked for (kPrerollPlayTimeLimit once the ad layer
// reports that it started); a video that fails again after the one fallback
// to extraction, or whose extraction fails, shows the failure text over its
// band.
//
// Switching (+Switching): a MORE VIDEOS choice goes through the interstitial
// gate (DWInterstitialGate) with the screen taking no touches while it
// waits. A choice is shown once: an interstitial that ends later (another
// screen's) does not show it again. Next and previous with an empty list
// change nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cast/DeviceScanner.h"
#include "cast/MediaControlChannel.h"
#include "fnd/Data.h"
#include "fnd/Error.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "media/MoviePlayerController.h"
#include "media/VolumeView.h"
#include "media/YouTubePlayerView.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/Managers/DWVideoSearch.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/ViewControllers/DWInterstitialGate.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/player/DWPlaybackSession.h"
#include "sdk/ViewControllers/player/DWPositionPoll.h"
#include "sdk/ViewControllers/player/DWMoreVideosCollectionViewController.h"
#include "sdk/ViewControllers/player/DWVideoCommentsViewController.h"
#include "sdk/Views/DWTabView.h"
#include "sdk/Views/catalogue/DWActivityIndicatorView.h"
#include "ui/BarPositioning.h"
#include "ui/ActivityViewController.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PopoverController.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

inline constexpr const char* kDWNotificationDisableMenu = "DWNotificationDisableMenu";
inline constexpr const char* kDWNotificationEnableMenu = "DWNotificationEnableMenu";
inline constexpr const char* kDWHomeViewNeedsToBeRotated = "HomeViewNeedsToBeRotated";
inline constexpr const char* kDWIOPrerollCompleteNotification = "com.rodidiv.dwiossdk.prerollcomplete";
inline constexpr const char* kDWIOPrerollStartedNotification = "com.rodidiv.dwiossdk.prerollstarted";

// User default set when the user asked never to be prompted for a rating.
inline constexpr const char* kDWNeverRateThisAppKey = "neverRateThisApp";

class DWVideoViewController : public DWViewController,
                              public DWTabViewDelegate,
                              public ui::GestureRecognizerDelegate,
                              public media::YouTubePlayerViewDelegate,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegateFlowLayout,
                              public ui::TextFieldDelegate,
                              public DWVideoCommentsViewControllerDelegate,
                              public ui::BarPositioningDelegate,
                              public cast::DeviceScannerListener,
                              public cast::MediaControlChannelDelegate {
  friend class DWVideoViewControllerTestPeer;
public:
  static constexpr long kInfoTab = 0;
  static constexpr long kCommentsTab = 1;
  // The pre-roll wait: how long the ad layer may take to start an ad, and
  // how long an ad it has started may run, before the video goes on.
  static constexpr double kPrerollStartTimeLimit = 12.0;
  static constexpr double kPrerollPlayTimeLimit = 120.0;
  // The platform pre-roll: one that ends sooner showed no ad.
  static constexpr double kPlatformPrerollMinimum = 0.5;
  // Continuous play: the next video this long after the end.
  static constexpr double kContinuousPlayDelay = 0.5;
  // The information area fades in this long after a switch.
  static constexpr double kResetFadeDuration = 1.0;
  // Controls hide this long after they show; the time labels tick this often.
  static constexpr double kControlHideDelay = 6.0;
  static constexpr double kTimeLabelInterval = 1.0;
  static constexpr double kCastPositionInterval = 1.0;
  // The rectangle of the pre-roll when nothing better is known.
  static constexpr double kDefaultAspectRatio = 1.77;
  // Shown over the video band when it cannot be played.
  static constexpr const char* kPlaybackFailedText = "This video cannot be played right now.";

  // ---- creation and the opener's settings

  // A new screen for the video (the process-wide YouTube player variables
  // are rebuilt for it).
  static std::shared_ptr<DWVideoViewController> initWithVideo(std::shared_ptr<DWVideo> video);
  DWVideoViewController();
  ~DWVideoViewController() override;

  const std::shared_ptr<DWVideo>& video() const { return video_; }
  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  void setChannel(std::shared_ptr<DWChannel> channel) { channel_ = std::move(channel); }
  // 0 a channel list, 1 the home page's recent list, 2 its featured carousel.
  std::int32_t videoFrom() const { return videoFrom_; }
  void setVideoFrom(std::int32_t from) { videoFrom_ = from; }
  // Without a channel the screen dismisses itself when playback ends or fails.
  bool shouldBackToHome() const { return shouldBackToHome_; }
  void setShouldBackToHome(bool value) { shouldBackToHome_ = value; }
  // Tab 1 is selected each time the screen appears.
  bool showCommentsAtStart() const { return showCommentsAtStart_; }
  void setShowCommentsAtStart(bool value) { showCommentsAtStart_ = value; }
  // The view is turned by a transform until the device orientation changes.
  bool needToForceRotate() const { return needToForceRotate_; }
  void setNeedToForceRotate(bool value) { needToForceRotate_ = value; }

  // The process-wide YouTube player variables (rebuilt by every initWithVideo).
  static media::YouTubePlayerVars youTubePlayerVars();

  // ---- state

  // The pre-roll is awaited: the play control, the controls, the comments
  // screen and the cast poll stay passive.
  bool isWaitingForPrerollToComplete() const override { return session_.isWaitingForPreroll(); }
  // The playback flags, read from the playback session that keeps them (it
  // alone changes them, by its rules, so they have no setters): the user
  // left with the back button; the screen is covered or leaving; the next
  // start plays even with autoplay off; a pre-roll shows over the player; a
  // switch to another video is under way; the application comes back from
  // the background and is not active yet.
  bool isDone() const { return session_.hasLeft(); }
  bool needToStop() const { return session_.isCovered() || session_.hasLeft(); }
  bool needToPlay() const { return session_.startAsked(); }
  bool isPreloadDisplayed() const { return session_.isWaitingForPreroll(); }
  bool didNavigateToNextOrPrevVideo() const { return session_.isSwitching(); }
  bool isApplicationWillEnterForeground() const { return session_.isComingToForeground(); }
  // The backend is asked for the address with pre-roll ads on, or the
  // pre-roll after its answer is awaited; unlocked when the screen is about
  // to appear. The back, like and share buttons stay off meanwhile, and
  // through every pre-roll, whatever shows the overlay's top controls.
  bool backButtonIsLocked() const { return session_.backButtonLocked(); }
  // The last play or pause came from the play button (until the back end
  // next reports playing or paused).
  bool playButtonWasTapped() const { return playButtonWasTapped_; }
  bool nativeYoutubeEnabled() const { return nativeYoutubeEnabled_; }
  // Sharing paused the video.
  bool pauseFromShare() const { return pauseFromShare_; }
  void setPauseFromShare(bool value) { pauseFromShare_ = value; }
  bool isFirstTimeInView() const { return isFirstTimeInView_; }
  void setIsFirstTimeInView(bool value) { isFirstTimeInView_ = value; }
  bool shouldHideControls() const { return shouldHideControls_; }
  void setShouldHideControls(bool value) { shouldHideControls_ = value; }
  // The user drags the scrubber.
  bool isScrubberBusy() const { return isScrubberBusy_; }
  // The next layout pass lays out every view.
  bool needToLayoutEverything() const { return needToLayoutEverything_; }
  void setNeedToLayoutEverything(bool value) { needToLayoutEverything_ = value; }
  // The full-screen layout is on (also on a phone in landscape).
  bool isIPadFullscreen() const { return isIPadFullscreen_; }
  bool isSearchActive() const { return isSearchActive_; }
  void setIsSearchActive(bool value) { isSearchActive_ = value; }
  // The video plays in the YouTube player view.
  bool usesYouTubeBackEnd() const;

  // The stream address the backend gave for a video the YouTube back end
  // plays (casting sends it).
  const std::optional<std::string>& youtubeURL() const { return youtubeURL_; }
  const std::optional<fnd::Data>& videoHTMLData() const { return videoHTMLData_; }
  // The play identifier analytics returned for the play start ("" for none).
  const std::string& videoPlayID() const { return videoPlayID_; }
  // The controls' hide timer, the time labels' clock and the cast position
  // clock, each while it runs.
  const std::shared_ptr<fnd::Timer>& controlHideTimer() const { return controlHideTimer_; }
  std::shared_ptr<fnd::Timer> controlTimeLabelUpdateTimer() const { return timeLabelPoll_.timer(); }
  std::shared_ptr<fnd::Timer> chromecastTimer() const { return castPositionPoll_.timer(); }
  // The receiver application launched on a connected device (the build's
  // chromecastID, else the cast SDK's default media receiver) and its status
  // as last reported.
  const std::string& kReceiverAppID() const { return kReceiverAppID_; }
  const std::optional<cast::ApplicationMetadata>& applicationMetadata() const { return applicationMetadata_; }
  // A MORE VIDEOS choice held while its interstitial plays.
  const std::shared_ptr<DWVideo>& selectedVideo() const { return selectedVideo_; }
  // The text field that began editing last (null once the keyboard hid).
  const std::shared_ptr<ui::TextField>& activeInput() const { return activeInput_; }
  double backgroundHeight() const { return backgroundHeight_; }
  long lastOrientation() const { return lastOrientation_; }
  long selectedTabIndex() const { return selectedTabIndex_; }
  // The tab last laid out (99, then 999 while the screen loads).
  long lastSelectedTabIndex() const { return lastSelectedTabIndex_; }
  void setSelectedTabIndex(long index) { selectedTabIndex_ = index; }
  std::vector<std::shared_ptr<DWVideo>>& searchVideos() { return searchVideos_; }

  // ---- back ends (made on first use)

  std::shared_ptr<media::MoviePlayerController> player();
  std::shared_ptr<media::YouTubePlayerView> ytPlayer();
  // The back end's view (the YouTube view or the movie player's).
  std::shared_ptr<ui::View> activePlayerView();
  // Only while the platform's own pre-roll plays.
  const std::shared_ptr<media::MoviePlayerViewController>& iAdPrerollController() const {
    return iAdPrerollController_;
  }

  // ---- views (made on first use)

  std::shared_ptr<ui::View> blackBackingForPlayer();
  // Only while the autoplay setting is off; asking while it is on drops it.
  std::shared_ptr<ui::ImageView> thumb();
  std::shared_ptr<DWActivityIndicatorView> activityIndicatorView();
  std::shared_ptr<ui::View> infoContainerView();
  std::shared_ptr<ui::Label> titleLabel();
  std::shared_ptr<ui::Label> postedLabel();
  std::shared_ptr<ui::Label> viewsLabel();
  std::shared_ptr<ui::Label> likesLabel();
  std::shared_ptr<DWTabView> tabView();
  // Holds the pages of the tabs side by side.
  std::shared_ptr<ui::View> contentView();
  // The description page (the video's description without its HTML tags).
  std::shared_ptr<ui::TextView> descriptionView();
  // The COMMENTS page's screen, made on first use; none where login is off.
  std::shared_ptr<DWVideoCommentsViewController> commentController();
  // The cast placeholder: the picture and the "Casting to ..." line.
  const std::shared_ptr<ui::ImageView>& chromePlaceholedImageView() const { return chromePlaceholedImageView_; }
  const std::shared_ptr<ui::Label>& chromePlaceholLabel() const { return chromePlaceholLabel_; }
  // The share sheet last opened, and the popover holding it on a pad.
  const std::shared_ptr<ui::ActivityViewController>& activityView() const { return activityView_; }
  const std::shared_ptr<ui::PopoverController>& popup() const { return popup_; }

  // DWVideoCommentsViewControllerDelegate: tab 1 is titled from the list;
  // a signed-out user is asked to log in (not while the screen is locked).
  void commentsViewController(DWVideoCommentsViewController& screen,
                              const std::vector<std::shared_ptr<DWComment>>& comments) override;
  void loginToAddComment() override;
  void loginToDeleteComment() override;
  // The "Login Required" question for an action (0 posting a comment, 1 a
  // like, 2 deleting a comment); "Log in" keeps the video from starting and
  // shows the login screen, which routes back to this video afterwards.
  void promptLoginForAction(long action);
  static std::string loginMessageForAction(long action);

  // ---- sharing and liking (+Sharing)

  // The analytics share name for an activity that completed: "EMAIL",
  // "TWITTER" (the application's own Twitter entry), "FACEBOOK", else none.
  static std::optional<std::string> shareNameForActivityType(const std::string& activityType);
  // "twitterEngineControllerDidCancel": the sheet goes, a video the share
  // paused plays again.
  void receiveTwitterDidCancelNotification(const fnd::Notification& notification);
  // The backend's likes list; a second tap while a request for this video
  // runs sends nothing (its reply decides).
  void addWatchLater(ui::Control* sender);
  void removeWatchLater(ui::Control* sender);
  bool isLikeInFlight() const { return likeInFlight_ && likeInFlight_ == video_; }

  // ---- lifecycle

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  bool shouldAutorotate() override { return true; }
  // 26 (portrait and both landscapes); portrait alone while a forced turn
  // is pending, so that the interface stays upright under the turned view.
  unsigned supportedInterfaceOrientations() override;
  bool shouldRotateToPortrait() override { return false; }
  ui::BarPosition positionForBar(const ui::View&) override { return ui::BarPosition::TopAttached; }

  // Shows or hides the menu container's banner and its black backing (the
  // backing only when the banner is more than 1 point high).
  void letAdBannerViewHide(bool hide);
  // Centres the spinner on the back end's view.
  void pullBackCurtain();
  // Titles the tab strip: no COMMENTS tab where login is off.
  void setUpTabTitles();
  // Selects the first tab and lays it out.
  void initializeTabView();
  // Raises the overlay above the video in its fixed order.
  void bringSunviewsControls();

  // ---- the playback flow

  // The screen is about to play: the first time, resolution starts.
  void prepareToPlay();
  // The stream address is known: one play for the rating prompt, then the
  // pre-roll when one is due, else the video under the autoplay rule.
  void tryToPlay();
  // The end of the pre-roll wait (nothing unless a pre-roll is awaited); the
  // observers of the ad layer's completion and of a failed pre-roll.
  void prerollComplete();
  void prerollCompleted(const fnd::Notification& notification);
  void prerollCompletedFailed(const fnd::Notification& notification);
  // The back-end operations. Play and pause are the user's (the play
  // control, the side menu opening, a sheet): a video the user paused is
  // not resumed by the screen. Stop acts on the back end alone (stopAll too).
  void playerPlay();
  void playerPause();
  void playerStop();
  void stopAll();
  void tappedPlayButton(ui::Control* sender);
  void showPlayerLoading(bool show);
  // The movie player's and the application's reports (movie player only).
  void registerForNotifications();
  void removeVideoNotifications();
  void playerLoadStateDidChange(const fnd::Notification& notification);
  void playbackStateChange(const fnd::Notification& notification);
  void playbackDidFinish(const fnd::Notification& notification);
  void applicationBecameActive(const fnd::Notification& notification);
  void applicationWillEnterForeground(const fnd::Notification& notification);
  // The video plays (here, or on a cast receiver).
  void movieStartedPlaying();
  // The pre-roll's rectangle in the key window's first subview.
  gfx::Rect prerollRect();
  // A cast receiver is connected (the device manager reports it; +Cast).
  bool isConnected() const;
  // The facade's media control channel to a receiver is connected (+Cast).
  static bool castReceiverPlays();

  // ---- switching videos and the other Parts' hooks

  // Shows another video on this screen.
  void resetWithVideo(std::shared_ptr<DWVideo> video);
  // Next and previous in the more-videos list (wrapping round; from a video
  // outside it both go to its last video); continuous play calls next.
  virtual void goToNextVideo(ui::Control* sender);
  virtual void goToPrevVideo(ui::Control* sender);
  // "DWMoreVideosSelected": the choice of userInfo "videoId" in the list.
  void selectedVideoWithInfo(const fnd::Notification& notification);
  // Asks the ad layer for an interstitial when one is due.
  void askToShowInterstitialAds();
  // The interstitial ended (or never started): the held choice is shown.
  void reEnableView(const fnd::Notification& notification);
  // The first tab, the information area fading in.
  void resetToDescription();
  // The MORE VIDEOS list; made on first use when the screen has a channel or
  // was opened from the home page, null otherwise.
  std::shared_ptr<DWMoreVideosCollectionViewController> moreVideosViewController();
  // Places the pages for that tab at once (the page in view at x 0, the
  // others beside it, transparent); the index is kept in lastSelectedTabIndex.
  void updateContentViewWithTabIndex(long index);
  // The page a tab shows (index 1 is MORE VIDEOS where login is off).
  enum class InfoPage { Description, Comments, MoreVideos };
  static InfoPage pageForTab(long index);
  // Where the pages lie for a tab in a content view W wide, and their alphas.
  struct PagePlacement {
    double descriptionX, commentsX, moreVideosX;
    double descriptionAlpha, commentsAlpha, moreVideosAlpha;
  };
  static PagePlacement pagePlacementForTab(long index, double W);
  // Shows the like as set or not (`button` is not read): a like of the shown
  // video made anywhere reaches it through the video state store.
  void setWatchLaterActivated(bool activated, const std::shared_ptr<ui::Button>& button);
  void tappedWatchLaterButton(ui::Control* sender);
  void tappedShareButton(ui::Control* sender);

  // ---- casting (+Cast)

  // The cast control's action: the device sheet, or the connected-device sheet.
  void chooseDevice(ui::Control* sender);
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;
  // Sends the shown video to the connected receiver (or only seeks when the
  // receiver already has it).
  virtual void castVideo();
  // The cast control's look: hidden without devices, else blue while
  // connected and gray while not.
  void updateButtonStates();
  // The 1 s position poll.
  void setChromecastPosition(fnd::Timer* timer);
  // The cast state is cleared (and the receiver's media told to stop).
  void deviceDisconnected();
  // What a video's media is on a receiver; the local position (0 for none).
  cast::MediaInformation castMediaInformation();
  double localPlaybackPosition();
  // The sheet tags: the device list, the connected device.
  static constexpr long kDeviceSheetTag = 1;
  static constexpr long kConnectedDeviceSheetTag = 2;
  // The poll: a title shown this long before the end ends the video there.
  static constexpr double kCastEndMargin = 1.0;
  // A new video loads on the receiver this long after its media was stopped.
  static constexpr double kCastLoadDelay = 1.0;

  // Cast SDK callbacks.
  void deviceDidComeOnline(const std::shared_ptr<cast::Device>& device) override;
  void deviceDidGoOffline(const std::shared_ptr<cast::Device>& device) override;
  void deviceManagerDidConnect(cast::DeviceManager& manager) override;
  void deviceManagerDidFailToConnectWithError(cast::DeviceManager& manager, const fnd::Error& error) override;
  void deviceManagerDidConnectToCastApplication(cast::DeviceManager& manager, const std::string& sessionID) override;
  void deviceManagerDidFailToConnectToApplicationWithError(cast::DeviceManager& manager,
                                                           const fnd::Error& error) override;
  void deviceManagerDidReceiveStatusForApplication(cast::DeviceManager& manager,
                                                   const cast::ApplicationMetadata& metadata) override;
  void deviceManagerDidDisconnectWithError(cast::DeviceManager& manager, const fnd::Error& error) override;
  void deviceManagerDidDisconnectFromApplicationWithError(cast::DeviceManager& manager,
                                                          const fnd::Error& error) override;
  void mediaControlChannelDidCompleteLoad(cast::MediaControlChannel& channel, long requestID) override;
  void mediaControlChannelDidFailToLoad(cast::MediaControlChannel& channel, const fnd::Error& error) override;
  void mediaControlChannelDidUpdateStatus(cast::MediaControlChannel& channel) override;

  // ---- the YouTube back end

  void playerViewDidBecomeReady(media::YouTubePlayerView& view) override;
  void playerViewDidChangeToState(media::YouTubePlayerView& view, media::YouTubePlayerState state) override;
  // An error of the view takes the movie player's failure path.
  void playerViewReceivedError(media::YouTubePlayerView& view, media::YouTubePlayerError error) override;

  // ---- the control overlay

  void addControls();
  std::shared_ptr<ui::Button> customBackButton();
  std::shared_ptr<ui::Button> controlWatchLater();
  std::shared_ptr<ui::Button> controlShare();
  std::shared_ptr<ui::Button> controlSearchButton();
  std::shared_ptr<media::VolumeView> controlAirPlay();
  std::shared_ptr<ui::Button> chromecastButton();
  std::shared_ptr<ui::View> controlBackgroundTop();
  std::shared_ptr<ui::View> controlBackgroundBottom();
  std::shared_ptr<ui::Button> controlPlay();
  std::shared_ptr<ui::Label> controlLabelCurrentTime();
  std::shared_ptr<ui::Slider> controlScrubber();
  std::shared_ptr<ui::Label> controlLabelRemainingTime();
  std::shared_ptr<ui::Button> controlFullscreen();
  std::shared_ptr<ui::Button> controlPreviousButton();
  std::shared_ptr<ui::Button> controlNextButton();
  // Null while the autoplay setting is on.
  std::shared_ptr<ui::Button> videoPlayButton();
  void resetControlHideTimer();
  void hideControls(fnd::Timer* timer);
  void setTopControlsVisible(bool visible);
  void setControlsVisible(bool visible);
  void setControlsInvisible();
  void startTimeLabelUpdateTimer();
  void stopTimeLabelUpdateTimer();
  void updateControlLabelTime(fnd::Timer* timer);
  // "m:ss" or "h:mm:ss"; 0:00 for anything that is not a number above 0.
  static std::string getTimeStringFromSeconds(double seconds);
  // The scrubber's place for a time in a length: 0 unless both are numbers
  // and the length is above 0.
  static double scrubberFraction(double current, double duration);
  void scrubberBeganScrubbing(ui::Control* sender);
  void scrubberValueChanged(ui::Control* sender);
  void scrubberDoneScrubbing(ui::Control* sender);
  void customBackButtonTapped(ui::Control* sender);
  void tappedFullscreenButton(ui::Control* sender);
  void enterFullscreenIPad();
  void exitFullscreenIPad();
  void tapOnVideoPlayer(ui::GestureRecognizer& recognizer);
  // The back end's length and time as the overlay reads them.
  double playbackDuration();
  double playbackCurrentTime();

  // ---- layout, full screen and rotation

  // The video band's four layouts.
  enum class BandLayout { Portrait, PortraitFullscreen, PadLandscape, LandscapeFullscreen };
  // In the menu's content, the full-screen layouts cover the menu's tab bar
  // (the whole window); the others end above it.
  void coverTabBarInFullScreen(BandLayout band);
  static BandLayout bandLayoutFor(bool pad, ui::InterfaceOrientation statusBar, bool fullscreen);
  // In full screen the video is this much taller than the view.
  static constexpr double kFullscreenOverhang = 5;
  // A pad held sideways shows the video at this share of the width.
  static constexpr double kPadInsetVideoWidth = 0.7;

  // The video band, then finishLayout.
  void layoutEverything();
  // The controls, the information area, the YouTube view's size.
  void finishLayout();
  void positionControls();
  void positionVideoInfo();
  // The information area and the bottom controls vanish at once.
  void hideStuff();
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
  // The first device turn after an appearance on a phone ends a forced turn.
  void orientationChanged(const fnd::Notification& notification);

  // ---- the in-player search

  // Makes the bar with its field and cancel button and the results grid.
  void setupSearchElements();
  // Opens the overlay when it is closed, closes it otherwise.
  void tappedSearchButton(ui::Control* sender);
  void showSearchView();
  // Places the open overlay (again after each layout pass while it shows).
  void positionSearchView();
  void hideSearchView();
  // Sends the field's text as typed.
  void loadSearchVideos();
  // The "Error" alert with the error's description.
  void showError(const fnd::Error& error) override;
  // A result's size in a player view W wide.
  static gfx::Size searchResultSize(double W, bool pad, bool landscape);
  bool isSearchResultsShowing() const;
  const std::shared_ptr<ui::View>& searchFieldContainerView() const { return searchFieldContainerView_; }
  const std::shared_ptr<ui::TextField>& searchTextField() const { return searchTextField_; }
  const std::shared_ptr<ui::Button>& searchCancelButton() const { return searchCancelButton_; }
  const std::shared_ptr<ui::CollectionView>& searchTableView() const { return searchTableView_; }
  // The search field sends its query; any other field only ends its editing.
  bool textFieldShouldReturn(ui::TextField& field) override;
  long collectionViewNumberOfItemsInSection(ui::CollectionView& cv, long section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& cv,
                                                                              ui::IndexPath ip) override;
  std::optional<gfx::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& cv,
                                                                      ui::CollectionViewLayout& layout,
                                                                      ui::IndexPath ip) override;
  // A picked result: the overlay closes and the player switches to it.
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& cv, ui::IndexPath ip) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

  // ---- the keyboard

  // The field's bottom this far above the keyboard at least.
  static constexpr double kKeyboardClearance = 17;
  void addKeyboardNotifications();
  void removeKeyboardNotifications();
  void responderDidBecomeActive(const fnd::Notification& notification);
  void keyboardWillShow(const fnd::Notification& notification);
  void keyboardWillHide(const fnd::Notification& notification);
  // How far the keyboard covers the field, plus the clearance (both in the
  // screen's view).
  static double keyboardOverlap(const gfx::Rect& field, const gfx::Rect& keyboard);

  // The recognisers of taps on the video take every touch, alongside others.
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) override { return true; }
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
    return true;
  }

  // DWTabViewDelegate
  void tabView(DWTabView& tabView, std::int32_t index, const std::optional<std::string>& title) override;

protected:
  // What initWithVideo does to a screen made with std::make_shared (for
  // screens derived from this one).
  void setUpWithVideo(std::shared_ptr<DWVideo> video);

private:
  std::shared_ptr<DWVideoViewController> self();
  void observe(const char* name, void (DWVideoViewController::*handler)(const fnd::Notification&),
               const void* object = nullptr);
  // The playback flow: an event with what the screen knows now, and the
  // commands that come back carried out in order.
  void send(DWPlaybackSession::Event event);
  void send(DWPlaybackSession::Event event, DWPlaybackSession::Context context);
  DWPlaybackSession::Context flowContext();
  void perform(DWPlaybackSession::Command command);
  void fetchVideoURL();
  void extractVideoURL();
  void countPlayForRating();
  void askForPreroll();
  void lockControls();
  void unlockControls();
  void logVideoStart();
  void logVideoFinish();
  void startOrCast();
  // The back end itself.
  void backEndPlay();
  void backEndPause();
  void backEndStop();
  // Whether the back end in use plays or is paused, as it reports; the one
  // reading of either back end's state.
  enum class BackEndPlayState { Other, Playing, Paused };
  BackEndPlayState backEndPlayState() const;
  static BackEndPlayState playStateOf(const media::MoviePlayerController* player);
  static BackEndPlayState playStateOf(const media::YouTubePlayerView* view);
  template <class State>
  static BackEndPlayState playStateFrom(State state, State playing, State paused) {
    return state == playing ? BackEndPlayState::Playing
                            : state == paused ? BackEndPlayState::Paused : BackEndPlayState::Other;
  }
  bool backEndPlays() const { return backEndPlayState() == BackEndPlayState::Playing; }
  void loadYouTubeVideo(const std::string& streamAddress);
  // Leaving for good (popped, dismissed, its back button).
  bool isLeaving();
  void observePrerollEnd();
  void observeSwitching();
  // A like of the shown video, wherever it was made, shows on the like control.
  void observeVideoState();
  void goToVideoAtStep(bool next);
  void switchToSelectedVideo();
  void stopObservingPrerollEnd();
  void startPrerollWaitLimit(double seconds);
  void cancelPrerollWaitLimit();
  void playPlatformPreroll(const gfx::Rect& rect);
  void postPrerollRequest(const gfx::Rect& rect);
  void setBackLikeShareEnabled(bool enabled);
  // Sharing: whether the video plays now (for the pause and resume rules);
  // the end of sharing; a like or unlike sent.
  bool playsForShare();
  void shareEnded(const std::string& activityType, bool completed);
  void sendWatchLater(bool add);
  void setNextPreviousEnabled(bool enabled);
  void showPlaybackFailed();
  void hidePlaybackFailed();
  void fillVideoLabels();
  void remakeDescriptionView();
  std::shared_ptr<DWVideoCommentsViewController> makeCommentController();
  // The new-comment bar at the bottom of the comments page.
  void placeNewCommentBar();
  void reloadComments();
  void loadThumbnail();
  void fadeInPlayingView(const std::shared_ptr<ui::View>& playerView);
  void scheduleContinuousPlay();
  // Casting (+Cast): the scan and registrations of a loaded screen; the 1 s
  // position poll started when none runs; the screen's video on the receiver.
  void setUpCasting();
  void startChromecastPositionPoll();
  void showCastConnectedSheet(const std::shared_ptr<cast::Device>& device);
  // The first entry of the connected-device sheet: the title of the media on
  // the receiver, else the video's.
  std::string castSheetMediaTitle();
  // What the receiver plays changed (another video, a load, a status): the
  // facade's media information and a connected-device sheet that is up
  // follow it.
  void followCastMedia();
  void disconnectFromSheet();
  // What either back end reports, as the screen shows it.
  void backEndStopped();
  void backEndPlaying(const std::shared_ptr<ui::View>& playerView);
  void backEndPaused();
  void backEndEnded(bool needsVisibleInformation);
  void movieFailedWithError(const std::optional<fnd::Error>& error);
  void dismissSelf();
  double aspectRatio();
  void addTapRecognizer(const std::shared_ptr<ui::View>& view, bool withDelegate);
  void layoutForDeviceOrientationOnAppearance();
  void resignActiveInput();
  // The comments page's new-comment mode (its bar above the keyboard).
  bool commentsInNewCommentMode();
  gfx::Rect searchGridFrame();
  void moveSearchGridDown();
  // Ends that mode; what was typed stays in the field.
  void endNewComment();

  std::shared_ptr<DWVideo> video_;
  std::shared_ptr<DWChannel> channel_;
  std::int32_t videoFrom_ = 0;
  bool shouldBackToHome_ = false;
  bool showCommentsAtStart_ = false;
  bool needToForceRotate_ = false;

  DWPlaybackSession session_;
  std::unique_ptr<DWInterstitialGate> gate_;
  bool nativeYoutubeEnabled_ = false;
  bool pauseFromShare_ = false;
  bool isFirstTimeInView_ = true;
  bool shouldHideControls_ = true;
  bool isScrubberBusy_ = false;
  bool needToLayoutEverything_ = false;
  bool playButtonWasTapped_ = false;
  bool isIPadFullscreen_ = false;
  bool isSearchActive_ = false;

  std::shared_ptr<media::MoviePlayerController> player_;
  std::shared_ptr<media::YouTubePlayerView> ytPlayer_;
  std::shared_ptr<media::MoviePlayerViewController> iAdPrerollController_;
  std::optional<std::string> youtubeURL_;
  std::optional<fnd::Data> videoHTMLData_;
  std::string videoPlayID_;
  std::shared_ptr<fnd::Timer> controlHideTimer_;
  // The two position polls: the local back end's (the time labels) and the
  // receiver's while casting.
  DWPositionPoll timeLabelPoll_;
  DWPositionPoll castPositionPoll_;
  std::string kReceiverAppID_;
  std::optional<cast::ApplicationMetadata> applicationMetadata_;
  // The devices of the device sheet last shown, in its order.
  std::vector<std::shared_ptr<cast::Device>> sheetDevices_;
  // The connected-device sheet last shown (while it is up it follows the media).
  std::weak_ptr<ui::ActionSheet> castSheet_;
  // Counts the receiver loads asked for; a delayed load runs only if last.
  DWReplyGuard castLoadGeneration_;
  fnd::TaskId prerollWaitLimit_ = 0;
  std::shared_ptr<DWMoreVideosCollectionViewController> moreVideosViewController_;
  double backgroundHeight_ = 64;
  long lastOrientation_ = 1;
  long selectedTabIndex_ = kInfoTab;
  long lastSelectedTabIndex_ = 0;
  std::vector<std::shared_ptr<DWVideo>> searchVideos_;
  std::shared_ptr<DWVideo> selectedVideo_;

  std::shared_ptr<ui::View> blackBackingForPlayer_;
  std::shared_ptr<ui::ImageView> thumb_;
  std::shared_ptr<ui::Button> videoPlayButton_;
  std::shared_ptr<DWActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<ui::Button> customBackButton_;
  std::shared_ptr<ui::Button> controlWatchLater_;
  std::shared_ptr<ui::Button> controlShare_;
  std::shared_ptr<ui::Button> controlSearchButton_;
  std::shared_ptr<media::VolumeView> airPlayBtn_;
  std::shared_ptr<ui::Button> chromecastButton_;
  std::shared_ptr<ui::View> controlBackgroundTop_;
  std::shared_ptr<ui::View> controlBackgroundBottom_;
  std::shared_ptr<ui::Button> controlPlay_;
  std::shared_ptr<ui::Label> controlLabelCurrentTime_;
  std::shared_ptr<ui::Slider> controlScrubber_;
  std::shared_ptr<ui::Label> controlLabelRemainingTime_;
  std::shared_ptr<ui::Button> controlFullscreen_;
  std::shared_ptr<ui::Button> controlPreviousButton_;
  std::shared_ptr<ui::Button> controlNextButton_;
  std::shared_ptr<ui::ImageView> chromePlaceholedImageView_;
  std::shared_ptr<ui::Label> chromePlaceholLabel_;
  std::shared_ptr<ui::Label> playbackFailedLabel_;
  std::shared_ptr<ui::View> infoContainerView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> postedLabel_;
  std::shared_ptr<ui::Label> viewsLabel_;
  std::shared_ptr<ui::Label> likesLabel_;
  std::shared_ptr<DWTabView> tabView_;
  std::shared_ptr<ui::View> contentView_;
  std::shared_ptr<ui::TextView> descriptionView_;
  std::shared_ptr<DWVideoCommentsViewController> commentController_;
  std::shared_ptr<ui::ActivityViewController> activityView_;
  std::shared_ptr<ui::PopoverController> popup_;
  std::shared_ptr<DWVideo> likeInFlight_;
  std::shared_ptr<ui::TextField> activeInput_;
  std::shared_ptr<ui::View> searchFieldContainerView_;
  std::shared_ptr<ui::TextField> searchTextField_;
  std::shared_ptr<ui::Button> searchCancelButton_;
  std::shared_ptr<ui::CollectionView> searchTableView_;
  DWVideoSearch search_;
};
