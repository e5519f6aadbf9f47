/*
 * Gives tests read access to DWHomeViewController's private state, such as its timers, load flags,
 * carousel, banner, header logo and drag state. Every accessor is static and takes the controller
 * by const reference. Pointers, vectors and strings come back as references to the fields
 * themselves, so they are valid only while the controller lives and they show later changes.
 */
#pragma once
// What tests read of DWHomeViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"

// Reads the controller's private members directly, so renaming or retyping a field there means
// changing this header and the tests that use it.
class DWHomeViewControllerTestPeer {
public:
  static const std::shared_ptr<fnd::Timer>& homeUpdateTimer(const DWHomeViewController& controller) {
    return controller.homeUpdateTimer_;
  }
  static bool collectionViewDataIsLoaded(const DWHomeViewController& controller) {
    return controller.collectionViewDataIsLoaded_;
  }
  static bool bannerDataIsLoaded(const DWHomeViewController& controller) { return controller.bannerDataIsLoaded_; }
  static const std::shared_ptr<ui::PageControl>& pageControl(const DWHomeViewController& controller) {
    return controller.pageControl_;
  }
  // The featured videos in wrapped order (Fm, F1 … Fm, F1).
  static const std::vector<std::shared_ptr<DWVideo>>& featureVideos(const DWHomeViewController& controller) {
    return controller.featureVideos_;
  }
  static const std::shared_ptr<fnd::Timer>& scrollToNextPageTimer(const DWHomeViewController& controller) {
    return controller.scrollToNextPageTimer_;
  }
  // The dimming of the carousel's current tile.
  static float blurAlpha(const DWHomeViewController& controller) { return controller.blurAlpha_; }
  // Flags and numbers come back by value, a snapshot that does not follow later changes.
  static std::int32_t timerCount(const DWHomeViewController& controller) { return controller.timerCount_; }
  static const std::vector<DWHomeTile>& channelsContent(const DWHomeViewController& controller) {
    return controller.channelsContent_;
  }
  static bool hasBanner(const DWHomeViewController& controller) { return controller.hasBanner_; }
  static const std::optional<std::string>& headerLogoUrl(const DWHomeViewController& controller) {
    return controller.headerLogoUrl_;
  }
  static const DWHomeBanner& banner(const DWHomeViewController& controller) { return controller.banner_; }
  static const std::shared_ptr<DWVideoCollectionViewCell>& bannerCell(const DWHomeViewController& controller) {
    return controller.bannerCell_;
  }
  // The backend's "total" of recent videos (none counts as 0).
  static std::optional<long long> totalCount(const DWHomeViewController& controller) {
    // Asks the paged list for its total rather than reading a plain field, and returns the
    // optional exactly as the list holds it.
    return controller.videos_.total();
  }
  static const std::shared_ptr<ui::View>& collectionSlideBack(const DWHomeViewController& controller) {
    return controller.collectionSlideBack_;
  }
  static bool dragging(const DWHomeViewController& controller) { return controller.dragging_; }
};
