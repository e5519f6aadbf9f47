// The home page: model, lifecycle, loading, the completion notice, the page
// geometry and the collection-view calls, sent on by collection view.
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/catalogue/DWInFeedAdRows.h"

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/catalogue/DWHomeGridPlan.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/OpenOutside.h"
#include "ui/Window.h"

namespace {

// Fixed room kept for the status bar whenever it is visible.
constexpr double kStatusBarHeight = 20;

using dw::config;

using dw::center;

// Falls back to an empty rect when the application has no delegate or window, so later layout math
// works on zeros.
gfx::Rect windowBounds() {
  auto delegate = ui::Application::shared()->delegate();
  auto window = delegate ? delegate->window() : nullptr;
  return window ? window->bounds() : gfx::Rect{};
}

double statusBarHeight() { return ui::Application::shared()->isStatusBarHidden() ? 0 : kStatusBarHeight; }

// The status bar's room in layouts made for system version 7 and later.
double modernStatusBarHeight() { return fnd::Device::systemVersionNumber() >= 7.0 ? statusBarHeight() : 0; }

}  // namespace

DWHomeViewController::DWHomeViewController() = default;

// The three lists are detached first so none can call back into a controller being destroyed. Then
// both timers stop and every notification observation of this object is removed.
DWHomeViewController::~DWHomeViewController() {
  if (collectionView_) {
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>());
    collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>());
  }
  if (collectionViewVideos_) {
    collectionViewVideos_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>());
    collectionViewVideos_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>());
  }
  if (collectionViewSlider_) {
    collectionViewSlider_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>());
    collectionViewSlider_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>());
  }
  channelsContent_.clear();
  if (homeUpdateTimer_) homeUpdateTimer_->invalidate();
  if (scrollToNextPageTimer_) scrollToNextPageTimer_->invalidate();
  center().removeObserver(this);
}

std::shared_ptr<DWHomeViewController> DWHomeViewController::self() {
  // Needs the controller to be owned by a shared_ptr; the result is used for the weak captures in
  // the request and timer callbacks.
  return std::static_pointer_cast<DWHomeViewController>(shared_from_this());
}

// ---------------------------------------------------------------- lifecycle

void DWHomeViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  view()->setMultipleTouchEnabled(true);
  collectionViewVideos()->setMultipleTouchEnabled(true);
  collectionSlideBack_ = ui::make<ui::View>(gfx::Rect{});
  // The slide backdrop takes the list background only when DWIsPad() is true, and is clear
  // otherwise.
  collectionSlideBack_->setBackgroundColor(DWIsPad() ? config()->videoListColorForSpecifier("background")
                                                     : gfx::Color::clearColor());
  view()->addSubview(collectionSlideBack_);
  view()->setBackgroundColor(config()->videoListColorForSpecifier("background"));
  // The page lays its lists out itself, below whatever bar is shown.
  setAutomaticallyAdjustsScrollViewInsets(false);
  // Starts the repeating home reload; the page's content comes from the timer's calls to getHome.
  reloadHomePageAfterTimeInterval(kHomeReloadInterval);
}

void DWHomeViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  setTitle("");
  layoutContent();
  // Ad rows are prepared only while in-feed ads are enabled.
  if (DWInFeedAdRows::enabled()) inFeedAds()->prepare();
}

void DWHomeViewController::viewDidAppear(bool animated) {
  DWViewController::viewDidAppear(animated);
  timerCount_ = -1;
  DWAnalyticsManager::sharedManager()->logEventScreenType("HOME", "Home");
  // A non-empty logo address wins over the title; when both are empty the header is left as it is.
  if (headerLogoUrl_ && !headerLogoUrl_->empty()) {
    setHeaderViewWithImage(*headerLogoUrl_);
  } else if (headerTitle_ && !headerTitle_->empty()) {
    setHeaderViewWithTitle(*headerTitle_);
  }
}

void DWHomeViewController::viewWillDisappear(bool animated) {
  DWViewController::viewWillDisappear(animated);
  if (inFeedAds_) {
    // Leaving the navigation stack ends the ad rows for good; being covered by another screen only
    // pauses them.
    if (isMovingFromParentViewController()) {
      inFeedAds_->stopObservingCompletion();
      inFeedAds_->dismissAll();
    } else {
      inFeedAds_->pauseAll();
    }
  }
  // Uses the same hold value that dragging the carousel sets.
  timerCount_ = DWHomeCarouselArrangement::kHoldCount;
  // The image is removed only when a logo was set, matching viewDidAppear.
  if (headerLogoUrl_ && !headerLogoUrl_->empty()) removeImageFromNavigationBar();
}

