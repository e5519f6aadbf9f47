/*
 * Lays advert rows into the recent-videos list and drives its two in-feed ad views. DWInFeedRowMap
 * turns the configured frequency N into row arithmetic, so rows N, 2N, 3N… are ad rows and they
 * alternate between view tag 1 and tag 2. DWInFeedAdRows fetches each ad view and places it over
 * an ad row's cell. As the list scrolls, checkCustomPreroll plays the view in sight, pauses the
 * one that left, and re-requests the other view N rows further on. A completed ad collapses its
 * row, and a slot that found no ad shrinks its rows to zero.
 */
#include "sdk/ViewControllers/catalogue/DWInFeedAdRows.h"

#include <algorithm>

#include "adsdk/DWIOSDK.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWTimeFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "sdk/Views/catalogue/DWVideoThumbnailView.h"
#include "ui/Label.h"

namespace {

// The tile's text area under the picture.
constexpr double kTextArea = 51;

// Copies the value under the key; none when the object lacks it.
std::optional<nlohmann::json> field(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return *it;
}

// Playing: its player runs and reports no error.
bool playing(const std::shared_ptr<DWPrerollView>& view) {
  // A view without a player, a stopped one (rate 0) or one holding an error all count as not
  // playing.
  auto layer = view ? view->player() : nullptr;
  return layer && layer->player() && layer->player()->rate() > 0 && !layer->player()->error();
}

}  // namespace

// ---- rows

bool DWInFeedRowMap::isAdRow(long row) const {
  // Row 0 is never an ad row, though 0 % N is 0.
  return hasAdRows() && row >= 1 && static_cast<std::uint64_t>(row) % n == 0;
}

int DWInFeedRowMap::viewTagForRow(long row) const {
  if (!hasAdRows() || row < 0) return 0;
  // With N = 4: row 4 gives tag 1, row 8 tag 2, row 12 tag 1 again.
  return (static_cast<std::uint64_t>(row) / n) % 2 == 1 ? 1 : 2;
}

std::optional<std::size_t> DWInFeedRowMap::videoIndexForRow(long row) const {
  if (row < 0 || isAdRow(row)) return std::nullopt;
  if (!hasAdRows()) return static_cast<std::size_t>(row);
  const auto r = static_cast<std::uint64_t>(row);
  // Subtracts the ad rows at or before this row: with N = 4, row 5 shows video 5 − 1 = 4.
  return static_cast<std::size_t>(r - r / n);
}

long DWInFeedRowMap::rowCount(std::size_t videos) const {
  if (!hasAdRows() || videos == 0) return static_cast<long>(videos);
  // The row of video i: i below N, else after one ad row per N − 1 videos.
  const std::uint64_t last = videos - 1;
  // With N = 4 and 8 videos: last is 7, giving row 7 + 1 + 3 / 3 = 9 and a count of 10, so the
  // list never ends on an ad row.
  const std::uint64_t row = last < n ? last : last + 1 + (last - n) / (n - 1);
  return static_cast<long>(row + 1);
}

// ---- the list's ads

DWInFeedAdRows::~DWInFeedAdRows() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

bool DWInFeedAdRows::enabled() {
  auto config = DWConfigManager::sharedManager();
  return config->areInFeedAdsEnabled() && DWInFeedRowMap{config->dwioAdFrequencyInFeed()}.hasAdRows();
}

DWInFeedRowMap DWInFeedAdRows::rowMap() {
  // A disabled configuration yields the empty map, so every caller sees no ad rows.
  if (!DWConfigManager::sharedManager()->areInFeedAdsEnabled()) return {};
  return DWInFeedRowMap{DWConfigManager::sharedManager()->dwioAdFrequencyInFeed()};
}

