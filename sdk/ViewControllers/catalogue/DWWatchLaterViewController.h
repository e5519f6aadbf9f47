#pragma once
// The signed-in user's likes (the backend's watch-later list) under the
// title "Likes": a channel page without a channel that loads the whole list
// in one request, with no paging, no search button and no ad rows, and shows
// every video as liked. A tapped video goes through the interstitial gate
// like a channel page's; the player gets no channel, so it stops at the end
// of the video. Signed out, every appearance says that the list needs a
// login; an empty or failed list says "No Results" (a failed one keeps the
// videos shown before).
//
// Each appearance that is not a return from the player asks twice (the
// page's reload and the list's own request); only the newer reply counts.
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"

inline constexpr const char* kDWWatchLaterTitle = "Likes";

class DWWatchLaterViewController : public DWChannelViewController {
public:
  DWWatchLaterViewController();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  // The whole list in one request.
  void loadVideos() override;

  long numberOfGridRows() const override;
  std::optional<std::size_t> videoIndexForGridRow(long row) const override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& cv,
                                                                              ui::IndexPath ip) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

protected:
  // The likes place no ad rows: every row is a liked video.
  bool showsInListAds() const override { return false; }

private:
  void showNoResults();
};