void DWHomeViewController::viewWillLayoutSubviews() {
  DWViewController::viewWillLayoutSubviews();
  // Invalidated so item sizes are asked for again after the bounds change.
  if (collectionView_) collectionView_->collectionViewLayout()->invalidateLayout();
}

void DWHomeViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  layoutContent();
}

// ---------------------------------------------------------------- loading

void DWHomeViewController::reloadHomePageAfterTimeInterval(long seconds) {
  // Any earlier timer is stopped first, so at most one reload timer runs.
  if (homeUpdateTimer_) homeUpdateTimer_->invalidate();
  homeUpdateTimer_.reset();
  // An interval under one second leaves no timer scheduled.
  if (seconds < 1) return;
  std::weak_ptr<DWHomeViewController> weak = self();
  // Repeats; the weak capture keeps the timer from holding the controller alive.
  homeUpdateTimer_ = fnd::Timer::scheduled(static_cast<double>(seconds), true, [weak](fnd::Timer&) {
    if (auto home = weak.lock()) home->getHome();
  });
}

void DWHomeViewController::getHome() {
  // Advancing the load ID makes every callback of an earlier load fail isCurrentLoad and do
  // nothing.
  const LoadID load = homeLoad_.next();
  // The notice belongs to the load: it is posted once, when this load's
  // grid and banner are both in place.
  collectionViewDataIsLoaded_ = false;
  bannerDataIsLoaded_ = false;
  completionPosted_ = false;
  // Rows are cleared now, so a reply without a page leaves the grid with no rows.
  channels_.clear();
  // A page of the recent videos asked for by an earlier load is not wanted.
  if (videos_.isLoading()) {
    videos_.cancelRequests();
    if (isViewLoaded()) showLoadingMore(false);
  }

  std::weak_ptr<DWHomeViewController> weak = self();
  auto failed = [weak, load](const fnd::Error&) {
    auto home = weak.lock();
    if (!home || !home->isCurrentLoad(load)) return;
    // The splash curtain must not wait for a home page that cannot load.
    home->bannerDataIsLoaded_ = true;
    home->collectionViewDataIsLoaded_ = true;
    home->postCompletionOnce();
  };
  auto client = DWBuilderClient::sharedClient();
  // With no client the load fails at once, through the same path as a failed request.
  if (!client) {
    DWLog("no backend client: the home page cannot load");
    return failed(fnd::Error{});
  }
  client->getHomewithSuccess(
      [weak, load](const nlohmann::json& reply) {
        auto home = weak.lock();
        if (home && home->isCurrentLoad(load))
          home->homeReplyReceived(reply.is_null() ? std::nullopt : std::optional<DWHomePage>(DWHomePage(reply)));
      },
      DWAlertingConnectionFailures(failed));
}

void DWHomeViewController::homeReplyReceived(const std::optional<DWHomePage>& reply) {
  // The carousel and recent lists are made and placed before their content loads.
  collectionViewSlider();
  collectionViewVideos();
  placeListBelowCarousel();
  loadFeaturedVideos();
  reloadRecentVideos();
  if (reply) {
    channels_ = reply->rows;
    thumbUrl_ = getThumbUrl(*reply);
    banner_ = DWHomeBanner{};
    if (auto settings = getBannerData(*reply)) banner_.settings = *settings;
  }
  // hasBanner_ must be set before the item count and before the grid is made, since both the count
  // and the tile size read it.
  hasBanner_ = homeHasBanner();
  itemsCount_ = DWHomeGridPlan::itemsCount(hasBanner_, channels_.size());
  // Without a banner the banner view collapses to an empty frame.
  if (!hasBanner_) thumbView()->setFrame(gfx::Rect{});
  collectionView();
  thumbView();
  // Rows load only after the grid exists, because finishing them reloads the grid.
  loadChannels();
  if (hasBanner_) {
    loadBanner();
  } else {
    // No banner will ever load, so its half of the completion notice is given now.
    sendBannerDataIsLoadedNotification();
  }
  // Without a reply the header is set from an empty page.
  setHeaderWithContent(reply.value_or(DWHomePage()));
}

