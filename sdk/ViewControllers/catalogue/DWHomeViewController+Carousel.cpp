// The home page's carousel: featured videos (falling back to the recent
// ones), the wrap-around arrangement with its copies at both ends, the page
// dots, the 1-second clock, the parallax shift of the tile being scrolled
// and the tiles' titles held still while the strip moves.
#include <cmath>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWHomeCollectionViewCell.h"
#include "ui/NavigationController.h"

namespace {

// Fills and runs the home page's horizontal carousel. Featured videos are asked for first, and the
// recent ones stand in when the reply is empty or the backend refuses; a reply only counts while
// its load id is still current. The videos are kept in wrapped order in featureVideos_, and
// DWHomeCarouselArrangement maps collection items to pages, videos or the banner, so item page + 1
// shows page page. A repeating clock advances the strip. Each scroll shifts the current picture
// and pauses the titles, then carouselMake jumps the offset when the strip reaches its ends.
constexpr double kCarouselHeightDifference = 22;
constexpr double kPageControlHeight = 29;
constexpr double kTickInterval = 1.0;
constexpr std::int32_t kVideoFromCarousel = 2;

// Null when the cell at item is missing or is not a DWHomeCollectionViewCell.
std::shared_ptr<DWHomeCollectionViewCell> tileAt(ui::CollectionView& carousel, long item) {
  return std::dynamic_pointer_cast<DWHomeCollectionViewCell>(
      carousel.cellForItemAtIndexPath(ui::IndexPath::forItem(item, 0)));
}

// Keeps only the visible cells that are home tiles, in the order visibleCells gives them.
std::vector<std::shared_ptr<DWHomeCollectionViewCell>> tilesOnScreen(ui::CollectionView& carousel) {
  std::vector<std::shared_ptr<DWHomeCollectionViewCell>> out;
  for (const auto& cell : carousel.visibleCells())
    if (auto tile = std::dynamic_pointer_cast<DWHomeCollectionViewCell>(cell)) out.push_back(tile);
  return out;
}

}  // namespace

// Built afresh on each call from the count of wrapped videos and the banner flag, so it follows
// any change to featureVideos_ or hasBanner_ at once.
DWHomeCarouselArrangement DWHomeViewController::carouselArrangement() const {
  return DWHomeCarouselArrangement(featureVideos_.size(), hasBanner_);
}

// Creates the strip once. Whenever the strip is not yet in the view, it builds a new page control
// along the strip's bottom edge and adds both, so callers may use this freely to reach the strip.
std::shared_ptr<ui::CollectionView> DWHomeViewController::collectionViewSlider() {
  if (!collectionViewSlider_) {
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    layout->setSectionInset({0, 0, 0, 0});
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    layout->setItemSize({320, 231});
    const gfx::Rect useful = usefullSpace();
    const double width = fnd::Device::current().screenBounds.width;
    // Half the usable height less 22: with 500 points usable the strip is 250 − 22 = 228 high and
    // as wide as the screen.
    collectionViewSlider_ = ui::make<ui::CollectionView>(
        gfx::Rect(0, 0, width, useful.height() * 0.5 - kCarouselHeightDifference), layout);
    collectionViewSlider_->setShowsHorizontalScrollIndicator(false);
    collectionViewSlider_->setShowsVerticalScrollIndicator(false);
    collectionViewSlider_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    collectionViewSlider_->setScrollEnabled(true);
    collectionViewSlider_->setPagingEnabled(true);
    collectionViewSlider_->setBackgroundColor(DWConfigManager::sharedManager()->videoColorForSpecifier("background"));
    // The page itself answers as both data source and delegate, through the carousel methods
    // below.
    collectionViewSlider_->setDataSource(self());
    collectionViewSlider_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self()));
    collectionViewSlider_->registerClass<DWHomeCollectionViewCell>(kDWHomeCollectionViewCellIdentifier);
  }
  if (!collectionViewSlider_->superview()) {
    const gfx::Rect frame = collectionViewSlider_->frame();
    // The dots fill the bottom 29 points of the strip: a 228-high strip puts them at y = 199.
    pageControl_ = ui::make<ui::PageControl>(
        gfx::Rect(0, frame.height() - kPageControlHeight, frame.width(), kPageControlHeight));
    // The count is set here because featureVideos_ may already be filled when the strip is first
    // placed.
    pageControl_->setNumberOfPages(carouselArrangement().pageCount());
    pageControl_->setCurrentPage(0);
    view()->addSubview(collectionViewSlider_);
    view()->addSubview(pageControl_);
  }
  return collectionViewSlider_;
}

// ---------------------------------------------------------------- featured videos

