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

#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWHomePage.h"
#include "sdk/DataObjects/DWHomeTile.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeCarouselArrangement.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/AnimatedImageView.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/Touch.h"

inline constexpr const char* kDWHomeLoadingCompletedNotification = "HomeLoadingCompletedNotification";
inline constexpr const char* kDWHomePageItemSelectedNotification = "HomePageItemSelected";

class DWVideoViewController;
class DWInFeedAdRows;
class DWPrerollView;

// The home banner: the reply's banner settings and what the loaders and taps
// found for it, kept until the next reply replaces it.
struct DWHomeBanner {
  DWHomeBannerSettings settings;
  // The configured channel of a channel banner, or of a video banner's
  // "source_channel".
  std::shared_ptr<DWChannel> channel;
  // The record the banner shows.
  std::optional<DWHomeTile> data;
  // The configured channel a tap found ("direct_source_channel"), kept for
  // later taps.
  std::shared_ptr<DWChannel> directSourceChannel;
};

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
  // The repeating reload timer (none before the first reload is set).
  const std::shared_ptr<fnd::Timer>& homeUpdateTimer() const { return homeUpdateTimer_; }

  // ---- the completion notice

  // The grid loader's report once `home`'s tiles reach itemsCount.
  void completeThumbLoading(DWHomeViewController& home);
  void sendBannerDataIsLoadedNotification();
  void sendCollectionViewDataIsLoadedNotification();
  // The grid and the banner have each counted as loaded.
  bool collectionViewDataIsLoaded() const { return collectionViewDataIsLoaded_; }
  bool bannerDataIsLoaded() const { return bannerDataIsLoaded_; }
  bool isAllHomeDataLoaded() const { return collectionViewDataIsLoaded_ && bannerDataIsLoaded_; }
  void sendHomeLoadingCompletedNotification();

  // ---- the carousel

  // The carousel (with its page dots), made on first use.
  std::shared_ptr<ui::CollectionView> collectionViewSlider();
  DWHomeCarouselArrangement carouselArrangement() const;
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  // The featured videos in wrapped order (Fm, F1 … Fm, F1).
  const std::vector<std::shared_ptr<DWVideo>>& featureVideos() const { return featureVideos_; }
  // The clock's 1-second tick, while it runs.
  const std::shared_ptr<fnd::Timer>& scrollToNextPageTimer() const { return scrollToNextPageTimer_; }
  // The dimming of the carousel's current tile.
  float blurAlpha() const { return blurAlpha_; }
  // Fills the carousel with the featured (or recent) videos and starts its
  // clock from page 0; without any video it stays empty and still.
  void setUpCarouselWithVideos(const std::vector<std::shared_ptr<DWVideo>>& videos);
  // The clock's tick (once a second).
  void scrollToNextPage(fnd::Timer* timer);
  // The wrap step at the end of a scroll event.
  void carouselMake(ui::ScrollView& carousel);
  // The tiles on screen scroll their titles again.
  void resumeLabelAnimation();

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
  // The rows of the last home reply.
  const std::vector<DWHomeRow>& channels() const { return channels_; }
  long itemsCount() const { return itemsCount_; }
  // The grid's tiles.
  const std::vector<DWHomeTile>& channelsContent() const { return channelsContent_; }

  void loadChannels();
  // A home row as a channel: its id, name, content type and subtype.
  static std::shared_ptr<DWChannel> getChannelFromChannalList(const DWHomeRow& row);
  void loadContentFromChannel(const std::shared_ptr<DWChannel>& channel, long count);
  void loadVideosCount(const std::shared_ptr<DWChannel>& channel, long count);
  void loadMediaFromFeed(const std::shared_ptr<DWChannel>& channel, long count);
  void loadContentFromRSS(const std::shared_ptr<DWChannel>& channel, long count);
  void fillDataForWebPage(const std::shared_ptr<DWChannel>& channel);
  void fillDeficientDataFromChannel(const std::shared_ptr<DWChannel>& channel, long required, long present);
  // Two channel ids are equal when their texts are (the records read a
  // number as its decimal text); none equals nothing.
  static bool channelID(const std::optional<std::string>& id, const std::optional<std::string>& otherID);
  // The configured channel whose id equals `id`: the first or the last one.
  static std::shared_ptr<DWChannel> configuredChannelWithID(const std::optional<std::string>& id, bool last = false);
  gfx::Size sizeForCollectionViewItem(const ui::CollectionView& collectionView);

  // Opens a grid tile: a page by its action, any other tile's channel
  // through the menu.
  void openTile(const DWHomeTile& tile);
  // A channel shown as a page: "INTERNAL" through the menu, else its address
  // outside the application when the system can open it.
  void openChannelAsPage(const std::shared_ptr<DWChannel>& channel);

  // ---- the header (an image in the bar, or a title text, by the reply)

  void setHeaderWithContent(const DWHomePage& reply);
  // Fetches the image off the main loop; the bar takes it (or the blank
  // image when none comes) unless the page left the screen or asked for
  // another header meanwhile.
  void setHeaderViewWithImage(const std::string& address);
  void setHeaderViewWithTitle(const std::string& title);
  // A blank 36 × 36 picture at the screen's scale and the header colour.
  void removeImageFromNavigationBar();
  std::shared_ptr<gfx::Image> imageForNavigationBar(const std::shared_ptr<gfx::Image>& image);
  std::shared_ptr<ui::Label> headerLogoLabel();
  std::shared_ptr<ui::ImageView> headerLogoView();
  // The header image's address and the header title.
  const std::optional<std::string>& headerLogoUrl() const { return headerLogoUrl_; }
  const std::optional<std::string>& headerTitle() const { return headerTitle_; }
  // The "headerImage" key for this device: "1536x88" on an iPad of scale 2,
  // "768x44" on other iPads, "640x88" elsewhere.
  static std::string headerImageKey();

  // ---- the banner

  // The banner of the reply's "homeJSON" text; none when the text is empty
  // or does not parse.
  std::optional<DWHomeBannerSettings> getBannerData(const DWHomePage& reply) const;
  // "status" "ENABLED" and a "type" other than "NONE".
  bool homeHasBanner() const;
  // The home has an enabled banner; the banner object; the banner's cell
  // inside thumbView.
  bool hasBanner() const { return hasBanner_; }
  const DWHomeBanner& banner() const { return banner_; }
  const std::shared_ptr<DWVideoCollectionViewCell>& bannerCell() const { return bannerCell_; }
  // The image banner's address: "landingImage" by device, else "thumb",
  // else empty; none when "landingImage" lacks this device's key.
  std::optional<std::string> getThumbUrl(const DWHomePage& reply) const;
  const std::optional<std::string>& thumbUrl() const { return thumbUrl_; }
  std::shared_ptr<ui::TapGestureRecognizer> bannerTap();
  void loadBanner();
  void loadThumb();
  void loadBannerDataFromChannel(const std::shared_ptr<DWChannel>& channel);
  void setBannerView();
  void bannerTapped();
  void switchToSelectedVideo(const std::shared_ptr<DWVideo>& video, const std::shared_ptr<DWChannel>& channel);

  // ---- the recent-videos list (under the carousel; rises over it when dragged)

  // The list, made on first use; asking for it puts it in the page and makes
  // the page its data source and delegate.
  std::shared_ptr<ui::CollectionView> collectionViewVideos();
  const std::vector<std::shared_ptr<DWVideo>>& videos() const { return videos_.items(); }
  long pages() const { return videos_.pagesLoaded(); }
  // The backend's "total" of recent videos (none until a reply names it).
  std::optional<long long> totalCount() const { return videos_.total(); }
  // The backdrop that follows the list when it slides over the carousel,
  // and whether the list is being dragged by touch.
  const std::shared_ptr<ui::View>& collectionSlideBack() const { return collectionSlideBack_; }
  bool dragging() const { return dragging_; }
  // A page of the list is on its way (the list's own flag: the rows of the
  // grid never hold it).
  bool loading() const { return videos_.isLoading(); }
  // Asks for the next page (nothing while one is on its way).
  void loadVideos();
  // Page 1 again; the videos shown stay until it arrives.
  void reloadRecentVideos();
  void reloadCollectionView(bool animated);
  void stopRefresh();
  // Back at its top, the raised list settles below the carousel.
  void scollViewVideosOptimizeFrame();
  // The list's row size: one column on phones, two on iPads.
  gfx::Size recentVideoItemSize();

  // ---- in-list video-ad rows of the recent videos (when the configuration
  // turns them on): the page's two ad views and their state, made on first use
  std::shared_ptr<DWInFeedAdRows> inFeedAds();
  void preloadInFeedAdForFrame(const gfx::Rect& frame, const std::shared_ptr<DWPrerollView>& preroll);
  void checkCustomPreroll(const std::shared_ptr<DWPrerollView>& preroll);
  void prerollAdCompleted(const fnd::Notification& notification);
  void pausePreroll(const std::shared_ptr<DWPrerollView>& preroll);
  void resumePreroll(const std::shared_ptr<DWPrerollView>& preroll);

  // A touch that begins on a label of the list drags the list by hand.
  void touchesBegan(const ui::Touch& touch) override;
  void touchesMoved(const ui::Touch& touch) override;
  void touchesEnded(const ui::Touch& touch) override;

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
  void collectionViewDidEndDisplayingCell(ui::CollectionView& view, ui::CollectionViewCell& cell,
                                          ui::IndexPath ip) override;
  void scrollViewWillBeginDragging(ui::ScrollView& view) override;
  void scrollViewDidEndDragging(ui::ScrollView& view, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& view) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& view) override;