// ---------------------------------------------------------------- completion notice

void DWHomeViewController::completeThumbLoading(DWHomeViewController& home) {
  // The grid is always reloaded; the notice needs the content to reach the count, which this
  // controller's itemsCount_ gives, not the count of the object passed in.
  collectionView()->reloadData();
  if (static_cast<long>(home.channelsContent_.size()) >= itemsCount_) sendCollectionViewDataIsLoadedNotification();
}

void DWHomeViewController::sendBannerDataIsLoadedNotification() {
  bannerDataIsLoaded_ = true;
  if (isAllHomeDataLoaded()) postCompletionOnce();
  // Only the banner notice's observation is removed; other observations of this object stay.
  center().removeObserver(this, kDWBannerDataIsLoadedNotification);
}

void DWHomeViewController::sendCollectionViewDataIsLoadedNotification() {
  collectionViewDataIsLoaded_ = true;
  if (isAllHomeDataLoaded()) postCompletionOnce();
}

void DWHomeViewController::postCompletionOnce() {
  // getHome clears this flag, so the completion notice goes out at most once per load.
  if (completionPosted_) return;
  completionPosted_ = true;
  sendHomeLoadingCompletedNotification();
}

void DWHomeViewController::sendHomeLoadingCompletedNotification() {
  center().post(kDWHomeLoadingCompletedNotification);
}

// ---------------------------------------------------------------- geometry

gfx::Rect DWHomeViewController::usefullSpace() {
  // The area below the navigation bar and the status bar. Example: a 320 by 568 window with a 44
  // bar and a 20 status bar gives (0, 64, 320, 504). It is cached in usefullSpace_ for sizes read
  // later.
  const gfx::Rect window = windowBounds();
  double bar = 0;
  if (auto nav = navigationController()) bar = nav->navigationBar()->frame().height();
  const double status = statusBarHeight();
  usefullSpace_ = gfx::Rect(0, bar + status, window.width(), window.height() - bar - status);
  return usefullSpace_;
}

void DWHomeViewController::layoutContent() {
  const gfx::Rect useful = usefullSpace();
  // The grid takes half of the useful height.
  const double h = useful.height() / 2;
  const gfx::Rect window = windowBounds();
  // Taking the status bar off the useful area's top leaves just the navigation bar height.
  const double bar = useful.minY() - statusBarHeight();
  const double viewWidth = view()->bounds().width();
  auto grid = collectionView();
  auto banner = thumbView();
  if (hasBanner_) {
    const double screenHeight = fnd::Device::current().screenBounds.height;
    // The grid sits at the bottom of the screen. Example: screen 568, h 252, bar 44, status 20
    // gives a y of 252.
    grid->setFrame({0, screenHeight - h - bar - statusBarHeight(), viewWidth, h});
    // The banner fills the space above the grid and starts one view width to the left, matching
    // the offset that carousel deceleration sets.
    banner->setFrame({-viewWidth, 0, window.width(), window.height() - h - bar - statusBarHeight()});
    if (bannerCell_) bannerCell_->setFrame(banner->frame());
  } else {
    banner->setFrame(gfx::Rect{});
    // Without a banner the grid fills the window below the bar.
    grid->setFrame({0, 0, window.width(), window.height() - bar - modernStatusBarHeight()});
  }
}

// ---------------------------------------------------------------- views made on first use

std::shared_ptr<ui::CollectionView> DWHomeViewController::collectionView() {
  if (!collectionView_) {
    // The useful space is computed first if layout has not run yet, since the frame and tile size
    // below depend on it.
    if (usefullSpace_.isEmpty()) usefullSpace();
    const gfx::Rect window = windowBounds();
    const double bar = usefullSpace_.minY() - statusBarHeight();
    const double h = usefullSpace_.height() / 2;
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    layout->setSectionInset({2, 2, 2, 2});
    layout->setMinimumInteritemSpacing(2);
    layout->setMinimumLineSpacing(2);
    collectionView_ = ui::make<ui::CollectionView>(
        gfx::Rect(0, window.height() - h - bar - modernStatusBarHeight(), window.width(), h), layout);
    // The item size is read once, at creation, from the current hasBanner_; later sizes come from
    // the delegate size method.
    layout->setItemSize(sizeForCollectionViewItem(*collectionView_));
    collectionView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    collectionView_->setScrollEnabled(true);
    collectionView_->setBackgroundColor(config()->videoColorForSpecifier("background"));
    collectionView_->setDataSource(self());
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self()));
    collectionView_->registerClass<DWVideoCollectionViewCell>(kDWVideoCollectionViewCellIdentifier);
  }
  if (!collectionView_->superview()) {
    view()->addSubview(collectionView_);
    // On each attach the grid starts hidden.
    collectionView_->setHidden(true);
  }
  return collectionView_;
}