void DWInFeedAdRows::prepare() {
  const auto map = rowMap();
  if (!map.hasAdRows()) return;
  const gfx::Size s = host_.itemSize();
  const double n = static_cast<double>(map.n);
  // Asks for the first ad at row N's top (N row heights down), leaving out the 51-point text area
  // under the picture.
  preloadInFeedAdForFrame(gfx::Rect(0, s.height * n, s.width, s.height - kTextArea), customPreroll);
  cPrerollNum = static_cast<std::int32_t>(map.n);
  cPreroll2Num = static_cast<std::int32_t>(2 * map.n);
  // Dropped first so that a repeated prepare leaves one observer, not two.
  stopObservingCompletion();
  // The observer holds a weak reference, so it never keeps these rows alive.
  std::weak_ptr<DWInFeedAdRows> weak = weak_from_this();
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, DWAdPrerollCompletedNotification, [weak](const fnd::Notification& n) {
        if (auto self = weak.lock()) self->prerollAdCompleted(n);
      });
}

void DWInFeedAdRows::stopObservingCompletion() {
  fnd::NotificationCenter::defaultCenter().removeObserver(this, DWAdPrerollCompletedNotification);
}

void DWInFeedAdRows::preloadInFeedAdForFrame(const gfx::Rect& frame, const std::shared_ptr<DWPrerollView>& preroll) {
  auto config = DWConfigManager::sharedManager();
  const std::string appID = config->dwioAppIdInFeed().value_or("");
  const std::string unitID = config->dwioAdUnitIdInFeed().value_or("");
  std::string gender;
  long age = 0;
  auto user = DWUserManager::sharedManager();
  if (user->isUserLoggedIn()) {
    auto profile = user->userProfile();
    if (profile && !profile->isEmpty()) {
      // Targeting uses the profile only for a logged-in user with a non-empty profile; otherwise
      // gender stays empty and age 0.
      gender = DWAdTargetingGender(field(profile->entry(), "gender"));
      age = DWAdTargetingAge(field(profile->entry(), "dob"));
    }
  }

  if (!preroll) {
    // Without its list the request would become an interstitial's.
    auto list = host_.list();
    if (!list) return;
    std::weak_ptr<DWInFeedAdRows> weak = weak_from_this();
    // The slot to be filled: the first while it is empty, else the second.
    const int slot = customPreroll ? 2 : 1;
    DWIOSDK::getInFeedAdInView(
        list, frame, appID, unitID, gender, age,
        [weak](const std::shared_ptr<ui::View>& made) {
          auto self = weak.lock();
          auto view = std::dynamic_pointer_cast<DWPrerollView>(made);
          if (!self || !view) return;
          int tag = 1;
          // The slot is settled when the view arrives: slot 1 while it is empty or already holds
          // this view, else slot 2.
          if (!self->customPreroll || self->customPreroll == view) {
            view->setTag(1);
            self->customPreroll = view;
            self->customPrerollIsReady = true;
            self->customPrerollIsFinish = false;
          } else {
            tag = 2;
            view->setTag(2);
            self->customPreroll2 = view;
            self->customPreroll2IsReady = true;
            self->customPreroll2IsFinish = false;
          }
          if (auto grid = self->host_.list()) grid->addSubview(view);
          // Marks the slot as having an ad; this reloads the list only when the flag changes.
          self->setSlotHasNoAd(tag, false);
        },
        [weak, slot](const fnd::Error&) {
          auto self = weak.lock();
          // A failure marks the slot empty only if no view has reached it since the request.
          if (self && !(slot == 1 ? self->customPreroll : self->customPreroll2)) self->setSlotHasNoAd(slot, true);
        });
    return;
  }

  auto layer = preroll->player();
  auto queue = layer ? layer->player() : nullptr;
  auto item = queue ? queue->currentItem() : nullptr;
  const double t = item ? queue->currentTime() : 0;
  // An ad that has played under 3 s is rewound instead of being replaced by a new one.
  if (item && t < 3.0) {
    // Played less than 3 s: the same ad again from its start.
    queue->seekToTime(0);
    return;
  }
  // Holds these rows strongly until the refresh answers.
  auto self = shared_from_this();
  DWIOSDK::refreshInFeedAd(
      preroll, appID, unitID, gender, age,
      [self](const std::shared_ptr<ui::View>& refreshed) {
        auto view = std::dynamic_pointer_cast<DWPrerollView>(refreshed);
        if (!view) return;
        // A refreshed view keeps its tag, which names the slot it returns to.
        if (view->tag() == 1) {
          self->customPreroll = view;
          self->customPrerollIsReady = true;
          self->customPrerollIsFinish = false;
        } else if (view->tag() == 2) {
          self->customPreroll2 = view;
          self->customPreroll2IsReady = true;
          self->customPreroll2IsFinish = false;
        }
      },
      [](const fnd::Error&) {});
}

