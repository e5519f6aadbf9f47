/*
 * Builds and drives the player's MORE VIDEOS grid, with the controller acting as the grid's data
 * source and delegate. Geometry helpers size the items from the view's width and the orientation.
 * loadVideos asks the backend for the next page of the source that videoFrom_ picks, and each
 * reply or failure goes back through the paged list with its ticket before the grid reloads.
 * Scrolling near the end asks for the next page, a drag is reported to the list, and a tap posts
 * the chosen video's id.
 */
#include "sdk/ViewControllers/player/DWMoreVideosCollectionViewController.h"

#include <cmath>

#include "fnd/Json.h"
#include "fnd/NotificationCenter.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/Application.h"

namespace {

// Spacing between items and around the grid.
double spacing() { return DWIsPad() ? 8 : 4; }
// Room for the title under the picture.
double titleRoom() { return DWIsPad() ? 40 : 20; }
// Width over height of the picture, so a 320-wide picture is 175 tall, matching the phone layout's
// default item size.
constexpr double kPictureRatio = 320.0 / 175.0;

ui::InterfaceOrientation barOrientation() { return ui::Application::shared()->statusBarOrientation(); }

}  // namespace

DWMoreVideosCollectionViewController::DWMoreVideosCollectionViewController() = default;

// Casts the shared owner back to this class. The controller must already be owned by a shared_ptr,
// as make_shared in initWithLayoutRect gives; otherwise shared_from_this throws std::bad_weak_ptr.
std::shared_ptr<DWMoreVideosCollectionViewController> DWMoreVideosCollectionViewController::self() {
  return std::static_pointer_cast<DWMoreVideosCollectionViewController>(shared_from_this());
}

std::shared_ptr<DWMoreVideosCollectionViewController> DWMoreVideosCollectionViewController::initWithLayoutRect(
    const gfx::Rect& rect) {
  auto list = std::make_shared<DWMoreVideosCollectionViewController>();
  auto grid = ui::make<ui::CollectionView>(rect, generateLayoutWithFrame(rect));
  grid->setContentInset({0, 0, DWIsPad() ? 35.0 : 20.0, 0});
  grid->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  grid->setBackgroundColor(gfx::Color::clearColor());
  grid->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(list));
  grid->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(list));
  grid->setAllowsSelection(true);
  grid->setAlwaysBounceVertical(true);
  grid->registerClass<DWVideoCollectionViewCell>(kDWVideoCollectionViewCellIdentifier);
  // The grid is stored before setView, so a later loadView finds it and does not build a second
  // grid.
  list->collectionView_ = grid;
  list->setView(grid);
  return list;
}

void DWMoreVideosCollectionViewController::loadView() {
  if (!collectionView_) {
    // An empty rectangle; the grid gets a real frame later, for instance through
    // relayoutCollectionView.
    const gfx::Rect rect;
    collectionView_ = ui::make<ui::CollectionView>(rect, generateLayoutWithFrame(rect));
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self()));
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self()));
    collectionView_->registerClass<DWVideoCollectionViewCell>(kDWVideoCollectionViewCellIdentifier);
  }
  setView(collectionView_);
}

std::shared_ptr<ui::CollectionView> DWMoreVideosCollectionViewController::collectionView() {
  // Called for its side effect of loading the view, which runs loadView and builds the grid when
  // none exists yet.
  view();
  return collectionView_;
}

// ===== Geometry ===================================================================================

gfx::Size DWMoreVideosCollectionViewController::itemSizeForWidth(double W) {
  const double s = spacing();
  // Three columns leave four gaps (both edges plus two between) and two columns leave three. For
  // example, on a phone with s=4 and W=328, width=(328-12)/2=158 and
  // height=floor(158*175/320)+20=86+20=106.
  const double width = DWIsPad() && ui::isLandscape(barOrientation()) ? (W - 4 * s) / 3 : (W - 3 * s) / 2;
  return {width, std::floor(width / kPictureRatio) + titleRoom()};
}

std::shared_ptr<ui::CollectionViewFlowLayout> DWMoreVideosCollectionViewController::generateLayoutWithFrame(
    const gfx::Rect& frame) {
  const double s = spacing();
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
  layout->setSectionInset({s, s, s, s});
  layout->setMinimumInteritemSpacing(s);
  layout->setMinimumLineSpacing(s);
  // The default the item-size callback always overrides.
  if (DWIsPad()) {
    // Uses the same column count as itemSizeForWidth but takes the width from the given frame and
    // adds no title room, which the size callback adds.
    const double W = frame.width();
    const double w = barOrientation() == ui::InterfaceOrientation::Portrait ? (W - 3 * s) / 2 : (W - 4 * s) / 3;
    layout->setItemSize({w, w / kPictureRatio});
  } else {
    layout->setItemSize({320, 175});
  }
  return layout;
}

void DWMoreVideosCollectionViewController::relayoutCollectionView(const gfx::Rect& rect) {
  auto grid = collectionView();
  // The grid is hidden while the layout is swapped, and its offset is saved first and restored
  // afterwards, so the user keeps their place.
  grid->setAlpha(0);
  const gfx::Point offset = grid->contentOffset();
  auto layout = generateLayoutWithFrame(rect);
  if (auto current = grid->collectionViewLayout()) current->invalidateLayout();
  grid->setFrame(rect);
  grid->setCollectionViewLayout(layout);
  grid->setContentOffset(offset);
  ui::View::animate(0, [grid] { grid->setAlpha(1); });
}