std::shared_ptr<ui::AnimatedImageView> DWHomeViewController::thumbView() {
  if (!thumbView_) {
    const gfx::Rect window = windowBounds();
    const double bar = usefullSpace_.minY() - statusBarHeight();
    // The banner height leaves room for the grid only when the grid already exists.
    const double gridHeight = collectionView_ ? collectionView_->frame().height() : 0;
    thumbView_ = ui::make<ui::AnimatedImageView>(
        gfx::Rect(0, 0, window.width(), window.height() - gridHeight - bar - modernStatusBarHeight()));
    thumbView_->setBackgroundColor(config()->videoColorForSpecifier("background"));
    thumbView_->setUserInteractionEnabled(true);
  }
  return thumbView_;
}

// ---------------------------------------------------------------- collection views

long DWHomeViewController::collectionViewNumberOfItemsInSection(ui::CollectionView& view, long) {
  // Each list is told apart by identity; any other view gets no items.
  if (&view == collectionViewSlider_.get()) return carouselArrangement().itemCount();
  if (&view == collectionViewVideos_.get()) return recentVideoRowCount();
  if (&view == collectionView_.get()) return static_cast<long>(channelsContent_.size());
  return 0;
}

std::shared_ptr<ui::CollectionViewCell> DWHomeViewController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& view, ui::IndexPath ip) {
  if (&view == collectionViewSlider_.get()) return carouselCell(view, ip);
  if (&view == collectionViewVideos_.get()) return recentVideoCell(view, ip);
  auto cell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(kDWVideoCollectionViewCellIdentifier, ip));
  // A failed dequeue still returns a plain cell, so the list always gets a cell.
  if (!cell) return ui::make<ui::CollectionViewCell>();
  cell->setIsForHomePage(true);
  // An out-of-range index returns the cell without setting any content.
  if (ip.item() < 0 || static_cast<std::size_t>(ip.item()) >= channelsContent_.size()) return cell;
  const DWHomeTile& tile = channelsContent_[static_cast<std::size_t>(ip.item())];
  const std::optional<std::string> channelName = tile.channel ? tile.channel->name() : std::nullopt;
  // Untyped tiles show as empty tiles of their row's channel.
  if (!tile.type || tile.is(DWHomeTile::kEmpty)) {
    cell->setEmptyItemForChannel(tile.channel);
  } else {
    showTileInCell(tile, channelName, *cell);
  }
  cell->layoutSubviews();
  return cell;
}

std::optional<gfx::Size> DWHomeViewController::collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& view,
                                                                                          ui::CollectionViewLayout&,
                                                                                          ui::IndexPath ip) {
  // A carousel item spans the full view width and half the useful height.
  if (&view == collectionViewSlider_.get()) return gfx::Size(this->view()->bounds().width(), usefullSpace_.height() * 0.5);
  if (&view == collectionViewVideos_.get()) {
    if (DWInFeedAdRows::enabled()) return inFeedAds()->sizeForRow(ip, recentVideoItemSize());
    return recentVideoItemSize();
  }
  return sizeForCollectionViewItem(view);
}

void DWHomeViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& view, ui::IndexPath ip) {
  if (&view == collectionViewSlider_.get()) return carouselItemSelected(ip);
  if (&view == collectionViewVideos_.get()) return recentVideoSelected(ip);
  if (&view == collectionView_.get()) {
    // The index is checked against the tiles, so a selection made after a reload shrank the grid
    // does nothing.
    if (ip.item() >= 0 && static_cast<std::size_t>(ip.item()) < channelsContent_.size())
      openTile(channelsContent_[static_cast<std::size_t>(ip.item())]);
  }
}