void DWInFeedAdRows::checkCustomPreroll(const std::shared_ptr<DWPrerollView>& preroll) {
  auto list = host_.list();
  const auto map = rowMap();
  if (!preroll || !list || !map.hasAdRows()) return;
  const gfx::Rect visible(0, list->contentOffset().y, list->bounds().width(), list->bounds().height());
  const gfx::Rect f = preroll->frame();
  // A 1 × 1 probe at the view's centre, probeOffset below its top, stands for the view being in
  // sight.
  const gfx::Rect probe(preroll->center().x, f.minY() + host_.probeOffset, 1, 1);
  const bool onScreen = probe.intersects(visible);
  const bool first = preroll == customPreroll;
  const bool isPlaying = playing(preroll);
  const bool finished = first ? customPrerollIsFinish : (preroll == customPreroll2 && customPreroll2IsFinish);

  if (onScreen) {
    if (!isPlaying && !finished && f.width() > 0 && f.height() > 0) host_.resume(preroll);
    return;
  }
  // Nothing to do for a view that is neither playing nor finished: it was never started on screen.
  if (!isPlaying && !finished) return;
  if (isPlaying) host_.pause(preroll);
  // The other view gets ready for its next row, once per turn.
  bool& otherReady = first ? customPreroll2IsReady : customPrerollIsReady;
  if (otherReady) return;
  // Set before the request, so further scroll events do not re-request the other view until
  // placeAdInCell clears the flag.
  otherReady = true;
  const gfx::Size s = host_.itemSize();
  // Example with N = 4: view 1 at row 4 leaves the screen, so view 2 is armed for row 8 at x 0,
  // since 8 is even.
  const std::int32_t next = (first ? cPrerollNum : cPreroll2Num) + static_cast<std::int32_t>(map.n);
  const double x = next % 2 == 1 ? static_cast<float>(s.width) : 0;
  double y = f.minY() + s.height * static_cast<double>(map.n);
  // A collapsed view (under 2 points high) is re-armed one row height above its own top instead.
  if (host_.rearmAboveFlatView && f.height() < 2) y = f.minY() - s.height;
  preloadInFeedAdForFrame(gfx::Rect(x, y, s.width, s.height - kTextArea), first ? customPreroll2 : customPreroll);
  (first ? cPreroll2Num : cPrerollNum) = next;
}

void DWInFeedAdRows::prerollAdCompleted(const fnd::Notification& notification) {
  auto list = host_.list();
  const auto map = rowMap();
  if (!list || !map.hasAdRows()) return;
  // Every visible row whose number is a multiple of N is hidden from now on, so sizeForRow gives
  // it zero size.
  for (const auto& ip : list->indexPathsForVisibleItems())
    if (ip.row >= 0 && static_cast<std::uint64_t>(ip.row) % map.n == 0 && !isHidden(ip))
      hideCellIndexPaths.push_back(ip);
  std::shared_ptr<DWPrerollView> ended;
  if (auto view = notification.userInfo.value<std::shared_ptr<ui::View>>("inFeedAd")) {
    if (*view && *view == customPreroll) {
      customPrerollIsFinish = true;
      ended = customPreroll;
    } else if (*view && *view == customPreroll2) {
      customPreroll2IsFinish = true;
      ended = customPreroll2;
    }
  }
  if (ended) ended->closeFullscreen();
  list->performBatchUpdates([list] { list->reloadData(); },
                            [ended](bool) {
                              // After the reload the finished view shrinks to zero size at its old
                              // top; checkCustomPreroll detects this flat frame.
                              if (ended) ended->setFrame(gfx::Rect(0, ended->frame().minY(), 0, 0));
                            });
}

// ---- cells and sizes