void DWHomeViewController::loadFeaturedVideos() {
  // Asks for page 0 of featured videos; with no shared client nothing is asked and the carousel
  // stays as it is.
  auto client = DWBuilderClient::sharedClient();
  if (!client) return;
  std::weak_ptr<DWHomeViewController> weak = self();
  // The load id taken now lets both callbacks drop a reply that arrives after a newer home load
  // has begun.
  const LoadID load = homeLoad_.current();
  client->getFeatureVideosWithPage(
      0,
      [weak, load](const nlohmann::json& reply) {
        auto home = weak.lock();
        if (!home || !home->isCurrentLoad(load)) return;
        const DWHomeVideoList featured(reply);
        // A reply with entries fills the carousel; an empty one falls back to the recent videos.
        if (featured.hasEntries) return home->setUpCarouselWithVideos(featured.videos);
        home->loadRecentVideosIntoCarousel();
      },
      DWAlertingConnectionFailures([weak, load](const fnd::Error& error) {
        auto home = weak.lock();
        if (!home || !home->isCurrentLoad(load)) return;
        // A refusal of the backend (code 0): the recent videos stand in.
        if (error.code == DWBuilderApiError) home->loadRecentVideosIntoCarousel();
      }));
}

// Same stale-load guard as the featured load; a failure leaves the carousel as it was.
void DWHomeViewController::loadRecentVideosIntoCarousel() {
  auto client = DWBuilderClient::sharedClient();
  if (!client) return;
  std::weak_ptr<DWHomeViewController> weak = self();
  const LoadID load = homeLoad_.current();
  client->getRecentVideosWithPage(
      0,
      [weak, load](const nlohmann::json& reply) {
        auto home = weak.lock();
        if (home && home->isCurrentLoad(load)) home->setUpCarouselWithVideos(DWHomeVideoList(reply).videos);
      },
      DWAlertingConnectionFailures([](const fnd::Error&) {}));
}

void DWHomeViewController::setUpCarouselWithVideos(const std::vector<std::shared_ptr<DWVideo>>& videos) {
  // Stores the wrapped order, not the list as received, so indexes into featureVideos_ go through
  // the arrangement.
  featureVideos_ = DWHomeCarouselArrangement::wrappedOrder(videos);
  const auto arrangement = carouselArrangement();
  // Only an already placed page control is updated here; collectionViewSlider() below sets the
  // count itself when it places a new one.
  if (pageControl_ && pageControl_->superview()) pageControl_->setNumberOfPages(arrangement.pageCount());
  auto carousel = collectionViewSlider();
  carousel->reloadData();
  // The old clock is stopped before a new one is made, so one timer at most drives the strip.
  if (scrollToNextPageTimer_) scrollToNextPageTimer_->invalidate();
  scrollToNextPageTimer_.reset();
  if (arrangement.isEmpty()) {
    // Nothing to show: no dots, no clock.
    pageControl_->setCurrentPage(0);
    carouselWrap_.reset();
    return;
  }
  std::weak_ptr<DWHomeViewController> weak = self();
  // Repeats every second; the timer holds the page only weakly, so its ticks do nothing once the
  // page is gone.
  scrollToNextPageTimer_ = fnd::Timer::scheduled(kTickInterval, true, [weak](fnd::Timer& timer) {
    if (auto home = weak.lock()) home->scrollToNextPage(&timer);
  });
  // Reset to -1 and fired at once, so the first tick runs now rather than a second later.
  timerCount_ = -1;
  scrollToNextPageTimer_->fire();
  // Item 1 holds page 0, item 0 being the leading copy; it is shown without animation.
  carousel->scrollToItemAtIndexPath(ui::IndexPath::forItem(1, 0), ui::CollectionViewScrollPosition::CenteredHorizontally,
                                    false);
  pageControl_->setCurrentPage(0);
}

// ---------------------------------------------------------------- clock and wrap

void DWHomeViewController::scrollToNextPage(fnd::Timer*) {
  // The arrangement decides from the count and the current dot whether this tick moves the strip;
  // the new count is stored even when it does not.
  const auto tick = carouselArrangement().tick(timerCount_, pageControl_ ? pageControl_->currentPage() : 0);
  timerCount_ = tick.timerCount;
  if (!tick.scrollToItem) return;
  collectionViewSlider()->scrollToItemAtIndexPath(ui::IndexPath::forItem(*tick.scrollToItem, 0),
                                                  ui::CollectionViewScrollPosition::CenteredHorizontally, true);
  pageControl_->setCurrentPage(tick.page);
}

void DWHomeViewController::carouselMake(ui::ScrollView& carousel) {
  const gfx::Point offset = carousel.contentOffset();
  // step gives a new x only when the offset has reached a copy at either end; y is kept.
  const auto jump = carouselWrap_.step(offset.x, carousel.bounds().width(), carouselArrangement().pageCount());
  if (jump) carousel.setContentOffset({*jump, offset.y});
}

// Undoes the pause that carouselDidScroll puts on the visible tiles; it does nothing before the
// strip exists.
void DWHomeViewController::resumeLabelAnimation() {
  if (!collectionViewSlider_) return;
  for (const auto& tile : tilesOnScreen(*collectionViewSlider_)) tile->titleLabel()->unpauseLabel();
}

