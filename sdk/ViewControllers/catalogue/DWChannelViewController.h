#pragma once
// The channel page of a menu entry: the channel's videos as a grid of video
// cells (one column on phones, two on iPads), loaded page by page from the
// backend, refreshed by a pull, with the next page asked for when the user
// reaches the end. A tapped video opens in the player after the interstitial
// gate of the ad configuration. The page also carries the search overlay (a
// field over a grid of results from the backend's search over all videos,
// opened by the magnifier button or the menu's search action; a chosen
// result plays at once) and asks for an app rating when enough videos have
// played.
//
// Coming back from its own player the page keeps its list and scroll
// position; left for another menu entry it lets its list go and loads page 1
// again when it is shown next. Replies that come after the list was let go,
// or after a newer request, are dropped.
//
// The interstitial gate: every tap on a video adds 1 to the interstitial
// view count; when interstitials are on and the count is reached, the page
// takes no touches, shows its loading view and posts "ShowDWIOInterstitialAd",
// and opens the video when "com.rodidiv.dwiossdk.interstitialcomplete",
// "com.rodidiv.dwiossdk.interstitialclosed" or "InterstitialShowVideoError"
// arrives (each page runs the end of the gate on every one of them, and
// posts "com.rodidiv.dwiossdk.dismissinterstitial"); the gate is the shared
// DWInterstitialGate, which also ends the wait when no interstitial has
// started DWInterstitialGate::kWaitLimit seconds after the request.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "net/HTTPRequestOperation.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/Managers/DWVideoSearch.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/ViewControllers/DWInterstitialGate.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/IndexPath.h"
#include "ui/TextField.h"

class DWVideoCollectionViewCell;
class DWInFeedAdRows;
class DWPrerollView;

inline constexpr const char* kDWVideoDetailLoadNewVideo = "VideoDetailLoadNewVideo";
inline constexpr const char* kDWShowMenuForIPad = "DWShowMenuForIPad";

class DWChannelViewController : public DWViewController,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegateFlowLayout,
                                public ui::TextFieldDelegate {
  friend class DWChannelViewControllerTestPeer;
public:
  // The base item size of every channel grid and of the search results
  // (points): 320 × 180 at start; a phone page's viewDidLoad sets them to
  // the screen's width and its 16:9 height.
  static double kDWVideoCellWidth;
  static double kDWVideoCellHeight;
  // Raised during a page's layout pass while in-list ads are on: the ad rows
  // are then filled like video rows.
  static bool _pauseInFeed;

  DWChannelViewController();
  ~DWChannelViewController() override;

  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  // A different channel: kept; unless null, paging starts again from page 1
  // and the channel's name becomes the title. A request for the earlier
  // channel still running is dropped.
  void setChannel(std::shared_ptr<DWChannel> channel);

  // --- the list ---
  const std::vector<std::shared_ptr<DWVideo>>& videos() const { return list_.items(); }
  void setVideos(std::vector<std::shared_ptr<DWVideo>> videos) { list_.setItems(std::move(videos)); }
  long pages() const { return list_.pagesLoaded(); }
  // The channel's total of videos from the last page reply; unset until a
  // reply carries it.
  std::optional<long long> totalCount() const { return list_.total(); }
  // A page or search request runs.
  bool loading() const { return list_.isLoading() || search_.isRunning(); }
  const DWPagedList<DWVideo>& pagedList() const { return list_; }
  // The tapped list position that waits for the interstitial gate.
  const std::optional<ui::IndexPath>& selectedVideoPath() const { return selectedVideoPath_; }

  // The grid, made on first use; each use puts it in the view and makes the
  // page its data source and delegate.
  std::shared_ptr<ui::CollectionView> collectionView();
  const std::shared_ptr<ui::BarButtonItem>& searchButton() const { return searchButton_; }

  // Opens the video in a new player with its comments first (routing).
  void showVideo(const std::shared_ptr<DWVideo>& video);
  // A reload from page 1, unless one or another load runs.
  void reloadContent();
  // Asks for the next page.
  virtual void loadVideos();
  // Ends a reload (on the next loop turn).
  void stopRefresh();
  // Redraws an appended page in one batch update.
  void reloadCollectionView(const std::shared_ptr<ui::CollectionView>& collectionView, bool animated);

  // --- in-list rows: which video a grid row shows ---
  // Rows of the grid for the videos loaded.
  virtual long numberOfGridRows() const;
  // The list index shown by a grid row; none for a row that shows no video.
  virtual std::optional<std::size_t> videoIndexForGridRow(long row) const;

  // --- in-list video-ad rows (when the configuration turns them on) ---
  // The page's ad views and their state (made with the page's view).
  const std::shared_ptr<DWInFeedAdRows>& inFeedAds() const { return inFeedAds_; }
  void preloadInFeedAdForFrame(const gfx::Rect& frame, const std::shared_ptr<DWPrerollView>& preroll);
  void checkCustomPreroll(const std::shared_ptr<DWPrerollView>& preroll);
  void prerollAdCompleted(const fnd::Notification& notification);
  void statusBarOrientationChange(const fnd::Notification& notification);

  // --- the interstitial gate ---
  void askToShowInterstitialAds();
  // The end of the gate (an ending notification, or none when it ends here).
  void reEnableView(const fnd::Notification* notification);

  // --- the rating prompt ---
  void neverRateApp();

  // A player asks for another video of this list ("VideoDetailLoadNewVideo").
  void loadNewVideo(const fnd::Notification& notification);

  // --- the search overlay ---
  // Opens the overlay when closed, closes it when open.
  void tappedSearchButton(const void* sender);
  bool isSearchVisible() const;
  void setupSearchElements();
  void showSearchView();
  void hideSearchView();
  void loadSearchVideos();
  // Plays a search result at once, with this page's channel.
  void openVideo(const std::shared_ptr<DWVideo>& video);
  const std::shared_ptr<ui::View>& searchFieldContainerView() const { return searchFieldContainerView_; }
  const std::shared_ptr<ui::TextField>& searchTextField() const { return searchTextField_; }
  const std::shared_ptr<ui::Button>& searchCancelButton() const { return searchCancelButton_; }
  const std::shared_ptr<ui::CollectionView>& searchTableView() const { return searchTableView_; }
  const std::vector<std::shared_ptr<DWVideo>>& searchVideos() const { return searchVideos_; }

  // --- screen ---
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void viewDidLayoutSubviews() override;
  bool shouldAutorotate() override { return false; }
  bool shouldRotateToPortrait() override;

  // --- grids ---
  long collectionViewNumberOfItemsInSection(ui::CollectionView& cv, long section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& cv,
                                                                              ui::IndexPath ip) override;
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& cv, ui::IndexPath ip) override;
  std::optional<gfx::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& cv,
                                                                      ui::CollectionViewLayout& layout,
                                                                      ui::IndexPath ip) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void collectionViewDidEndDisplayingCell(ui::CollectionView& cv, ui::CollectionViewCell& cell,
                                          ui::IndexPath ip) override;

  bool textFieldShouldReturn(ui::TextField& field) override;

