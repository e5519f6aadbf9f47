// The home page's recent-videos list: the backend's newest videos page by
// page under the carousel. Dragged, the list rises over the carousel (whose
// current tile darkens under it); back at its top it settles below the
// carousel again. The list keeps its own request state, apart from the rows
// of the hidden grid.
#include <cstdlib>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/RunLoop.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/catalogue/DWInFeedAdRows.h"
#include "sdk/Views/catalogue/DWHomeCollectionViewCell.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/Touch.h"

namespace {

// Builds and feeds the vertical recent-videos list and moves it relative to the carousel. Pages
// are asked for through tickets from videos_, whose receive and fail calls decide whether a reply
// still counts. While dragged, the list is raised to cover the view with a top inset equal to the
// carousel's bottom. Each scroll then clamps it, moves collectionSlideBack_, sets blurAlpha_ on
// the current carousel tile and lets DWListEndActionFor choose an action at the list's end.
// scollViewVideosOptimizeFrame undoes the raise, and touches on a label can drag the list by hand.
constexpr double kPadSpacing = 2.0;
// Height of a strip in the list's background colour, added inside the list at its top so it
// scrolls with the content.
constexpr double kTopStripHeight = 3;
constexpr double kTextAreaHeight = 51;
constexpr std::int32_t kVideoFromRecentList = 1;
constexpr const char* kNoEntryFound = "No Entry Found";

using dw::config;

}  // namespace

// 0 before the carousel exists, in which case the list starts at the top.
double DWHomeViewController::carouselBottom() const {
  return collectionViewSlider_ ? collectionViewSlider_->frame().maxY() : 0;
}

std::shared_ptr<ui::CollectionView> DWHomeViewController::collectionViewVideos() {
  if (!collectionViewVideos_) {
    const double width = view()->bounds().width();
    // Pads space items 2 points apart and from the edges; phones use no spacing.
    const double s = DWIsPad() ? kPadSpacing : 0;
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    layout->setSectionInset({s, s, s, s});
    layout->setMinimumInteritemSpacing(s);
    layout->setMinimumLineSpacing(s);
    if (DWIsPad()) {
      // Two columns on pads: width 768 gives w1 = (768 − 6) / 2 = 381 and a height of 381 / (16/9)
      // + 51 ≈ 265.3.
      const double w1 = (width - 3 * s) * 0.5;
      layout->setItemSize({w1, w1 / 1.7777777777777777 + kTextAreaHeight});
    } else {
      layout->setItemSize({320, 231});
    }
    // Starts right under the carousel and reaches the view's bottom.
    const double top = carouselBottom();
    collectionViewVideos_ =
        ui::make<ui::CollectionView>(gfx::Rect(0, top, width, view()->bounds().height() - top), layout);
    auto strip = ui::make<ui::View>(gfx::Rect(0, 0, width, kTopStripHeight));
    strip->setBackgroundColor(config()->videoListColorForSpecifier("background"));
    collectionViewVideos_->addSubview(strip);
    collectionViewVideos_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    collectionViewVideos_->setBackgroundColor(gfx::Color::clearColor());
    collectionViewVideos_->setContentInset({0, 0, 0, 0});
    collectionViewVideos_->setAlwaysBounceVertical(true);
    collectionViewVideos_->registerClass<DWVideoCollectionViewCell>(kDWVideoCollectionViewCellIdentifier);
  }
  if (!collectionViewVideos_->superview()) view()->addSubview(collectionViewVideos_);
  // Data source and delegate are set again on every call, not only at creation.
  collectionViewVideos_->setDataSource(self());
  collectionViewVideos_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self()));
  return collectionViewVideos_;
}

void DWHomeViewController::placeListBelowCarousel() {
  // A raised list, whose top inset is above 0, is left where it is.
  if (!collectionViewVideos_ || collectionViewVideos_->contentInset().top > 0) return;
  const double b = carouselBottom();
  gfx::Rect frame = collectionViewVideos_->frame();
  frame.origin.y = b;
  frame.size.height = view()->bounds().height() - b;
  collectionViewVideos_->setFrame(frame);
}