void DWHomeViewController::carouselDidScroll(ui::CollectionView& carousel) {
  const long page = pageControl_ ? pageControl_->currentPage() : 0;
  const long pages = carouselArrangement().pageCount();
  // Items are offset by one from pages, so page p is shown by item p + 1.
  auto current = tileAt(carousel, page + 1);
  // Titles stand still at their start while the strip moves.
  for (const auto& tile : tilesOnScreen(carousel)) {
    tile->titleLabel()->restartLabel();
    tile->titleLabel()->pauseLabel();
  }
  // Sent behind its neighbours so they draw over its shifted picture.
  if (current) carousel.sendSubviewToBack(current);

  // The tile being scrolled shifts its picture by half the way (parallax).
  const double x = carousel.contentOffset().x;
  const double w = carousel.bounds().width();
  auto target = current;
  // Half the distance from the tile's own origin: with width 320, page 0 and x = 400 the picture
  // moves (400 − 320) × 0.5 = 40.
  float shift = static_cast<float>((x - w * static_cast<double>(page + 1)) * 0.5);
  // On page 0 near the far end, the copy at item pages + 1 is on screen, so that tile shifts
  // relative to its own origin.
  if (page == 0 && x >= w && x > carousel.contentSize().width - 3 * w) {
    target = tileAt(carousel, pages + 1);
    if (target) carousel.sendSubviewToBack(target);
    shift = static_cast<float>((x - w * static_cast<double>(pages + 1)) * 0.5);
  } else if (page == pages - 1 && page != 0 && x < w) {
    target = tileAt(carousel, 0);
    if (target) carousel.sendSubviewToBack(target);
    shift = static_cast<float>(x * 0.5);
  }
  if (target) {
    auto picture = target->imageView();
    gfx::Rect frame = picture->frame();
    frame.origin.x = shift;
    picture->setFrame(frame);
  }
  // The wrap check runs after the parallax, on every scroll.
  carouselMake(carousel);
}

// ---------------------------------------------------------------- cells and taps

std::shared_ptr<ui::CollectionViewCell> DWHomeViewController::carouselCell(ui::CollectionView& view,
                                                                           ui::IndexPath ip) {
  // A cell of another type yields an empty plain cell.
  auto tile = std::dynamic_pointer_cast<DWHomeCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(kDWHomeCollectionViewCellIdentifier, ip));
  if (!tile) return ui::make<ui::CollectionViewCell>();
  const auto arrangement = carouselArrangement();
  std::shared_ptr<DWVideo> entry;
  if (arrangement.isBannerItem(ip.item())) {
    // The banner item gets a placeholder entry. Its picture comes from the first source that has
    // one: the animated image, then the banner cell's image with its title, then thumbView_'s
    // still image.
    entry = DWVideo::initWithEntry({{"title", ""}, {"thumbnail", ""}});
    auto bannerTile = bannerCell_ ? bannerCell_->thumbnailView() : nullptr;
    if (thumbView_ && thumbView_->animatedImage()) {
      tile->imageView()->setAnimatedImage(thumbView_->animatedImage());
    } else if (bannerTile && bannerTile->imageView()->image()) {
      tile->imageView()->setImage(bannerTile->imageView()->image());
      if (entry) entry->setTitle(bannerTile->titleLabel()->text());
    } else if (thumbView_ && thumbView_->image()) {
      // A still image banner: the picture the banner view shows.
      tile->imageView()->setImage(thumbView_->image());
    }
  } else if (auto index = arrangement.videoIndexForItem(ip.item())) {
    entry = featureVideos_[*index];
  }
  // An item that is neither banner nor video gets a null entry.
  tile->setVideo(entry);
  auto picture = tile->imageView();
  gfx::Rect frame = picture->frame();
  // Reset to 0 because a reused tile may still carry a parallax shift.
  frame.origin.x = 0;
  picture->setFrame(frame);
  // blurAlpha_ changes as the recent list slides over the carousel, so fresh tiles take the
  // current darkening.
  if (tile->blurEffectView()) tile->blurEffectView()->setAlpha(blurAlpha_);
  return tile;
}

void DWHomeViewController::carouselItemSelected(ui::IndexPath ip) {
  const auto arrangement = carouselArrangement();
  // Banner taps open nothing.
  if (arrangement.isBannerItem(ip.item())) return;
  if (auto index = arrangement.videoIndexForItem(ip.item())) openVideo(featureVideos_[*index], kVideoFromCarousel);
}

std::shared_ptr<DWVideoViewController> DWHomeViewController::playerForVideo(const std::shared_ptr<DWVideo>& video) {
  if (!video) return nullptr;
  auto player = DWVideoViewController::initWithVideo(video);
  // The player is told to rotate only on phones held away from portrait.
  if (player && !DWIsPad() && fnd::Device::current().orientation != fnd::DeviceOrientation::Portrait)
    player->setNeedToForceRotate(true);
  return player;
}

void DWHomeViewController::openVideo(const std::shared_ptr<DWVideo>& video, std::int32_t from) {
  auto player = playerForVideo(video);
  if (!player) return;
  player->setVideoFrom(from);
  // The flag is set before the push, so with no navigation controller it is set but nothing is
  // shown.
  setGoToDetails(true);
  if (auto nav = navigationController()) nav->pushViewController(player, true);
}