protected:
  // Whether the page shows the in-list ad rows the configuration turns on
  // (a page that does not neither makes their views nor asks for an ad).
  virtual bool showsInListAds() const { return true; }
  // The in-list ad rows are on for this page.
  bool inListAdsOn() const;
  // The video a grid row shows (null when none).
  virtual std::shared_ptr<DWVideo> videoForGridRow(long row) const;
  // The list is let go when the page is left for another menu entry.
  void releaseList();
  // Hides both loading views.
  void hideLoadingViews();
  // The grid's item size (without the ad rows' collapsing).
  gfx::Size gridItemSize();
  // Fills a grid cell for a video.
  void configureCell(DWVideoCollectionViewCell& cell, const std::shared_ptr<DWVideo>& video, bool inGrid);
  // The end-of-list step of the grid's scroll callback.
  void checkEndOfList(bool mayLoadMore);
  // Makes a player for the video with this page's settings and pushes it.
  void pushPlayer(const std::shared_ptr<DWVideo>& video, bool animated, bool showComments);
  bool isGrid(const ui::ScrollView& view) const { return collectionView_ && &view == collectionView_.get(); }
  DWPagedList<DWVideo> list_;

private:
  void observeNotifications();
  void layoutSearchElements();
  void askForRatingIfDue();
  bool isSearchGrid(const ui::ScrollView& view) const { return searchTableView_ && &view == searchTableView_.get(); }

  std::shared_ptr<DWChannel> channel_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<DWInFeedAdRows> inFeedAds_;
  std::shared_ptr<ui::BarButtonItem> searchButton_;
  std::optional<ui::IndexPath> selectedVideoPath_;
  std::unique_ptr<DWInterstitialGate> gate_;

  std::shared_ptr<ui::View> searchFieldContainerView_;
  std::shared_ptr<ui::TextField> searchTextField_;
  std::shared_ptr<ui::Button> searchCancelButton_;
  std::shared_ptr<ui::CollectionView> searchTableView_;
  std::vector<std::shared_ptr<DWVideo>> searchVideos_;
  DWVideoSearch search_;
};