// ---------------------------------------------------------------- pages

void DWHomeViewController::reloadRecentVideos() {
  // beginReload gives the ticket that the request carries back to receive or fail.
  requestRecentVideos(videos_.beginReload());
}

void DWHomeViewController::loadVideos() {
  // Nothing is asked when beginNextPage gives no ticket.
  if (auto ticket = videos_.beginNextPage()) requestRecentVideos(*ticket);
}

void DWHomeViewController::requestRecentVideos(const DWPageTicket& ticket) {
  auto client = DWBuilderClient::sharedClient();
  if (!client) {
    // Without a client the ticket is failed at once.
    videos_.fail(ticket);
    return;
  }
  std::weak_ptr<DWHomeViewController> weak = self();
  client->getRecentVideosWithPage(
      ticket.page,
      [weak, ticket](const nlohmann::json& reply) {
        auto home = weak.lock();
        if (home) home->recentVideosReceived(ticket, DWHomeVideoList(reply));
      },
      DWAlertingConnectionFailures(
          [weak, ticket](const fnd::Error& error) {
            auto home = weak.lock();
            if (home) home->recentVideosFailed(ticket, error);
          },
          [weak, ticket](const fnd::Error& error) {
            auto home = weak.lock();
            // The second callback answers from videos_.failsAgain, or false once the page is gone.
            return home && home->videos_.failsAgain(ticket, error);
          }));
}

void DWHomeViewController::recentVideosReceived(const DWPageTicket& ticket, DWHomeVideoList reply) {
  // A reply that videos_ turns away changes nothing on screen.
  if (!videos_.receive(ticket, std::move(reply.videos), reply.total)) return;
  // While a refresh runs, stopRefresh reloads the list and ends the refresh instead.
  if (refreshing()) return stopRefresh();
  // Page 1 or below reloads everything; later pages reload the section in a batch.
  if (ticket.page <= 1) {
    collectionViewVideos()->reloadData();
  } else {
    reloadCollectionView(false);
  }
  showLoading(false);
  showLoadingMore(false);
}

void DWHomeViewController::recentVideosFailed(const DWPageTicket& ticket, const fnd::Error& error) {
  // While the same page keeps failing the same way the user is told once.
  const bool told = videos_.failsAgain(ticket, error);
  if (!videos_.fail(ticket, error)) return;
  showLoading(false);
  showLoadingMore(false);
  if (refreshing()) stopRefresh();
  // Warns only when this is not a repeat and the backend refused with the no-entry message.
  if (!told && error.code == DWBuilderApiError && error.localizedDescription == kNoEntryFound)
    ui::AlertView::make("Warning", "This channel does not have any video, Please try a different channel",
                        std::string("OK"))
        ->show();
}

void DWHomeViewController::reloadCollectionView(bool animated) {
  auto list = collectionViewVideos();
  // Animations are off for all views during the batch and are turned back on in its completion,
  // whatever animated was.
  ui::View::setAnimationsEnabled(animated);
  std::weak_ptr<DWHomeViewController> weak = self();
  list->performBatchUpdates(
      [weak, list] {
        if (auto home = weak.lock()) home->showLoadingMore(true);
        list->reloadSections({0});
      },
      [weak](bool) {
        ui::View::setAnimationsEnabled(true);
        if (auto home = weak.lock()) home->showLoadingMore(false);
      });
}

void DWHomeViewController::stopRefresh() {
  std::weak_ptr<DWHomeViewController> weak = self();
  // Posted to the main loop, so the reload and the end of the refresh happen after the current
  // call returns.
  fnd::RunLoop::main().post([weak] {
    auto home = weak.lock();
    if (!home) return;
    if (home->collectionViewVideos_) home->collectionViewVideos_->reloadData();
    home->setRefreshing(false);
    // Skipped when the isUITest environment variable is set.
    if (!std::getenv("isUITest"))
      if (auto control = home->refreshControl()) control->endRefreshing();
    home->showLoading(false);
  });
}

