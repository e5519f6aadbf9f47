#pragma once
// The player screen of one video. What the menu container uses of it is here:
// the video, the channel it came from, the back-to-home and forced-rotation
// flags, stopping and pausing, the movie player, switching to another video,
// the orientations it allows and the information tabs' layout. Playback
// itself, the tabs' contents and the comments are not built yet.
//
// Posts "DWNotificationDisableMenu" / "DWNotificationEnableMenu" (object nil)
// around rotation, full screen and playback, and "HomeViewNeedsToBeRotated"
// from its back button.
#include <cstdint>
#include <memory>

#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/ViewControllers/player/DWMoviePlayer.h"
#include "ui/Button.h"
#include "ui/ViewController.h"

inline constexpr const char* kDWNotificationDisableMenu = "DWNotificationDisableMenu";
inline constexpr const char* kDWNotificationEnableMenu = "DWNotificationEnableMenu";
inline constexpr const char* kDWHomeViewNeedsToBeRotated = "HomeViewNeedsToBeRotated";

class DWVideoViewController : public ui::ViewController {
public:
  static constexpr long kInfoTab = 0;
  static constexpr long kCommentsTab = 1;

  static std::shared_ptr<DWVideoViewController> initWithVideo(std::shared_ptr<DWVideo> video);

  const std::shared_ptr<DWVideo>& video() const { return video_; }
  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  void setChannel(std::shared_ptr<DWChannel> channel) { channel_ = std::move(channel); }
  bool shouldBackToHome() const { return shouldBackToHome_; }
  void setShouldBackToHome(bool value) { shouldBackToHome_ = value; }
  bool needToForceRotate() const { return needToForceRotate_; }
  void setNeedToForceRotate(bool value) { needToForceRotate_ = value; }
  // Where the video was opened: 0 a channel list, 1 the home page's recent
  // videos, 2 the home carousel.
  std::int32_t videoFrom() const { return videoFrom_; }
  void setVideoFrom(std::int32_t from) { videoFrom_ = from; }

  void stopAll();
  void playerPause();
  // Made on first access.
  std::shared_ptr<DWMoviePlayer> player();
  // Shows another video in this player.
  void resetWithVideo(std::shared_ptr<DWVideo> video);

  // 26 (portrait and both landscapes); landscape only while a forced
  // rotation is pending.
  unsigned supportedInterfaceOrientations() override;
  void viewDidAppear(bool animated) override;

  long selectedTabIndex() const { return selectedTabIndex_; }
  void setSelectedTabIndex(long index) { selectedTabIndex_ = index; }
  // Lays out the information area for that tab (above the banner when banner
  // ads are on); the last index laid out is kept.
  void updateContentViewWithTabIndex(long index);
  long laidOutTabIndex() const { return laidOutTabIndex_; }
  int layoutCount() const { return layoutCount_; }

  // The like control (made on first use); selected while the video is on the
  // user's likes list.
  std::shared_ptr<ui::Button> controlWatchLater();
  // Shows the like as set or not on the like control (`button` is not read):
  // a like changed in a list is mirrored here.
  void setWatchLaterActivated(bool activated, const std::shared_ptr<ui::Button>& button);

  // Rotation, full screen and playback switch the menu's drag off and on.
  void disableMenu();
  void enableMenu();
  // Back button: asks the interface back to portrait.
  void backButtonTapped();

private:
  std::shared_ptr<DWVideo> video_;
  std::shared_ptr<DWChannel> channel_;
  std::shared_ptr<DWMoviePlayer> player_;
  std::shared_ptr<ui::Button> controlWatchLater_;
  bool shouldBackToHome_ = false;
  bool needToForceRotate_ = false;
  std::int32_t videoFrom_ = 0;
  long selectedTabIndex_ = kInfoTab;
  long laidOutTabIndex_ = -1;
  int layoutCount_ = 0;
};