protected:
  // The home page keeps its own header background.
  bool resetsContentHeaderBackground() const override { return false; }

private:
  // The load a reply belongs to: a reply of an earlier load is dropped.
  using LoadID = DWReplyGuard::Ticket;
  bool isCurrentLoad(LoadID load) const { return homeLoad_.isCurrent(load); }
  // None: the backend replied null.
  void homeReplyReceived(const std::optional<DWHomePage>& reply);
  // Posts the notice when this load has not posted it yet.
  void postCompletionOnce();
  void appendTile(DWHomeTile tile);
  void loadFeaturedVideos();
  void loadRecentVideosIntoCarousel();
  // The carousel's parts of the collection-view and scroll-view calls.
  std::shared_ptr<ui::CollectionViewCell> carouselCell(ui::CollectionView& view, ui::IndexPath ip);
  void carouselItemSelected(ui::IndexPath ip);
  void carouselDidScroll(ui::CollectionView& carousel);
  // A player for the video, told to turn to portrait on a phone held
  // otherwise.
  std::shared_ptr<DWVideoViewController> playerForVideo(const std::shared_ptr<DWVideo>& video);
  // Shows a video, a feed post, an RSS item or a page in the cell; true when
  // the cell's tile will report its picture ("BannerDataIsLoaded").
  static bool showTileInCell(const DWHomeTile& tile, const std::optional<std::string>& channelName,
                             DWVideoCollectionViewCell& cell);
  // Opens the player for a video of the carousel or the recent list.
  void openVideo(const std::shared_ptr<DWVideo>& video, std::int32_t from);
  std::shared_ptr<DWHomeViewController> self();
  // The carousel's bottom edge (0 while there is no carousel).
  double carouselBottom() const;
  // A settled list takes its place below the carousel.
  void placeListBelowCarousel();
  void requestRecentVideos(const DWPageTicket& ticket);
  void recentVideosReceived(const DWPageTicket& ticket, DWHomeVideoList reply);
  void recentVideosFailed(const DWPageTicket& ticket, const fnd::Error& error);
  std::shared_ptr<ui::CollectionViewCell> recentVideoCell(ui::CollectionView& list, ui::IndexPath ip);
  void recentVideoSelected(ui::IndexPath ip);
  // Rows of the list, and the video a row shows (none for an ad row).
  long recentVideoRowCount();
  std::optional<std::size_t> recentVideoIndexForRow(long row);
  void recentListWillBeginDragging(ui::CollectionView& list);
  void recentListDidScroll(ui::CollectionView& list);
  // The load-more band and the room for the banner ad at the list's end.
  void recentListEndStep(ui::CollectionView& list);
  // The banner's picture in the banner view (with the banner's tap), and the
  // carousel's banner tiles taking it.
  void showBannerPicture(const std::shared_ptr<gfx::Image>& image, bool animated);
  // The still banner picture through the image-view extension, kept under
  // the cache name (none: not kept).
  void loadThumbIntoView(const std::string& address, const std::string& cacheName);
  void refreshCarouselBannerTiles();

  DWReplyGuard homeLoad_;
  std::shared_ptr<fnd::Timer> homeUpdateTimer_;
  bool collectionViewDataIsLoaded_ = false;
  bool bannerDataIsLoaded_ = false;
  bool completionPosted_ = false;
  std::int32_t timerCount_ = 0;
  float blurAlpha_ = 0;

  std::vector<DWHomeRow> channels_;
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

  std::optional<std::string> thumbUrl_;
  DWHomeBanner banner_;
  std::shared_ptr<ui::TapGestureRecognizer> bannerTap_;
  std::optional<std::string> headerLogoUrl_;
  std::optional<std::string> headerTitle_;
  std::shared_ptr<ui::Label> headerLogoLabel_;
  std::shared_ptr<ui::ImageView> headerLogoView_;
  // The header image asked for last: an earlier one that arrives is dropped.
  DWReplyGuard headerRequest_;

  DWPagedList<DWVideo> videos_;
  std::shared_ptr<ui::CollectionView> collectionViewVideos_;
  std::shared_ptr<DWInFeedAdRows> inFeedAds_;
  std::shared_ptr<ui::View> collectionSlideBack_;
  // The hand drag of the list: on, and where it began (in the list).
  bool dragging_ = false;
  float oldX_ = 0;
  float oldY_ = 0;
};
