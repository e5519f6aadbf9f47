// A video grid as the channel page shows it (one 320 × 231 tile a line, sizes
// from the delegate): a reload and one screenful of scrolling must cost the
// same for 10 items as for 100,000.
#include <benchmark/benchmark.h>

#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Label.h"

namespace {

// The cell creates its label on the first title() call and keeps it, so a dequeued cell that is
// reused does not add a second label.
class TileCell : public ui::CollectionViewCell {
public:
  using CollectionViewCell::CollectionViewCell;
  std::shared_ptr<ui::Label> title() {
    if (!title_) {
      title_ = ui::make<ui::Label>(bounds());
      contentView()->addSubview(title_);
    }
    return title_;
  }

private:
  std::shared_ptr<ui::Label> title_;
};

struct Grid : ui::CollectionViewDataSource, ui::CollectionViewDelegateFlowLayout {
  long count = 0;
  long collectionViewNumberOfItemsInSection(ui::CollectionView&, long) override { return count; }
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& cv,
                                                                               ui::IndexPath ip) override {
    // The static cast depends on "Tile" being registered to TileCell, which happens before any
    // reload.
    auto cell = std::static_pointer_cast<TileCell>(cv.dequeueReusableCellWithReuseIdentifier("Tile", ip));
    cell->title()->setText("Video " + std::to_string(ip.item()));
    return cell;
  }
  std::optional<gfx::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& cv,
                                                                      ui::CollectionViewLayout&,
                                                                      ui::IndexPath) override {
    // The delegate's size overrides the layout's item size. At a width of 320, the height is 320 /
    // 1.77 + 51 ≈ 231.8.
    return gfx::Size{cv.bounds().size.width, cv.bounds().size.width / 1.77 + 51};
  }
};

void BM_CollectionViewReloadAndScroll(benchmark::State& state) {
  auto grid = std::make_shared<Grid>();
  // The item count is the benchmark argument, 10 or 100,000. The work per pass should not grow
  // with it.
  grid->count = state.range(0);
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setItemSize({320, 231});
  layout->setMinimumLineSpacing(0);
  layout->setMinimumInteritemSpacing(0);
  auto view = ui::make<ui::CollectionView>(gfx::Rect{0, 0, 320, 568}, layout);
  view->registerClass<TileCell>("Tile");
  view->setDataSource(grid);
  // The view holds the delegate weakly. The local grid keeps it alive for the whole run.
  view->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(grid));
  constexpr int kSteps = 8;
  for (auto _ : state) {
    // Scrolling back to the top before each reload makes every pass start from the same place.
    view->setContentOffset({0, 0});
    view->reloadData();
    view->layoutIfNeeded();
    for (int step = 1; step <= kSteps; ++step) {
      // Eight steps of 71 points each reach 568, exactly one screen height.
      view->setContentOffset({0, 568.0 * step / kSteps});
      view->layoutIfNeeded();
    }
    benchmark::DoNotOptimize(view->contentSize());
  }
  // The visible count after the last step shows that only a screenful of cells was laid out,
  // whatever the item count.
  state.counters["visible"] = static_cast<double>(view->indexPathsForVisibleItems().size());
}
BENCHMARK(BM_CollectionViewReloadAndScroll)->Arg(10)->Arg(100000);

}  // namespace