bool DWHomeViewController::showTileInCell(const DWHomeTile& tile, const std::optional<std::string>& channelName,
                                          DWVideoCollectionViewCell& cell) {
  // Returns true only when a video or social item was set; RSS and page tiles are shown but still
  // return false.
  if (tile.is(DWHomeTile::kVideo)) {
    if (!tile.video) return false;
    tile.video->setChannelName(channelName);
    cell.setVideo(tile.video);
    return true;
  }
  if (tile.isSocialPost()) {
    auto post = tile.makeSocialItem();
    if (!post) return false;
    post->setChannelName(channelName);
    cell.setSocialItem(post);
    return true;
  }
  if (tile.is(DWHomeTile::kRSS)) {
    if (auto article = tile.makeRSSItem()) {
      article->setChannelName(channelName);
      cell.setRssItem(article);
    }
  } else if (tile.is(DWHomeTile::kPage)) {
    cell.setWebPage(tile.channel);
  }
  return false;
}

// ---------------------------------------------------------------- scrolling

void DWHomeViewController::scrollViewDidScroll(ui::ScrollView& view) {
  if (&view == collectionViewSlider_.get()) return carouselDidScroll(*collectionViewSlider_);
  if (&view == collectionViewVideos_.get()) return recentListDidScroll(*collectionViewVideos_);
}

void DWHomeViewController::collectionViewDidEndDisplayingCell(ui::CollectionView& view, ui::CollectionViewCell&,
                                                              ui::IndexPath ip) {
  if (&view == collectionViewVideos_.get() && inFeedAds_ && DWInFeedAdRows::enabled()) inFeedAds_->adRowEndedDisplay(ip);
}

void DWHomeViewController::scrollViewWillBeginDragging(ui::ScrollView& view) {
  // Dragging the carousel sets the hold value, and ending the drag resets the count to zero.
  if (&view == collectionViewSlider_.get()) timerCount_ = DWHomeCarouselArrangement::kHoldCount;
  if (&view == collectionViewVideos_.get()) recentListWillBeginDragging(*collectionViewVideos_);
}

void DWHomeViewController::scrollViewDidEndDragging(ui::ScrollView& view, bool willDecelerate) {
  if (&view == collectionViewSlider_.get()) timerCount_ = 0;
  // A drag that stops without deceleration is settled now; otherwise scrollViewDidEndDecelerating
  // settles it.
  if (&view == collectionViewVideos_.get() && !willDecelerate) scollViewVideosOptimizeFrame();
}

void DWHomeViewController::scrollViewDidEndDecelerating(ui::ScrollView& view) {
  if (&view == collectionViewVideos_.get()) return scollViewVideosOptimizeFrame();
  if (&view != collectionViewSlider_.get()) return;
  resumeLabelAnimation();
  if (thumbView_) {
    gfx::Rect frame = thumbView_->frame();
    // Puts the banner back one view width to the left, as layoutContent places it.
    frame.origin.x = -view.bounds().width();
    thumbView_->setFrame(frame);
  }
  const auto arrangement = carouselArrangement();
  pageControl_->setNumberOfPages(arrangement.pageCount());
  // The page is taken from the carousel's horizontal offset, measured in view widths.
  pageControl_->setCurrentPage(arrangement.pageAtOffset(view.contentOffset().x, this->view()->bounds().width()));
}

void DWHomeViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView& view) {
  if (&view == collectionViewSlider_.get()) resumeLabelAnimation();
}

void DWHomeViewController::openTile(const DWHomeTile& tile) {
  // Page tiles open as pages; every other tile, empty ones included, posts the selection notice
  // with its channel.
  if (tile.is(DWHomeTile::kPage)) return openChannelAsPage(tile.channel);
  center().post(kDWHomePageItemSelectedNotification, tile.channel);
}

void DWHomeViewController::openChannelAsPage(const std::shared_ptr<DWChannel>& channel) {
  if (!channel) return;
  // An INTERNAL page is handled through the same selection notice as other tiles.
  if (channel->pageAction() == std::optional<std::string>("INTERNAL")) {
    center().post(kDWHomePageItemSelectedNotification, channel);
    return;
  }
  const std::string address = channel->pageContentUrl().value_or("");
  // Other pages open their address outside the app; an empty or missing address does nothing.
  if (!address.empty()) ui::openOutsideAddress(address);
}
