#pragma once
// The home page of an application whose build description enables it. It
// is the data source and delegate of three collection views, told apart by
// identity in every call:
//
// - the carousel (collectionViewSlider): a paged strip of the featured
//   videos (and the banner tile when the home has a banner) that runs round
//   in both directions without a visible jump, advances by itself every
//   fifth second and shows page dots; a tapped video opens the player;
// - the grid of home rows (collectionView): tiles filled from the rows the
//   home reply configures (channels, feeds, RSS sources, web pages). It is
//   laid out and loaded but kept hidden; its loading, with the banner's,
//   decides when the page reports itself loaded.
//
// Loading (getHome, at creation and every hour): the home reply starts the
// rows and the banner afresh. Once every tile of the grid is in place and the
// banner has loaded or failed the page posts "HomeLoadingCompletedNotification"
// (object nil), which lets the facade lift the splash curtain; a failed home
// request posts it at once. Replies of an earlier load that arrive after a
// newer one started are dropped: they never fill the tiles of the newer load.
//
// Posts "HomePageItemSelected" (object: the DWChannel) when a tile or the
// banner opens a channel or an in-app page.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/RunLoop.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeCarouselArrangement.h"
#include "sdk/ViewControllers/catalogue/DWHomeTile.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/AnimatedImageView.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/GestureRecognizer.h"
#include "ui/PageControl.h"

inline constexpr const char* kDWHomeLoadingCompletedNotification = "HomeLoadingCompletedNotification";
inline constexpr const char* kDWHomePageItemSelectedNotification = "HomePageItemSelected";

class DWHomeViewController : public DWViewController,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegateFlowLayout,
                             public ui::GestureRecognizerDelegate {
public:
  static constexpr long kHomeReloadInterval = 3600;

  DWHomeViewController();
  ~DWHomeViewController() override;

  // ---- loading

  // (Re)loads the page from the backend; may run before the view has loaded.
  void getHome();
  // Replaces the reload timer: a repeating getHome every `seconds` (none
  // below 1).
  void reloadHomePageAfterTimeInterval(long seconds);
  const std::shared_ptr<fnd::Timer>& homeUpdateTimer() const { return homeUpdateTimer_; }

  // ---- the completion notice

  // The grid loader's report once `home`'s tiles reach itemsCount.
  void completeThumbLoading(DWHomeViewController& home);
  void sendBannerDataIsLoadedNotification();
  void sendCollectionViewDataIsLoadedNotification();
  bool isAllHomeDataLoaded() const { return collectionViewDataIsLoaded_ && bannerDataIsLoaded_; }
  void sendHomeLoadingCompletedNotification();
  bool collectionViewDataIsLoaded() const { return collectionViewDataIsLoaded_; }
  bool bannerDataIsLoaded() const { return bannerDataIsLoaded_; }

  // ---- the carousel

  // The carousel (with its page dots), made on first use.
  std::shared_ptr<ui::CollectionView> collectionViewSlider();
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  // The featured videos in wrapped order (Fm, F1 … Fm, F1).
  const std::vector<std::shared_ptr<DWVideo>>& featureVideos() const { return featureVideos_; }
  DWHomeCarouselArrangement carouselArrangement() const;
  // Fills the carousel from a featured (or recent) videos reply and starts
  // its clock from page 0; without any video it stays empty and still.
  void setUpCarouselWithReply(const nlohmann::json& reply);
  const std::shared_ptr<fnd::Timer>& scrollToNextPageTimer() const { return scrollToNextPageTimer_; }
  // The clock's tick (once a second).
  void scrollToNextPage(fnd::Timer* timer);
  // The wrap step at the end of a scroll event.
  void carouselMake(ui::ScrollView& carousel);
  // The tiles on screen scroll their titles again.
  void resumeLabelAnimation();
  // The dimming of the carousel's current tile.
  float blurAlpha() const { return blurAlpha_; }

  // The carousel's tick count: -999 holds it (while dragged, off screen or
  // under the side menu), 0 and -1 start a fresh count.
  std::int32_t timerCount() const { return timerCount_; }
  void setTimerCount(std::int32_t count) { timerCount_ = count; }

  // ---- geometry

  // The area below the navigation bar and the status bar, in the window;
  // stored and returned.
  gfx::Rect usefullSpace();
  gfx::Rect storedUsefullSpace() const { return usefullSpace_; }
  // Places the grid, the banner view and the banner cell.
  void layoutContent();

  // ---- the grid of home rows

  // The hidden grid and the banner view, made on first use.
  std::shared_ptr<ui::CollectionView> collectionView();
  std::shared_ptr<ui::AnimatedImageView> thumbView();
  const nlohmann::json& channels() const { return channels_; }
  const std::vector<DWHomeTile>& channelsContent() const { return channelsContent_; }
  long itemsCount() const { return itemsCount_; }
  bool hasBanner() const { return hasBanner_; }

  void loadChannels();
  // A home row as a channel: "channelId" (text or number), "channelName",
  // "contentType", "subType".
  static std::shared_ptr<DWChannel> getChannelFromChannalList(const nlohmann::json& row);
  void loadContentFromChannel(const std::shared_ptr<DWChannel>& channel, long count);
  void loadVideosCount(const std::shared_ptr<DWChannel>& channel, long count);
  void loadMediaFromFeed(const std::shared_ptr<DWChannel>& channel, long count);
  void loadContentFromRSS(const std::shared_ptr<DWChannel>& channel, long count);
  void fillDataForWebPage(const std::shared_ptr<DWChannel>& channel);
  void fillDeficientDataFromChannel(const std::shared_ptr<DWChannel>& channel, long required, long present);
  // Two channel ids are equal when their texts are (a number counts as its
  // decimal text).
  static bool channelID(const nlohmann::json& id, const nlohmann::json& otherID);
  static bool channelID(const std::optional<std::string>& id, const nlohmann::json& otherID);
  // The configured channel whose id equals `id`: the first or the last one.
  static std::shared_ptr<DWChannel> configuredChannelWithID(const nlohmann::json& id, bool last = false);
  gfx::Size sizeForCollectionViewItem(const ui::CollectionView& collectionView);

  // Opens a grid tile: a page by its action, any other tile's channel
  // through the menu.
  void openTile(const DWHomeTile& tile);
  // A channel shown as a page: "INTERNAL" through the menu, else its address
  // outside the application when the system can open it.
  void openChannelAsPage(const std::shared_ptr<DWChannel>& channel);

  // ---- lifecycle

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void viewDidLayoutSubviews() override;
  bool shouldRotateToPortrait() override { return true; }

  // ---- collection views

  long collectionViewNumberOfItemsInSection(ui::CollectionView& view, long section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                                                               ui::IndexPath ip) override;
  std::optional<gfx::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& view,
                                                                      ui::CollectionViewLayout& layout,
                                                                      ui::IndexPath ip) override;
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& view, ui::IndexPath ip) override;
  void scrollViewDidScroll(ui::ScrollView& view) override;
  void scrollViewWillBeginDragging(ui::ScrollView& view) override;
  void scrollViewDidEndDragging(ui::ScrollView& view, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& view) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& view) override;