// ---------------------------------------------------------------- list rows

gfx::Size DWHomeViewController::recentVideoItemSize() {
  const double width = view()->bounds().width();
  // A pad of width 768 gives 374 × (216.9 − 10 + 51) ≈ 374 × 257.9; a phone of width 375 gives 375
  // × (211.9 + 51) ≈ 375 × 262.9.
  if (DWIsPad()) return {width * 0.5 - 10, width / 3.54 - 10 + kTextAreaHeight};
  return {width, width / 1.77 + kTextAreaHeight};
}

long DWHomeViewController::recentVideoRowCount() {
  // Without in-list ads, each video takes one row.
  if (!DWInFeedAdRows::enabled()) return static_cast<long>(videos_.count());
  return DWInFeedAdRows::rowMap().rowCount(videos_.count());
}

std::optional<std::size_t> DWHomeViewController::recentVideoIndexForRow(long row) {
  if (row < 0) return std::nullopt;
  if (!DWInFeedAdRows::enabled()) return static_cast<std::size_t>(row);
  return DWInFeedAdRows::rowMap().videoIndexForRow(row);
}

std::shared_ptr<ui::CollectionViewCell> DWHomeViewController::recentVideoCell(ui::CollectionView& list,
                                                                              ui::IndexPath ip) {
  auto cell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(
      list.dequeueReusableCellWithReuseIdentifier(kDWVideoCollectionViewCellIdentifier, ip));
  if (!cell) return ui::make<ui::CollectionViewCell>();
  const bool ads = DWInFeedAdRows::enabled();
  if (ads && DWInFeedAdRows::rowMap().isAdRow(ip.item())) {
    if (!inFeedAds()->isHidden(ip)) {
      inFeedAds()->placeAdInCell(*cell, ip);
      return cell;
    }
    // Collapsed: filled as the video at r − r / N (the row has no size).
    const auto row = static_cast<std::size_t>(ip.item());
    // With n = 5, row 10 shows video 10 − 2 = 8; when itemAt gives null, the cell's video is left
    // unchanged.
    if (auto video = videos_.itemAt(row - row / DWInFeedAdRows::rowMap().n)) cell->setVideo(video);
    return cell;
  }
  auto index = recentVideoIndexForRow(ip.item());
  auto video = index ? videos_.itemAt(*index) : nullptr;
  if (video) cell->setVideo(video);
  if (ads) DWInFeedAdRows::restoreVideoCell(*cell, video);
  return cell;
}

void DWHomeViewController::recentVideoSelected(ui::IndexPath ip) {
  // A tap on an ad row opens nothing.
  auto index = recentVideoIndexForRow(ip.item());
  if (!index) return;
  openVideo(videos_.itemAt(*index), kVideoFromRecentList);
}

// ---------------------------------------------------------------- in-list ad rows

std::shared_ptr<DWInFeedAdRows> DWHomeViewController::inFeedAds() {
  // Made once. The host callbacks hold the page weakly and fall back to no list and a 320 × 231
  // item once it is gone.
  if (inFeedAds_) return inFeedAds_;
  std::weak_ptr<DWHomeViewController> weak = self();
  DWInFeedAdRows::Host host;
  host.list = [weak]() -> std::shared_ptr<ui::CollectionView> {
    auto home = weak.lock();
    return home ? home->collectionViewVideos_ : nullptr;
  };
  host.itemSize = [weak] {
    auto home = weak.lock();
    return home ? home->recentVideoItemSize() : gfx::Size(320, 231);
  };
  host.probeOffset = 90;
  host.pause = [weak](const std::shared_ptr<DWPrerollView>& v) {
    if (auto home = weak.lock()) home->pausePreroll(v);
  };
  host.resume = [weak](const std::shared_ptr<DWPrerollView>& v) {
    if (auto home = weak.lock()) home->resumePreroll(v);
  };
  inFeedAds_ = std::make_shared<DWInFeedAdRows>(std::move(host));
  return inFeedAds_;
}

