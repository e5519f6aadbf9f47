#pragma once
// The cell of every video grid (channel page, likes list, home rows and
// banner, the player's more-videos list and search results, the search
// display controller), registered under "DWVideoCollectionViewCell". It holds
// one tile (DWVideoThumbnailView) and, on list cells, the like button: a
// small toggle in the bottom-right corner, over a square, that adds the video
// to the signed-in user's likes list (the backend's watch-later list) or
// removes it.
//
// A like changed here goes to the video state store (DWVideoStateStore),
// which every cell and screen showing the same video observes: each updates
// its record and shows the new state (cells with a short pulse). The cell
// says "Added" or "Removed". A signed-out tap offers the login screen
// instead. A video handed to the cell is first brought to the likes of this
// session.
//
// While a like request runs, further taps on that video's button send
// nothing; a failed request leaves the record and the button as they were
// and says so (unless "Connection Error" has already been shown for it). A reply that comes back after the cell went on to another
// video updates the record it was for, not the cell's new one.
#include <memory>

#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/DataObjects/DW_RSSItem.h"
#include "sdk/Views/catalogue/DWVideoThumbnailView.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewCell.h"

inline constexpr const char* kDWVideoCollectionViewCellIdentifier = "DWVideoCollectionViewCell";

class DWVideoCollectionViewCell : public ui::CollectionViewCell {
  friend class DWVideoCollectionViewCellTestPeer;
public:
  static constexpr double kPulseDuration = 0.5;

  static std::shared_ptr<DWVideoCollectionViewCell> initWithFrame(const gfx::Rect& frame);
  // A cell of the grid (registered under the identifier) showing the video
  // and its like; the grid's plain cell when it has no video cells.
  static std::shared_ptr<ui::CollectionViewCell> dequeueShowingVideo(ui::CollectionView& grid, ui::IndexPath ip,
                                                                     const std::shared_ptr<DWVideo>& video);
  explicit DWVideoCollectionViewCell(const gfx::Rect& frame);
  ~DWVideoCollectionViewCell() override;

  const std::shared_ptr<DWVideo>& video() const { return video_; }
  void setVideo(std::shared_ptr<DWVideo> video);
  const std::shared_ptr<DWSocialItem>& socialItem() const { return socialItem_; }
  void setSocialItem(std::shared_ptr<DWSocialItem> item);
  const std::shared_ptr<DW_RSSItem>& rssItem() const { return rssItem_; }
  void setRssItem(std::shared_ptr<DW_RSSItem> item);
  const std::shared_ptr<DWChannel>& webPage() const { return webPage_; }
  void setWebPage(std::shared_ptr<DWChannel> page);
  // Handed to the tile at once, every time.
  void setEmptyItemForChannel(const std::shared_ptr<DWChannel>& channel);

  // Both are copied by the tile when it is made: set them before the first
  // access of thumbnailView().
  bool isForHomePage() const { return isForHomePage_; }
  void setIsForHomePage(bool value) { isForHomePage_ = value; }
  bool isForBanner() const { return isForBanner_; }
  void setIsForBanner(bool value) { isForBanner_ = value; }

  // The tile, made on first access with the cell's bounds and flags.
  std::shared_ptr<DWVideoThumbnailView> thumbnailView();
  // The like button (null while watch later is off in the configuration) and
  // the square behind it, made on first access.
  std::shared_ptr<ui::Button> watchLaterButton();
  std::shared_ptr<ui::View> watchLaterBackground();

  // Shows the liked (true) or plain (false) state, with its pulse.
  void setWatchLaterActivated(bool activated);
  void watchLaterButtonPressed(const void* sender);

  void addWatchLater();
  void removeWatchLater();
  void promptLogin();
  // A like of the cell's video reported by the store: the record takes it
  // and the button shows it.
  void updateUIWatchLater(bool activated);
  gfx::Color watchLaterBackgroundColor() const;
  double watchLaterOpacity() const;

  void layoutSubviews() override;

private:
  void sendLike(bool add);
  void observeVideoState();
  void placeWatchLaterBackground();

  std::shared_ptr<DWVideo> video_;
  std::shared_ptr<DWSocialItem> socialItem_;
  std::shared_ptr<DW_RSSItem> rssItem_;
  std::shared_ptr<DWChannel> webPage_;
  bool isForHomePage_ = false;
  bool isForBanner_ = false;
  std::shared_ptr<DWVideoThumbnailView> thumbnailView_;
  std::shared_ptr<ui::Button> watchLaterButton_;
  std::shared_ptr<ui::View> watchLaterBackground_;
  std::shared_ptr<DWVideo> likeInFlight_;
};

// "Added" / "Removed" with its likes-list message, gone by itself after 0.75 s.
void DWShowWatchLaterConfirmation(bool added);