std::shared_ptr<DWPrerollView> DWInFeedAdRows::viewForRow(long row) const {
  const int tag = rowMap().viewTagForRow(row);
  return tag == 1 ? customPreroll : tag == 2 ? customPreroll2 : nullptr;
}

bool DWInFeedAdRows::isHidden(ui::IndexPath ip) const {
  return std::find(hideCellIndexPaths.begin(), hideCellIndexPaths.end(), ip) != hideCellIndexPaths.end();
}

gfx::Size DWInFeedAdRows::sizeForRow(ui::IndexPath ip, gfx::Size normal) const {
  const auto map = rowMap();
  if (!map.isAdRow(ip.row)) return normal;
  // A hidden row, or a row whose slot has no ad, collapses to 0 × 0.
  if (isHidden(ip) || slotHasNoAd(map.viewTagForRow(ip.row))) return gfx::Size(0, 0);
  return normal;
}

bool DWInFeedAdRows::slotHasNoAd(int tag) const {
  if (tag == 1) return noAdInSlot1_;
  // New requests fill slot 1 while it is empty, so slot 2 also counts as empty while slot 1 found
  // none and slot 2 has no view.
  return tag == 2 && (noAdInSlot2_ || (noAdInSlot1_ && !customPreroll2));
}

void DWInFeedAdRows::setSlotHasNoAd(int tag, bool none) {
  bool& flag = tag == 1 ? noAdInSlot1_ : noAdInSlot2_;
  if (flag == none) return;
  flag = none;
  reloadKeepingRowsInPlace();
}

// Rows above the first one in sight may open or close: the list moves by as
// much, so that the first video row in sight stays where it was on screen.
void DWInFeedAdRows::reloadKeepingRowsInPlace() {
  auto list = host_.list();
  if (!list) return;
  const auto map = rowMap();
  const double top = list->contentOffset().y;
  std::optional<ui::IndexPath> anchor;
  double anchorY = 0;
  for (const auto& ip : list->indexPathsForVisibleItems()) {
    if (map.isAdRow(ip.row)) continue;
    auto attributes = list->layoutAttributesForItemAtIndexPath(ip);
    if (!attributes || attributes->frame.maxY() <= top) continue;
    const double y = attributes->frame.minY();
    // The anchor is the highest video row still reaching below the top; rows at one height are
    // ordered by row number.
    if (!anchor || y < anchorY || (y == anchorY && ip.row < anchor->row)) {
      anchor = ip;
      anchorY = y;
    }
  }
  list->reloadData();
  list->layoutIfNeeded();
  if (!anchor) return;
  auto moved = list->layoutAttributesForItemAtIndexPath(*anchor);
  if (!moved || moved->frame.minY() == anchorY) return;
  gfx::Point offset = list->contentOffset();
  // Example: the anchor was at 500 and an ad row above it collapsed by 200, leaving it at 300, so
  // the offset drops by 200; it never goes above the top inset.
  offset.y = std::max(-list->contentInset().top, top + moved->frame.minY() - anchorY);
  list->setContentOffset(offset);
}

void DWInFeedAdRows::placeView(const std::shared_ptr<DWPrerollView>& view, DWVideoCollectionViewCell& cell) {
  auto list = host_.list();
  auto picture = cell.thumbnailView()->imageView();
  const gfx::Rect cellFrame = cell.frame();
  const gfx::Size size = picture->frame().size;
  // The view covers the cell's picture area from the cell's top-left corner.
  view->setFrame(gfx::Rect(cellFrame.minX(), cellFrame.minY(), size.width, size.height));
  if (list && view->superview() == list) list->bringSubviewToFront(view);
}