void DWHomeViewController::preloadInFeedAdForFrame(const gfx::Rect& frame,
                                                   const std::shared_ptr<DWPrerollView>& preroll) {
  inFeedAds()->preloadInFeedAdForFrame(frame, preroll);
}

void DWHomeViewController::checkCustomPreroll(const std::shared_ptr<DWPrerollView>& preroll) {
  inFeedAds()->checkCustomPreroll(preroll);
}

void DWHomeViewController::prerollAdCompleted(const fnd::Notification& notification) {
  inFeedAds()->prerollAdCompleted(notification);
}

void DWHomeViewController::pausePreroll(const std::shared_ptr<DWPrerollView>& preroll) {
  if (preroll) preroll->pause();
}

void DWHomeViewController::resumePreroll(const std::shared_ptr<DWPrerollView>& preroll) {
  if (preroll) preroll->resume();
}

// ---------------------------------------------------------------- sliding over the carousel

void DWHomeViewController::recentListWillBeginDragging(ui::CollectionView& list) {
  // The user's drag: a page that failed is asked for again at the next end.
  videos_.userDragged();
  // The slide-back view and then the list come to the front, so the list ends on top.
  if (collectionSlideBack_) view()->bringSubviewToFront(collectionSlideBack_);
  view()->bringSubviewToFront(collectionViewVideos_);
  // An already raised list is not moved again.
  if (list.contentInset().top != 0) return;
  // Raised: the list covers the page and its content stays where it was.
  const float y0 = static_cast<float>(list.frame().minY());
  gfx::Rect frame = list.frame();
  frame.origin.y = 0;
  frame.size.height = view()->bounds().height();
  list.setFrame(frame);
  gfx::EdgeInsets inset = list.contentInset();
  inset.top = carouselBottom();
  list.setContentInset(inset);
  // A list at y0 = 228 moves to y 0 with top inset 228 and offset −228, so its first row stays at
  // 228 on screen.
  list.setContentOffset({list.contentOffset().x, -static_cast<double>(y0)});
}

void DWHomeViewController::recentListDidScroll(ui::CollectionView& list) {
  if (DWInFeedAdRows::enabled()) {
    auto ads = inFeedAds();
    checkCustomPreroll(ads->customPreroll);
    checkCustomPreroll(ads->customPreroll2);
  }
  const double b = carouselBottom();
  const double height = view()->bounds().height();
  double y = list.contentOffset().y;
  if (y < -b) {
    // Never further down than the carousel's bottom edge.
    list.setContentOffset({list.contentOffset().x, -b});
    y = -b;
  }
  // Near its top while raised, the slide-back view starts at −y, the list's visual top, and
  // reaches the view's bottom.
  if (y < 100 && list.contentInset().top > 0 && collectionSlideBack_) {
    const double width = collectionViewSlider_ ? collectionViewSlider_->frame().width() : view()->bounds().width();
    collectionSlideBack_->setFrame({0, -y, width, height + y});
  }
  const double listHeight = list.frame().height();
  // The darkening applies while the list is rising or settling, still no lower than the carousel's
  // bottom, and no more than 50 points scrolled.
  const bool raised = y < 0 && listHeight > height - b;
  const bool settled = y > 0 && listHeight < height;
  if ((raised || settled) && list.frame().minY() <= b && y <= 50 && b > 0) {
    // With b = 228, y = −228 gives about 0, y = −114 about 0.75 and y = 0 gives 1.5, so the blur
    // grows as the list rises over the carousel.
    blurAlpha_ = static_cast<float>(y / (b * 0.666) + 1.5);
    if (collectionViewSlider_ && pageControl_) {
      auto tile = std::dynamic_pointer_cast<DWHomeCollectionViewCell>(
          collectionViewSlider_->cellForItemAtIndexPath(ui::IndexPath::forItem(pageControl_->currentPage() + 1, 0)));
      if (tile && tile->blurEffectView()) tile->blurEffectView()->setAlpha(blurAlpha_);
    }
  }
  // The end check runs on every scroll, after the clamp.
  recentListEndStep(list);
}

