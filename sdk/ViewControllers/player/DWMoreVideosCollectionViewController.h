#pragma once
// The player's MORE VIDEOS list: a grid of other videos of the player's
// source (its channel, the home page's featured carousel or the backend's
// latest videos), loaded page by page as the user scrolls to its end.
// Tapping a video posts "DWMoreVideosSelected" (userInfo "videoId") for the
// player, which switches to it; the player's next and previous controls step
// through `videos`. The list lives as long as its player and keeps its
// videos, pages and scroll position when the player switches to another one.
//
// Grid: two columns (three on a pad held sideways), the item height following
// the 320:175 picture plus room for the title. A failed page shows no message
// and is asked for again when the user next drags the grid to its end (not
// at once, nor by a layout pass); its connection alert shows once while the
// same page keeps failing the same way.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sdk/Common/DWPagedList.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/ViewController.h"

// Posted (object nil, userInfo {"videoId": the tapped video's id}) when a
// video of the list is tapped.
inline constexpr const char* kDWMoreVideosSelectedNotification = "DWMoreVideosSelected";

class DWMoreVideosCollectionViewController : public ui::ViewController,
                                             public ui::CollectionViewDataSource,
                                             public ui::CollectionViewDelegateFlowLayout {
public:
  // Where the player was opened, which picks the list's source.
  static constexpr std::int32_t kFromChannel = 0;
  static constexpr std::int32_t kFromRecentList = 1;
  static constexpr std::int32_t kFromCarousel = 2;

  // A list whose grid fills the rectangle.
  static std::shared_ptr<DWMoreVideosCollectionViewController> initWithLayoutRect(const gfx::Rect& rect);
  DWMoreVideosCollectionViewController();

  // The grid's flow layout for a list of that frame.
  static std::shared_ptr<ui::CollectionViewFlowLayout> generateLayoutWithFrame(const gfx::Rect& frame);
  // The grid's item size for a list that wide.
  static gfx::Size itemSizeForWidth(double width);
  // The grid takes the rectangle after a change of size, keeping its scroll
  // position.
  void relayoutCollectionView(const gfx::Rect& rect);

  std::shared_ptr<ui::CollectionView> collectionView();

  const std::vector<std::shared_ptr<DWVideo>>& videos() const { return list_.items(); }
  void setVideos(std::vector<std::shared_ptr<DWVideo>> videos) { list_.setItems(std::move(videos)); }
  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  void setChannel(std::shared_ptr<DWChannel> channel) { channel_ = std::move(channel); }
  // 0 a channel page, 1 the home page's recent list, 2 its featured carousel.
  std::int32_t videoFrom() const { return videoFrom_; }
  void setVideoFrom(std::int32_t from) { videoFrom_ = from; }
  long pages() const { return list_.pagesLoaded(); }
  // The total the backend named with the last page (0 without one).
  long long totalCount() const { return list_.total().value_or(0); }
  bool loading() const { return list_.isLoading(); }

  // Asks for the next page (nothing while one is under way).
  void loadVideos();

  void loadView() override;

  long collectionViewNumberOfItemsInSection(ui::CollectionView& cv, long section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& cv,
                                                                              ui::IndexPath ip) override;
  std::optional<gfx::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& cv,
                                                                      ui::CollectionViewLayout& layout,
                                                                      ui::IndexPath ip) override;
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& cv, ui::IndexPath ip) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
  std::shared_ptr<DWMoreVideosCollectionViewController> self();
  // `total`: the number of videos the source holds, when its reply said.
  void pageReceived(const DWPageTicket& ticket, std::vector<std::shared_ptr<DWVideo>> page,
                    std::optional<long long> total);
  // `error`: what failed (none when nothing could be sent).
  void pageFailed(const DWPageTicket& ticket, const fnd::Error& error = {});

  DWPagedList<DWVideo> list_;
  std::shared_ptr<DWChannel> channel_;
  std::int32_t videoFrom_ = kFromChannel;
  std::shared_ptr<ui::CollectionView> collectionView_;
};