void DWInFeedAdRows::placeAdInCell(DWVideoCollectionViewCell& cell, ui::IndexPath ip) {
  auto tile = cell.thumbnailView();
  // No picture of the video the reused cell showed: the row waits for its view.
  net::cancelImageRequestOperation(tile->imageView());
  tile->imageView()->setImage(nullptr);
  tile->titleLabel()->setText(std::string(kDWInFeedAdTitle));
  auto posted = tile->postedLabel();
  posted->setText(std::string("by Driftwell Doviz"));
  gfx::Rect pf = posted->frame();
  pf.size.width = 300;
  posted->setFrame(pf);
  tile->durationLabel()->setText(std::string());
  if (auto like = cell.watchLaterButton()) like->setHidden(true);
  // A hidden row gets the ad texts but no view.
  if (isHidden(ip)) return;
  const bool second = rowMap().viewTagForRow(ip.row) == 2;
  auto view = second ? customPreroll2 : customPreroll;
  bool& finish = second ? customPreroll2IsFinish : customPrerollIsFinish;
  bool& otherFinish = second ? customPrerollIsFinish : customPreroll2IsFinish;
  bool& ready = second ? customPreroll2IsReady : customPrerollIsReady;
  if (finish || !view) return;
  if (cell.frame().width() > 0) {
    // Showing one view lets the other play again on its next row.
    otherFinish = false;
    placeView(view, cell);
    view->setHidden(false);
  }
  view->setMuted(true);
  // Clearing ready allows checkCustomPreroll to re-arm this view once more when it leaves the
  // screen.
  ready = false;
}

void DWInFeedAdRows::restoreVideoCell(DWVideoCollectionViewCell& cell, const std::shared_ptr<DWVideo>& video) {
  auto tile = cell.thumbnailView();
  if (auto like = cell.watchLaterButton()) like->setHidden(false);
  // Only a cell still carrying the ad title needs its texts rebuilt; other cells just raise their
  // labels above anything drawn over them.
  if (!video || tile->titleLabel()->text() != kDWInFeedAdTitle) {
    tile->bringSubviewToFront(tile->titleLabel());
    tile->bringSubviewToFront(tile->postedLabel());
    tile->bringSubviewToFront(tile->durationLabel());
    return;
  }
  if (video->title() && !video->title()->empty()) tile->titleLabel()->setText(*video->title());
  std::string posted;
  if (video->publishDate()) posted = DWRelativeTimeFromDate(video->publishDate());
  tile->postedLabel()->setText(posted);
  if (video->duration()) {
    const std::string duration = DWFormattedTimeFromTimeInterval(*video->duration());
    tile->durationLabel()->setText(duration);
    // With a duration, the posted line reads "<relative time> • <duration>".
    tile->postedLabel()->setText(posted + " \u2022 " + duration);
  }
}

void DWInFeedAdRows::adRowEndedDisplay(ui::IndexPath ip) {
  if (!rowMap().isAdRow(ip.row)) return;
  if (auto view = viewForRow(ip.row)) host_.pause(view);
}

void DWInFeedAdRows::pauseAll() {
  for (const auto& view : {customPreroll, customPreroll2})
    if (view) host_.pause(view);
}

void DWInFeedAdRows::dismissAll() {
  auto first = customPreroll, second = customPreroll2;
  // The members are cleared before dismiss runs, so no later call reaches a dismissed view through
  // them.
  customPreroll.reset();
  customPreroll2.reset();
  for (const auto& view : {first, second})
    if (view) view->dismiss();
}

void DWInFeedAdRows::replaceAfterRotation() {
  auto list = host_.list();
  if (!list) return;
  for (const auto& view : {customPreroll, customPreroll2}) {
    if (!view || view->superview() != list) continue;
    host_.pause(view);
    // Both views are paused and zeroed, then only unfinished ones are put back over the visible ad
    // cells at their new frames.
    view->setFrame(gfx::Rect::zero());
  }
  const auto map = rowMap();
  for (const auto& ip : list->indexPathsForVisibleItems()) {
    if (!map.isAdRow(ip.row) || isHidden(ip)) continue;
    auto cell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(list->cellForItemAtIndexPath(ip));
    if (!cell || !(cell->frame().width() > 0)) continue;
    const bool second = map.viewTagForRow(ip.row) == 2;
    auto view = second ? customPreroll2 : customPreroll;
    if ((second ? customPreroll2IsFinish : customPrerollIsFinish) || !view || view->superview() != list) continue;
    placeView(view, *cell);
  }
}