void DWHomeViewController::recentListEndStep(ui::CollectionView& list) {
  const double b = carouselBottom();
  // The list's bounds and sizes, the loading state and the banner setting go to
  // DWListEndActionFor, which picks one action.
  DWListEndState state;
  state.visibleBounds = list.bounds();
  state.contentHeight = list.contentSize().height;
  state.bandWidth = view()->frame().width();
  state.listHeight = list.frame().height();
  state.fullHeight = view()->bounds().height() - b;
  state.loading = videos_.isLoading();
  state.hasMore = videos_.hasMore();
  state.bannerAdsEnabled = config()->areBannerAdsEnabled();
  gfx::Rect frame = list.frame();
  switch (DWListEndActionFor(state)) {
    case DWListEndAction::LoadNextPage:
      showLoadingMore(true);
      loadVideos();
      break;
    case DWListEndAction::MakeRoomForBanner: {
      // Shortened so the list ends above the root banner.
      frame.size.height = view()->frame().height() - b - DWRootBannerHeight();
      list.setFrame(frame);
      break;
    }
    case DWListEndAction::RestoreHeight:
      // Back to the full height below the carousel.
      frame.size.height = state.fullHeight;
      list.setFrame(frame);
      break;
    case DWListEndAction::None:
      break;
  }
}

void DWHomeViewController::scollViewVideosOptimizeFrame() {
  auto& list = *collectionViewVideos_;
  const double y = list.contentOffset().y;
  // Only a raised list whose offset is 0 or less is settled.
  if (list.contentInset().top <= 0 || y > 0) return;
  // Back at its top: settled below the carousel, content at its start.
  gfx::Rect frame = list.frame();
  // An offset of −228 puts the frame at y 228 with height view − 228; with the inset and offset
  // zeroed, the rows stay where they were on screen.
  frame.origin.y = -y;
  frame.size.height = view()->bounds().height() - frame.origin.y;
  list.setContentInset({0, 0, 0, 0});
  list.setFrame(frame);
  list.setContentOffset({list.contentOffset().x, 0});
}

// ---------------------------------------------------------------- touch drag

void DWHomeViewController::touchesBegan(const ui::Touch& touch) {
  auto label = std::dynamic_pointer_cast<ui::Label>(touch.view.lock());
  if (label && collectionViewVideos_) {
    const gfx::Point at = touch.locationInView(collectionViewVideos_.get());
    // A drag starts only on a label inside the list's area; its start point is kept in list
    // coordinates.
    if (label->frame().contains(at)) {
      dragging_ = true;
      oldX_ = static_cast<float>(at.x);
      oldY_ = static_cast<float>(at.y);
    }
  }
  DWViewController::touchesBegan(touch);
}

void DWHomeViewController::touchesMoved(const ui::Touch& touch) {
  if (dragging_ && collectionViewVideos_ && std::dynamic_pointer_cast<ui::Label>(touch.view.lock())) {
    const gfx::Point at = touch.locationInView(collectionViewVideos_.get());
    gfx::Rect frame = collectionViewVideos_->frame();
    // The list's top follows the finger: a touch 40 points above its start puts the list 40 points
    // above the carousel's bottom.
    frame.origin.y = carouselBottom() - (at.y - oldY_);
    collectionViewVideos_->setFrame(frame);
  }
  DWViewController::touchesMoved(touch);
}

void DWHomeViewController::touchesEnded(const ui::Touch& touch) {
  // Ends any label drag, whether or not it moved.
  dragging_ = false;
  DWViewController::touchesEnded(touch);
}