protected:
  // The home page keeps its own header background.
  bool resetsContentHeaderBackground() const override { return false; }

private:
  // The load a reply belongs to: a reply of an earlier load is dropped.
  using LoadID = std::uint64_t;
  bool isCurrentLoad(LoadID load) const { return load == homeLoad_; }
  void homeReplyReceived(const nlohmann::json& reply);
  // Posts the notice when this load has not posted it yet.
  void postCompletionOnce();
  void appendTile(DWHomeTile tile);
  void loadFeaturedVideos();
  void loadRecentVideosIntoCarousel();
  // The carousel's parts of the collection-view and scroll-view calls.
  std::shared_ptr<ui::CollectionViewCell> carouselCell(ui::CollectionView& view, ui::IndexPath ip);
  void carouselItemSelected(ui::IndexPath ip);
  void carouselDidScroll(ui::CollectionView& carousel);
  // Opens the player for a video of the carousel or the recent list.
  void openVideo(const std::shared_ptr<DWVideo>& video, std::int32_t from);
  std::shared_ptr<DWHomeViewController> self();

  LoadID homeLoad_ = 0;
  std::shared_ptr<fnd::Timer> homeUpdateTimer_;
  bool collectionViewDataIsLoaded_ = false;
  bool bannerDataIsLoaded_ = false;
  bool completionPosted_ = false;
  std::int32_t timerCount_ = 0;
  float blurAlpha_ = 0;

  nlohmann::json channels_ = nlohmann::json::array();
  std::vector<DWHomeTile> channelsContent_;
  long itemsCount_ = 0;
  bool hasBanner_ = false;

  gfx::Rect usefullSpace_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::AnimatedImageView> thumbView_;
  std::shared_ptr<DWVideoCollectionViewCell> bannerCell_;

  std::vector<std::shared_ptr<DWVideo>> featureVideos_;
  std::shared_ptr<ui::CollectionView> collectionViewSlider_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::shared_ptr<fnd::Timer> scrollToNextPageTimer_;
  DWHomeCarouselWrap carouselWrap_;
};
