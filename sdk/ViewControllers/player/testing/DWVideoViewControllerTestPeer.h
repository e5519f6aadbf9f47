#pragma once
// What tests read of DWVideoViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/ViewControllers/testing/DWInterstitialGateTestPeer.h"
#include "sdk/ViewControllers/player/testing/DWPositionPollTestPeer.h"

class DWVideoViewControllerTestPeer {
public:
  static std::int32_t videoFrom(const DWVideoViewController& controller) { return controller.videoFrom_; }
  static bool shouldBackToHome(const DWVideoViewController& controller) { return controller.shouldBackToHome_; }
  static bool showCommentsAtStart(const DWVideoViewController& controller) { return controller.showCommentsAtStart_; }
  static bool needToForceRotate(const DWVideoViewController& controller) { return controller.needToForceRotate_; }
  static bool pauseFromShare(const DWVideoViewController& controller) { return controller.pauseFromShare_; }
  static bool isScrubberBusy(const DWVideoViewController& controller) { return controller.isScrubberBusy_; }
  static bool needToLayoutEverything(const DWVideoViewController& controller) {
    return controller.needToLayoutEverything_;
  }
  static bool isIPadFullscreen(const DWVideoViewController& controller) { return controller.isIPadFullscreen_; }
  static bool isSearchActive(const DWVideoViewController& controller) { return controller.isSearchActive_; }
  static const std::optional<std::string>& youtubeURL(const DWVideoViewController& controller) {
    return controller.youtubeURL_;
  }
  static const std::string& videoPlayID(const DWVideoViewController& controller) { return controller.videoPlayID_; }
  static long lastSelectedTabIndex(const DWVideoViewController& controller) { return controller.lastSelectedTabIndex_; }
  static const std::shared_ptr<fnd::Timer>& controlHideTimer(const DWVideoViewController& controller) {
    return controller.controlHideTimer_;
  }
  static std::shared_ptr<fnd::Timer> controlTimeLabelUpdateTimer(const DWVideoViewController& controller) {
    return DWPositionPollTestPeer::timer(controller.timeLabelPoll_);
  }
  static std::shared_ptr<fnd::Timer> chromecastTimer(const DWVideoViewController& controller) {
    return DWPositionPollTestPeer::timer(controller.castPositionPoll_);
  }
  // Only while the platform's own pre-roll plays.
  static const std::shared_ptr<media::MoviePlayerViewController>& iAdPrerollController(const DWVideoViewController& controller) {
    return controller.iAdPrerollController_;
  }
  static const std::shared_ptr<DWActivityIndicatorView>& existingActivityIndicatorView(const DWVideoViewController& controller) {
    return controller.activityIndicatorView_;
  }
  // The share sheet last opened, and the popover holding it on a pad.
  static const std::shared_ptr<ui::ActivityViewController>& activityView(const DWVideoViewController& controller) {
    return controller.activityView_;
  }
  static const std::shared_ptr<ui::PopoverController>& popup(const DWVideoViewController& controller) {
    return controller.popup_;
  }
  static const std::shared_ptr<ui::ImageView>& chromePlaceholedImageView(const DWVideoViewController& controller) {
    return controller.chromePlaceholedImageView_;
  }
  static const std::shared_ptr<ui::Label>& chromePlaceholLabel(const DWVideoViewController& controller) {
    return controller.chromePlaceholLabel_;
  }
  static const std::shared_ptr<ui::Label>& playbackFailedLabel(const DWVideoViewController& controller) {
    return controller.playbackFailedLabel_;
  }
  // The MORE VIDEOS choice waiting for its interstitial.
  static const std::shared_ptr<DWVideo>& selectedVideo(const DWVideoViewController& controller) {
    return controller.selectedVideo_;
  }
  static bool isWaitingForInterstitial(const DWVideoViewController& controller) {
    return controller.gate_ && DWInterstitialGateTestPeer::isWaiting(*controller.gate_);
  }
  // The receiver application launched on a connected device: the build's
  // chromecastID, else the cast SDK's default media receiver.
  static const std::string& kReceiverAppID(const DWVideoViewController& controller) {
    return controller.kReceiverAppID_;
  }
  // The running receiver application's status, as last reported.
  static const std::optional<cast::ApplicationMetadata>& applicationMetadata(const DWVideoViewController& controller) {
    return controller.applicationMetadata_;
  }
  // The text field that began editing last (null once the keyboard hid).
  static const std::shared_ptr<ui::TextField>& activeInput(const DWVideoViewController& controller) {
    return controller.activeInput_;
  }
};