std::optional<gfx::Size> DWMoreVideosCollectionViewController::collectionViewLayoutSizeForItemAtIndexPath(
    ui::CollectionView&, ui::CollectionViewLayout&, ui::IndexPath) {
  // Every item gets the same size, taken from the view's current width rather than from the
  // layout's default.
  return itemSizeForWidth(view()->bounds().width());
}

// ===== Pages ======================================================================================

void DWMoreVideosCollectionViewController::loadVideos() {
  // The ticket names the page being asked for. Every reply and failure carries it back, so the
  // list can ignore answers it no longer expects.
  auto ticket = list_.beginNextPage();
  if (!ticket) return;
  auto client = DWBuilderClient::sharedClient();
  if (!client) {
    // With no client the page fails at once with an empty error, so the list does not stay
    // loading.
    pageFailed(*ticket);
    return;
  }
  std::weak_ptr<DWMoreVideosCollectionViewController> weak = self();
  auto failure = [weak, ticket = *ticket](const fnd::Error& error) {
    if (auto s = weak.lock()) s->pageFailed(ticket, error);
  };
  // While the same page keeps failing the same way the user is told once.
  auto toldBefore = [weak, ticket = *ticket](const fnd::Error& error) {
    auto s = weak.lock();
    return s && s->list_.failsAgain(ticket, error);
  };
  // The featured and latest videos come as backend entries under "data".
  auto entries = [weak, ticket = *ticket](const nlohmann::json& reply) {
    auto s = weak.lock();
    if (!s) return;
    std::vector<std::shared_ptr<DWVideo>> page;
    if (auto data = fnd::jsonArray(reply, "data"))
      for (const auto& entry : *data)
        if (auto video = DWVideo::initWithEntry(entry)) page.push_back(std::move(video));
    // When the reply has no "total", totalFrom gets no value.
    const nlohmann::json* total = fnd::jsonValue(reply, "total");
    s->pageReceived(ticket, std::move(page),
                    DWPageRequests::totalFrom(total ? std::optional<nlohmann::json>(*total) : std::nullopt));
  };
  switch (videoFrom_) {
    case kFromCarousel:
      client->getFeatureVideosWithPage(ticket->page, entries, DWAlertingConnectionFailures(failure, toldBefore));
      break;
    case kFromRecentList:
      client->getVideosWithPage(ticket->page, entries, DWAlertingConnectionFailures(failure, toldBefore));
      break;
    default: {
      // With no channel, or a channel without an id, the request goes out with an empty id.
      const std::string channelID = channel_ ? channel_->channelID().value_or("") : std::string();
      client->getChannelVideosWithChannelIDPageSuccessFailure(
          channelID, ticket->page,
          [weak, ticket = *ticket](const DWVideoPage& reply) {
            if (auto s = weak.lock())
              s->pageReceived(ticket, reply.videos.value_or(std::vector<std::shared_ptr<DWVideo>>{}),
                              DWPageRequests::totalFrom(reply.total));
          },
          DWAlertingConnectionFailures(failure, toldBefore));
      break;
    }
  }
}

void DWMoreVideosCollectionViewController::pageReceived(const DWPageTicket& ticket,
                                                        std::vector<std::shared_ptr<DWVideo>> page,
                                                        std::optional<long long> total) {
  // The list rejects a reply for a ticket it no longer expects, and then the grid is not reloaded.
  if (!list_.receive(ticket, std::move(page), total)) return;
  collectionView()->reloadData();
}

// No message of its own; with videos shown, the page is asked for again at
// the end of the grid once the user drags it.
void DWMoreVideosCollectionViewController::pageFailed(const DWPageTicket& ticket, const fnd::Error& error) {
  list_.fail(ticket, error);
}

void DWMoreVideosCollectionViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Only the grid's own scrolling counts.
  if (&scrollView != collectionView_.get()) return;
  DWListEndState s;
  s.visibleBounds = scrollView.bounds();
  s.contentHeight = scrollView.contentSize().height;
  s.bandWidth = view()->frame().width();
  s.loading = list_.isLoading();
  s.hasMore = list_.hasMore();
  // DWListEndActionFor decides from the visible bounds, the content height, the view's width and
  // the list's loading and more flags. Only its LoadNextPage answer asks for a page, and
  // loadVideos refuses itself while a page is under way.
  if (DWListEndActionFor(s) == DWListEndAction::LoadNextPage) loadVideos();
}

void DWMoreVideosCollectionViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Tells the list the user dragged, which lets a failed page be asked for again at the end of the
  // grid.
  if (&scrollView == collectionView_.get()) list_.userDragged();
}

// ===== Cells and taps =============================================================================

long DWMoreVideosCollectionViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, long) {
  return static_cast<long>(list_.count());
}

std::shared_ptr<ui::CollectionViewCell> DWMoreVideosCollectionViewController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& cv, ui::IndexPath ip) {
  // Cells of this grid are never home-page cells (the flag's default).
  return DWVideoCollectionViewCell::dequeueShowingVideo(
      cv, ip, ip.row >= 0 ? list_.itemAt(static_cast<std::size_t>(ip.row)) : nullptr);
}

void DWMoreVideosCollectionViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                                                 ui::IndexPath ip) {
  // A negative row gives no video, so itemAt only sees row numbers that fit size_t.
  auto video = ip.row >= 0 ? list_.itemAt(static_cast<std::size_t>(ip.row)) : nullptr;
  if (!video) return;
  // A video without an id is posted with an empty string.
  fnd::NotificationCenter::defaultCenter().post(kDWMoreVideosSelectedNotification, {{"videoId", video->videoID().value_or("")}});
}
