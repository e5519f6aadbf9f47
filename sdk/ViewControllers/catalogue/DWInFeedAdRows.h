#pragma once
// The in-list video-ad rows of a video list (the channel page's grid and the
// home page's recent videos): every N-th row position (N the configuration's
// in-feed frequency) is an ad row, over whose picture the list places one of
// its two ad views (DWPrerollView in in-list mode). The views take turns:
// the first serves the ad rows of odd ordinal (rows N, 3N, ...), the second
// those of even ordinal (2N, 4N, ...); while one is on screen the other is
// prepared for its next row. A view plays muted while its row is in sight,
// pauses when the row leaves, and once its ad has played to the end the ad
// rows then in sight collapse for the life of the list.
//
// An ad row takes its room from the start, whether or not its view has come
// yet (a view still on its way is placed over the row when it comes), so
// that no row grows under the user as views arrive or a later page is laid
// out. A slot whose ad could not be had takes no room: its rows close (and
// open again should an ad come for it later) at once, with the list kept
// where it is, its first row in sight staying in its place.
//
// DWInFeedRowMap is the row arithmetic; DWInFeedAdRows holds one list's ad
// state and runs the mechanism for the list, which tells it what differs
// (see Host).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "adsdk/DWPrerollView.h"
#include "fnd/NotificationCenter.h"
#include "ui/CollectionView.h"
#include "ui/IndexPath.h"

class DWVideo;
class DWVideoCollectionViewCell;

// Rows of a list with an ad row at every N-th position. N below 2 gives no
// ad rows (with N = 1 no row after the first would show a video).
struct DWInFeedRowMap {
  std::uint64_t n = 0;

  bool hasAdRows() const { return n >= 2; }
  // Row r (from 0) is an ad row when r ≥ 1 and r is a multiple of N.
  bool isAdRow(long row) const;
  // The ad view an ad row belongs to: 1 for an odd ordinal r / N, else 2.
  int viewTagForRow(long row) const;
  // The video index a row shows: r − r / N; none for an ad row.
  std::optional<std::size_t> videoIndexForRow(long row) const;
  // Rows for `videos` loaded videos: up to the row of the last video, so
  // every video is shown and the list never ends on an ad row.
  long rowCount(std::size_t videos) const;
};

// The "Advertisement" title an ad row's cell shows.
inline constexpr const char* kDWInFeedAdTitle = "Advertisement";

class DWInFeedAdRows : public std::enable_shared_from_this<DWInFeedAdRows> {
public:
  // What differs between the lists.
  struct Host {
    // The list the views live in (a subview of it, not of a cell).
    std::function<std::shared_ptr<ui::CollectionView>()> list;
    // The list's item size for row 0.
    std::function<gfx::Size()> itemSize;
    // How far below a view's top edge its on-screen probe lies.
    double probeOffset = 90;
    // The channel page re-arms above a view less than 2 points tall.
    bool rearmAboveFlatView = false;
    // How the list pauses and resumes a view (the home page goes through its
    // pausePreroll and resumePreroll).
    std::function<void(const std::shared_ptr<DWPrerollView>&)> pause;
    std::function<void(const std::shared_ptr<DWPrerollView>&)> resume;
  };

  explicit DWInFeedAdRows(Host host) : host_(std::move(host)) {}
  ~DWInFeedAdRows();

  // In-list ads on in the configuration, with ad rows.
  static bool enabled();
  // The rows as the configuration has them now (no ad rows while in-list
  // ads are off).
  static DWInFeedRowMap rowMap();

  // Each time the list appears: the first view asked for (or rewound or
  // refreshed), the row counters back at N and 2N, the completion heard.
  void prepare();
  void stopObservingCompletion();
  // Requests, rewinds or refreshes an ad view for the frame.
  void preloadInFeedAdForFrame(const gfx::Rect& frame, const std::shared_ptr<DWPrerollView>& preroll);
  // After a scroll: plays, pauses or re-arms the view.
  void checkCustomPreroll(const std::shared_ptr<DWPrerollView>& preroll);
  // "com.rodidiv.dwiossdk.prerollcomplete".
  void prerollAdCompleted(const fnd::Notification& notification);

  // An ad row's cell: the advertisement labels and, unless the row has
  // collapsed, the row's view placed over its picture, shown and muted.
  void placeAdInCell(DWVideoCollectionViewCell& cell, ui::IndexPath ip);
  // A video row's cell that last showed an ad row: its labels filled again.
  static void restoreVideoCell(DWVideoCollectionViewCell& cell, const std::shared_ptr<DWVideo>& video);
  // The size of a row: zero for an ad row collapsed or of a slot that has
  // no ad (its request failed), else the normal size, whether or not the
  // row's view has come yet.
  gfx::Size sizeForRow(ui::IndexPath ip, gfx::Size normal) const;
  bool isHidden(ui::IndexPath ip) const;
  // The slot (1 or 2) has no ad: its request failed and no view came since;
  // the second also while the first has none, as it is only asked for once
  // the first view has been shown.
  bool slotHasNoAd(int tag) const;
  // An ad row's cell went out of sight: its view pauses.
  void adRowEndedDisplay(ui::IndexPath ip);
  // The view of an ad row (either slot).
  std::shared_ptr<DWPrerollView> viewForRow(long row) const;
  // Both views pause (the list is covered).
  void pauseAll();
  // Both views dismissed and let go (the list leaves for good).
  void dismissAll();
  // Views lying in the list pause and get a zero frame; those of visible,
  // uncollapsed ad rows then get their cell's picture frame again.
  void replaceAfterRotation();

  // ---- the list's ad state
  std::shared_ptr<DWPrerollView> customPreroll;   // tag 1: odd ordinals
  std::shared_ptr<DWPrerollView> customPreroll2;  // tag 2: even ordinals
  bool customPrerollIsReady = false, customPreroll2IsReady = false;
  bool customPrerollIsFinish = false, customPreroll2IsFinish = false;
  std::int32_t cPrerollNum = 0, cPreroll2Num = 0;
  std::vector<ui::IndexPath> hideCellIndexPaths;

private:
  // The view's frame over the cell's picture, in the list's coordinates.
  void placeView(const std::shared_ptr<DWPrerollView>& view, DWVideoCollectionViewCell& cell);
  // Whether the slot has an ad changed: its rows open or close at once,
  // the list keeping its first video row in sight where it stands.
  void setSlotHasNoAd(int tag, bool none);
  void reloadKeepingRowsInPlace();
  Host host_;
  bool noAdInSlot1_ = false, noAdInSlot2_ = false;
};
