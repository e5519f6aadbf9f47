/*
 * Tests a collection view with a flow layout: the arithmetic of frames and content size, which
 * cells are made and reused while scrolling, batch updates that remap index paths and keep cells,
 * selection through the delegate, and dragging. Grid connects a 320 by 250 view to a Source that
 * serves as both data source and flow-layout delegate, with full-width items 100 tall and no
 * spacing, so three items fill the view. Source counts cell and size requests and logs delegate
 * calls as strings, and TextCell keeps static counts of the cells made and reused.
 */
#include <gtest/gtest.h>

#include "fnd/Log.h"
#include "support/PlatformTest.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/CollectionViewTestPeer.h"
#include "ui/testing/Synthetic.h"

namespace {

using gfx::EdgeInsets;
using gfx::Point;
using gfx::Rect;
using gfx::Size;
using ui::IndexPath;

class CollectionViewTest : public testing_support::PlatformTest {};

// Section and item joined by a dot, so {0, 11} reads "0.11"; used both in the logs and as cell
// text.
std::string pathText(IndexPath ip) { return std::to_string(ip.section) + "." + std::to_string(ip.item()); }

// A cell that shows its item's index path and counts how often it was made.
class TextCell : public ui::CollectionViewCell {
public:
  // madeWith keeps the frame the cell was created with, so a test can compare it with its item's
  // frame.
  explicit TextCell(const Rect& frame) : CollectionViewCell(frame), madeWith(frame) { ++made; }
  void prepareForReuse() override { ++reused; }
  // The label is made on first use at the cell's bounds and added to the content view, so a reused
  // cell keeps the label it already has.
  std::shared_ptr<ui::Label> label() {
    if (!label_) {
      label_ = ui::make<ui::Label>(bounds());
      contentView()->addSubview(label_);
    }
    return label_;
  }
  // Shared by every TextCell and zeroed by each Grid, so the counts cover one Grid.
  static inline int made = 0;
  static inline int reused = 0;
  Rect madeWith;

private:
  std::shared_ptr<ui::Label> label_;
};

// Counts per section, optional sizes per item, and a journal of the calls.
struct Source : ui::CollectionViewDataSource, ui::CollectionViewDelegateFlowLayout {
  // One entry per section; a single section of 20 items unless a test replaces it.
  std::vector<long> counts{20};
  // When unset, or when it returns nullopt, the layout's item size is used.
  std::function<std::optional<Size>(IndexPath)> size;
  std::optional<Size> header, footer;
  // Returned from shouldSelect, so a test can refuse every selection.
  bool selectable = true;
  int cellRequests = 0;
  int sizeRequests = 0;
  std::vector<std::string> log;

  long numberOfSectionsInCollectionView(ui::CollectionView&) override { return static_cast<long>(counts.size()); }
  long collectionViewNumberOfItemsInSection(ui::CollectionView&, long s) override {
    return counts[static_cast<std::size_t>(s)];
  }
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& cv,
                                                                               IndexPath ip) override {
    ++cellRequests;
    // Dequeues with the "Text" identifier that Grid registers for TextCell, which the cast relies
    // on.
    auto cell = std::static_pointer_cast<TextCell>(cv.dequeueReusableCellWithReuseIdentifier("Text", ip));
    cell->label()->setText(pathText(ip));
    return cell;
  }
  std::shared_ptr<ui::CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(
      ui::CollectionView& cv, const std::string& kind, IndexPath ip) override {
    return cv.dequeueReusableSupplementaryViewOfKind(kind, "Band", ip);
  }
  std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                 IndexPath ip) override {
    ++sizeRequests;
    return size ? size(ip) : std::nullopt;
  }
  std::optional<Size> collectionViewLayoutReferenceSizeForHeaderInSection(ui::CollectionView&,
                                                                          ui::CollectionViewLayout&, long) override {
    return header;
  }
  std::optional<Size> collectionViewLayoutReferenceSizeForFooterInSection(ui::CollectionView&,
                                                                          ui::CollectionViewLayout&, long) override {
    return footer;
  }
  bool collectionViewShouldHighlightItemAtIndexPath(ui::CollectionView&, IndexPath ip) override {
    log.push_back("shouldHighlight " + pathText(ip));
    return true;
  }
  void collectionViewDidHighlightItemAtIndexPath(ui::CollectionView&, IndexPath ip) override {
    log.push_back("didHighlight " + pathText(ip));
  }
  void collectionViewDidUnhighlightItemAtIndexPath(ui::CollectionView&, IndexPath ip) override {
    log.push_back("didUnhighlight " + pathText(ip));
  }
  bool collectionViewShouldSelectItemAtIndexPath(ui::CollectionView&, IndexPath ip) override {
    log.push_back("shouldSelect " + pathText(ip));
    return selectable;
  }
  bool collectionViewShouldDeselectItemAtIndexPath(ui::CollectionView&, IndexPath ip) override {
    log.push_back("shouldDeselect " + pathText(ip));
    return true;
  }
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, IndexPath ip) override {
    log.push_back("didSelect " + pathText(ip));
  }
  void collectionViewDidDeselectItemAtIndexPath(ui::CollectionView&, IndexPath ip) override {
    log.push_back("didDeselect " + pathText(ip));
  }
  void collectionViewDidEndDisplayingCell(ui::CollectionView&, ui::CollectionViewCell&, IndexPath ip) override {
    log.push_back("endDisplay " + pathText(ip));
  }
  void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("willBeginDragging"); }
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
    log.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
  }
};

struct Grid {
  std::shared_ptr<Source> source = std::make_shared<Source>();
  std::shared_ptr<ui::CollectionViewFlowLayout> layout = std::make_shared<ui::CollectionViewFlowLayout>();
  std::shared_ptr<ui::CollectionView> view;

  explicit Grid(Rect frame = {0, 0, 320, 250}) {
    TextCell::made = 0;
    TextCell::reused = 0;
    // Full-width items 100 tall with no spacing give one item a line, so the 250-point view shows
    // items 0 to 2.
    layout->setItemSize({320, 100});
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    view = ui::make<ui::CollectionView>(frame, layout);
    view->registerClass<TextCell>("Text");
    view->setDataSource(source);
    // The delegate is given as a weak pointer; source holds the strong one.
    view->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(source));
  }
  // Visible index paths, each followed by a space, such as "0.0 0.1 0.2 ".
  std::string visible() {
    std::string out;
    for (auto ip : view->indexPathsForVisibleItems()) out += pathText(ip) + " ";
    return out;
  }
  std::string shownTexts() {
    std::string out;
    for (auto& c : view->visibleCells()) out += std::static_pointer_cast<TextCell>(c)->label()->text() + " ";
    return out;
  }
  Rect frameOf(IndexPath ip) { return view->layoutAttributesForItemAtIndexPath(ip).value().frame; }
};

// ---------------------------------------------------------------- geometry

struct GeometryCase {
  const char* name;
  ui::CollectionViewScrollDirection direction;
  Size viewSize;
  std::vector<long> counts;
  Size item;
  double spacing;
  EdgeInsets inset;
  Size header, footer;
  Size content;
  std::vector<std::pair<IndexPath, Rect>> frames;
};

TEST_F(CollectionViewTest, ContentSizeAndItemFramesFollowTheFlow) {
  using D = ui::CollectionViewScrollDirection;
  const GeometryCase cases[] = {
      // Two items a line: the first lines justified, the lone last item centred.
      {"grid", D::Vertical, {320, 250}, {7}, {100, 50}, 10, {10, 10, 10, 10}, {}, {}, {320, 250},
       {{{0, 0}, {10, 10, 100, 50}}, {{0, 1}, {210, 10, 100, 50}}, {{0, 6}, {110, 190, 100, 50}}}},
      // The last line of several items keeps the minimum spacing from the left.
      {"last line", D::Vertical, {320, 250}, {5}, {90, 40}, 10, {0, 0, 0, 0}, {}, {}, {320, 90},
       {{{0, 2}, {230, 0, 90, 40}}, {{0, 3}, {0, 50, 90, 40}}, {{0, 4}, {100, 50, 90, 40}}}},
      {"header and footer", D::Vertical, {320, 250}, {2, 0, 1}, {320, 100}, 0, {5, 0, 5, 0}, {0, 30}, {0, 20},
       {320, 30 + 210 + 20 + 30 + 20 + 30 + 110 + 20},
       {{{0, 1}, {0, 135, 320, 100}}, {{2, 0}, {0, 30 + 210 + 20 + 50 + 30 + 5, 320, 100}}}},
      {"empty", D::Vertical, {320, 250}, {0}, {320, 100}, 10, {10, 10, 10, 10}, {}, {}, {320, 0}, {}},
      // Scrolling horizontally the lines are columns.
      {"columns", D::Horizontal, {300, 200}, {5}, {100, 80}, 10, {0, 0, 0, 0}, {}, {}, {320, 200},
       {{{0, 1}, {0, 120, 100, 80}}, {{0, 2}, {110, 0, 100, 80}}, {{0, 4}, {220, 60, 100, 80}}}},
  };
  // header and footer: the empty middle section still takes its 30 + 20 of header and footer but
  // no insets, so section 2's item sits at 30 + 210 + 20 + 50 + 30 + 5. empty: no items give
  // height 0, insets included. columns: 200 points hold two 80-high items, so item 1 ends at the
  // bottom (y 120), three columns at x 0, 110 and 220 make the width 320, and the lone item 4 is
  // centred at y 60.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g({0, 0, c.viewSize.width, c.viewSize.height});
    g.source->counts = c.counts;
    g.layout->setScrollDirection(c.direction);
    g.layout->setItemSize(c.item);
    g.layout->setMinimumLineSpacing(c.spacing);
    g.layout->setMinimumInteritemSpacing(c.spacing);
    g.layout->setSectionInset(c.inset);
    g.layout->setHeaderReferenceSize(c.header);
    g.layout->setFooterReferenceSize(c.footer);
    g.view->reloadData();
    g.view->layoutIfNeeded();
    EXPECT_EQ(g.view->contentSize(), c.content);
    for (const auto& [ip, frame] : c.frames) EXPECT_EQ(g.frameOf(ip), frame) << pathText(ip);
  }
}

TEST_F(CollectionViewTest, DelegateSizesAndInsetsReplaceTheLayoutsValues) {
  Grid g;
  g.source->counts = {3};
  // Item 1 has zero height, so the three items stack as 60, 0 and 60: content 120 and item 2 at y
  // 60.
  g.source->size = [](IndexPath ip) { return ip.item() == 1 ? Size{320, 0} : Size{320, 60}; };
  g.view->layoutIfNeeded();
  EXPECT_EQ(g.view->contentSize(), Size(320, 120));
  EXPECT_EQ(g.frameOf({0, 2}), Rect(0, 60, 320, 60));
  // An item of no size is never shown, so its cell is never asked for.
  EXPECT_EQ(g.visible(), "0.0 0.2 ");
}

TEST_F(CollectionViewTest, HeadersAndFootersAreShownAsSupplementaryViews) {
  Grid g;
  g.source->counts = {1, 1};
  // Section 0 has header 30, item 100 and footer 10, so its footer sits at 130 and section 1's
  // header at 140; section 1's footer sits at 270. A width of 0 stretches to the view's 320.
  g.source->header = Size{0, 30};
  g.source->footer = Size{0, 10};
  g.view->layoutIfNeeded();
  auto header = g.view->supplementaryViewForElementKind(ui::kCollectionElementKindSectionHeader, {1, 0});
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame(), Rect(0, 140, 320, 30));
  auto footer = g.view->supplementaryViewForElementKind(ui::kCollectionElementKindSectionFooter, {0, 0});
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->frame(), Rect(0, 130, 320, 10));
  EXPECT_EQ(g.view->layoutAttributesForSupplementaryElementOfKind(ui::kCollectionElementKindSectionFooter, {1, 0})
                ->frame,
            Rect(0, 270, 320, 10));
}

// ---------------------------------------------------------------- visible items and reuse

TEST_F(CollectionViewTest, VisibleItemsFollowTheOffsetAndCellsAreReused) {
  Grid g;
  g.source->counts = {100};
  EXPECT_EQ(g.visible(), "0.0 0.1 0.2 ");
  EXPECT_EQ(g.shownTexts(), "0.0 0.1 0.2 ");
  // Three cells are made for the three items that fill 250 points.
  EXPECT_EQ(TextCell::made, 3);
  EXPECT_EQ(g.view->cellForItemAtIndexPath({0, 1})->frame(), Rect(0, 100, 320, 100));

  // Scrolling in 50-point steps to 1000 puts items 10 to 12, which span 1000 to 1300, in view.
  for (double y = 0; y <= 1000; y += 50) {
    g.view->setContentOffset({0, y});
    g.view->layoutIfNeeded();
  }
  EXPECT_EQ(g.visible(), "0.10 0.11 0.12 ");
  EXPECT_EQ(g.shownTexts(), "0.10 0.11 0.12 ");
  // Cells that scrolled away came back from the pool.
  EXPECT_LE(TextCell::made, 4);
  EXPECT_GT(TextCell::reused, 0);
  // Every cell made is either on screen or in the pool.
  EXPECT_EQ(g.view->visibleCells().size() + g.view->reusePoolSize("Text"), static_cast<std::size_t>(TextCell::made));
  // y 1150 lies inside item 11, which spans 1100 to 1200.
  EXPECT_EQ(g.view->indexPathForItemAtPoint({10, 1150}), IndexPath::forItem(11, 0));
  // Item 0 is off screen, so it has no cell.
  EXPECT_FALSE(g.view->cellForItemAtIndexPath({0, 0}));
}

TEST_F(CollectionViewTest, NewCellsAreMadeWithTheirItemsFrame) {
  Grid g;
  g.source->counts = {2};
  g.layout->setItemSize({150, 120});
  g.view->layoutIfNeeded();
  auto cell = std::static_pointer_cast<TextCell>(g.view->cellForItemAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->madeWith.size, Size(150, 120));
}

TEST_F(CollectionViewTest, ALongListCostsWhatIsVisible) {
  Grid g;
  g.source->counts = {100000};
  g.source->size = [](IndexPath) { return Size{320, 100}; };
  g.view->layoutIfNeeded();
  // Only the three visible items out of 100000 get cells.
  EXPECT_EQ(g.source->cellRequests, 3);
  // Sizes are asked for the visible items plus at most the layout's look-ahead and one more.
  EXPECT_LE(g.source->sizeRequests, 3 + static_cast<int>(ui::CollectionViewFlowLayout::kLookAheadItems) + 1);
  // Sizes past the measured items are estimated from the item size: exact here.
  EXPECT_EQ(g.view->contentSize(), Size(320, 100000 * 100.0));

  // Scrolling within the items already measured asks for no new sizes.
  const int before = g.source->sizeRequests;
  for (double y = 0; y <= 250; y += 25) {
    g.view->setContentOffset({0, y});
    g.view->layoutIfNeeded();
  }
  EXPECT_EQ(g.source->sizeRequests, before);
  EXPECT_EQ(g.visible(), "0.2 0.3 0.4 ");

  // Top alignment puts item 50000's top at the offset 50000 * 100 = 5000000.
  g.view->scrollToItemAtIndexPath({0, 50000}, ui::CollectionViewScrollPosition::Top, false);
  EXPECT_EQ(g.view->contentOffset(), Point(0, 5000000));
  EXPECT_EQ(g.visible(), "0.50000 0.50001 0.50002 ");
}

TEST_F(CollectionViewTest, EstimatedContentGrowsExactAsTheViewScrolls) {
  Grid g;
  g.source->counts = {1000};
  // The estimate of 100 per item is twice the real 50, so the content starts taller than 50000 and
  // is exactly 1000 * 50 after scrolling to the end; showing the last item at the bottom gives
  // offset 50000 - 250.
  g.layout->setEstimatedItemSize({320, 100});
  g.source->size = [](IndexPath) { return Size{320, 50}; };
  g.view->layoutIfNeeded();
  EXPECT_GT(g.view->contentSize().height, 1000 * 50.0);
  g.view->scrollToItemAtIndexPath({0, 999}, ui::CollectionViewScrollPosition::Bottom, false);
  g.view->layoutIfNeeded();
  EXPECT_EQ(g.view->contentSize(), Size(320, 1000 * 50.0));
  EXPECT_EQ(g.view->contentOffset(), Point(0, 50000 - 250));
}

TEST_F(CollectionViewTest, ScrollToItemPlacesItAsAsked) {
  struct Row {
    ui::CollectionViewScrollPosition position;
    double offset;
  };
  using P = ui::CollectionViewScrollPosition;
  // Item 10 spans 1000 to 1100 in a 250-point view: Top gives 1000, centred gives 1050 - 125 =
  // 925, Bottom gives 1100 - 250 = 850, and None, with the item below the view, moves just far
  // enough, also to 850.
  for (const auto& r : {Row{P::Top, 1000}, Row{P::CenteredVertically, 925}, Row{P::Bottom, 850}, Row{P::None, 850}}) {
    Grid g;
    g.source->counts = {100};
    g.view->layoutIfNeeded();
    g.view->scrollToItemAtIndexPath({0, 10}, r.position, false);
    EXPECT_EQ(g.view->contentOffset().y, r.offset) << static_cast<int>(r.position);
  }
  Grid g;
  g.source->counts = {3};
  // Three items make 300 points of content, so the largest offset is 300 - 250 = 50.
  g.view->scrollToItemAtIndexPath({0, 2}, P::Top, false);
  EXPECT_EQ(g.view->contentOffset().y, 50) << "clamped to the content";
}

TEST_F(CollectionViewTest, AWidthChangeLaysTheGridOutAgain) {
  Grid g;
  g.source->counts = {10};
  g.layout->setItemSize({100, 100});
  g.view->layoutIfNeeded();
  EXPECT_EQ(g.view->contentSize().height, 4 * 100.0);  // three a line
  g.view->setFrame({0, 0, 200, 250});
  g.view->layoutIfNeeded();
  EXPECT_EQ(g.view->contentSize(), Size(200, 5 * 100.0));  // two a line
  EXPECT_EQ(g.frameOf({0, 3}), Rect(100, 100, 100, 100));
}

// ---------------------------------------------------------------- updates

TEST_F(CollectionViewTest, BatchUpdatesKeepTheCellsOfItemsThatStay) {
  Grid g;
  g.source->counts = {10};
  g.view->layoutIfNeeded();
  auto second = g.view->cellForItemAtIndexPath({0, 1});
  g.view->selectItemAtIndexPath(IndexPath{0, 1}, false, ui::CollectionViewScrollPosition::None);

  bool done = false;
  // The count is set to 10 + 2 - 1 = 11 before the batch; counts that do not add up are taken as a
  // reload, as a later test shows.
  g.source->counts = {11};
  g.view->performBatchUpdates(
      [&] {
        // Old item 1 gains a place from the insert at 0 and none from the delete after it, so its
        // cell and its selection move to 0.2.
        g.view->insertItemsAtIndexPaths({{0, 0}, {0, 5}});
        g.view->deleteItemsAtIndexPaths({{0, 2}});
      },
      [&](bool finished) { done = finished; });
  EXPECT_EQ(g.view->cellForItemAtIndexPath({0, 2}), second);
  EXPECT_EQ(ui::CollectionViewTestPeer::indexPathsForSelectedItems(*g.view), std::vector<IndexPath>{IndexPath::forItem(2, 0)});
  EXPECT_EQ(g.visible(), "0.0 0.1 0.2 ");
  EXPECT_EQ(std::static_pointer_cast<TextCell>(g.view->cellForItemAtIndexPath({0, 0}))->label()->text(), "0.0");
  // The completion runs only after the clock moves; 0.3 s is enough.
  EXPECT_FALSE(done);
  advance(0.3);
  EXPECT_TRUE(done);
  // 11 items at 100 points each.
  EXPECT_EQ(g.view->contentSize().height, 1100);
}

TEST_F(CollectionViewTest, UpdatesMapIndexPathsAsTheTableSays) {
  struct Row {
    const char* name;
    std::vector<long> after;
    std::function<void(ui::CollectionView&)> change;
    std::string cellOfOldItem1;  // where the cell that showed old item 1 is now ("-" when gone)
  };
  // For each change, where the cell of old item 1 ends up: a delete before it moves it to 0.0,
  // deleting or reloading it leaves the cell with no index path, an insert after it changes
  // nothing, a move takes it to the target, and an inserted section 0 pushes it into section 1.
  const Row rows[] = {
      {"delete before", {9}, [](ui::CollectionView& v) { v.deleteItemsAtIndexPaths({{0, 0}}); }, "0.0"},
      {"delete it", {9}, [](ui::CollectionView& v) { v.deleteItemsAtIndexPaths({{0, 1}}); }, "-"},
      {"insert after", {11}, [](ui::CollectionView& v) { v.insertItemsAtIndexPaths({{0, 2}}); }, "0.1"},
      {"reload it", {10}, [](ui::CollectionView& v) { v.reloadItemsAtIndexPaths({{0, 1}}); }, "-"},
      {"move it", {10}, [](ui::CollectionView& v) { v.moveItemAtIndexPath({0, 1}, {0, 0}); }, "0.0"},
      {"insert section", {2, 10}, [](ui::CollectionView& v) { v.insertSections({0}); }, "1.1"},
      {"reload section", {10}, [](ui::CollectionView& v) { v.reloadSections({0}); }, "-"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Grid g;
    g.source->counts = {10};
    g.view->layoutIfNeeded();
    auto cell = g.view->cellForItemAtIndexPath({0, 1});
    // Counts are set to the state after the change before the change is made.
    g.source->counts = r.after;
    r.change(*g.view);
    auto at = g.view->indexPathForCell(*cell);
    EXPECT_EQ(at ? pathText(*at) : "-", r.cellOfOldItem1);
  }
}

TEST_F(CollectionViewTest, ABatchWhoseCountsDoNotAddUpIsTakenAsAReload) {
  Grid g;
  g.source->counts = {10};
  g.view->layoutIfNeeded();
  g.view->selectItemAtIndexPath(IndexPath{0, 1}, false, ui::CollectionViewScrollPosition::None);
  // Ten items plus one insert should give 11, and 15 does not add up, so the view logs "do not
  // match", drops the selection and reloads to 15 items, 1500 points.
  g.source->counts = {15};
  fnd::clearLogJournal();
  g.view->insertItemsAtIndexPaths({{0, 0}});
  EXPECT_NE(fnd::logJournal().find("do not match"), std::string::npos);
  EXPECT_TRUE(ui::CollectionViewTestPeer::indexPathsForSelectedItems(*g.view).empty());
  g.view->layoutIfNeeded();
  EXPECT_EQ(g.view->contentSize().height, 1500);
}

TEST_F(CollectionViewTest, AppendingKeepsTheMeasureOfTheItemsBefore) {
  Grid g;
  g.source->counts = {100};
  g.source->size = [](IndexPath) { return Size{320, 100}; };
  g.view->layoutIfNeeded();
  const int measured = g.source->sizeRequests;
  // The 30 appended items lie off screen and take the 100-point item size, so the earlier sizes
  // are kept, no new requests are made, and the height is 130 * 100 = 13000.
  g.source->counts = {130};
  std::vector<IndexPath> added;
  for (long i = 100; i < 130; ++i) added.push_back({0, i});
  g.view->insertItemsAtIndexPaths(added);
  g.view->layoutIfNeeded();
  EXPECT_EQ(g.source->sizeRequests, measured);
  EXPECT_EQ(g.view->contentSize().height, 13000);
}

TEST_F(CollectionViewTest, ReloadDataAsksForEveryVisibleCellAgain) {
  Grid g;
  g.source->counts = {10};
  g.view->layoutIfNeeded();
  g.view->selectItemAtIndexPath(IndexPath{0, 0}, false, ui::CollectionViewScrollPosition::None);
  const int before = g.source->cellRequests;
  // Shrinking to two items, the reload asks for both visible cells anew, clears the selection and
  // sizes the content to 200.
  g.source->counts = {2};
  g.view->reloadData();
  EXPECT_EQ(g.visible(), "0.0 0.1 ");
  EXPECT_EQ(g.source->cellRequests, before + 2);
  EXPECT_TRUE(ui::CollectionViewTestPeer::indexPathsForSelectedItems(*g.view).empty());
  EXPECT_EQ(g.view->contentSize().height, 200);
}

// ---------------------------------------------------------------- selection

TEST_F(CollectionViewTest, ATapCallsTheDelegateInThePlatformsOrder) {
  Grid g;
  g.source->counts = {10};
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  window->addSubview(g.view);
  window->makeKeyAndVisible();
  g.view->layoutIfNeeded();
  ui::testing::tap(g.view, {50, 50});
  ui::testing::tap(g.view, {50, 150});
  // Each tap highlights, asks to select, unhighlights, then selects; on the second tap the
  // previous item is deselected, with no shouldDeselect call, just before the new selection.
  EXPECT_EQ(g.source->log, (std::vector<std::string>{
                               "shouldHighlight 0.0", "didHighlight 0.0", "shouldSelect 0.0", "didUnhighlight 0.0",
                               "didSelect 0.0", "shouldHighlight 0.1", "didHighlight 0.1", "shouldSelect 0.1",
                               "didUnhighlight 0.1", "didDeselect 0.0", "didSelect 0.1"}));
  EXPECT_TRUE(g.view->cellForItemAtIndexPath({0, 1})->isSelected());
  EXPECT_FALSE(g.view->cellForItemAtIndexPath({0, 0})->isSelected());
}

TEST_F(CollectionViewTest, SelectionRulesAsATable) {
  struct Row {
    const char* name;
    bool multiple;
    bool selectable;
    std::vector<long> taps;
    std::vector<IndexPath> selected;
  };
  // Single selection keeps only the last tap, a refusing delegate leaves nothing selected, and
  // with multiple selection a second tap on a selected item deselects it.
  const Row rows[] = {
      {"single keeps the last", false, true, {0, 1}, {{0, 1}}},
      {"refused", false, false, {0}, {}},
      {"multiple keeps both", true, true, {0, 1}, {{0, 0}, {0, 1}}},
      {"multiple toggles", true, true, {0, 1, 0}, {{0, 1}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Grid g;
    g.source->counts = {10};
    g.source->selectable = r.selectable;
    g.view->setAllowsMultipleSelection(r.multiple);
    g.view->layoutIfNeeded();
    // Selects as a user would, so the delegate's shouldSelect decides each tap.
    for (long t : r.taps) g.view->userSelectItemAtIndexPath({0, t});
    EXPECT_EQ(ui::CollectionViewTestPeer::indexPathsForSelectedItems(*g.view), r.selected);
  }
  Grid g;
  // With selection off the call returns false before any delegate call.
  g.view->setAllowsSelection(false);
  EXPECT_FALSE(g.view->userSelectItemAtIndexPath({0, 0}));
  EXPECT_TRUE(g.source->log.empty());
}

TEST_F(CollectionViewTest, DraggingReachesTheScrollViewDelegate) {
  Grid g;
  g.source->counts = {100};
  g.view->layoutIfNeeded();
  g.view->beginDragging();
  g.view->dragBy({0, 300});
  // A 300-point drag ended with zero velocity reports no deceleration and leaves items 3 to 5 in
  // view; item 0 went off screen, and its cell's end of display was reported.
  g.view->endDragging({0, 0});
  EXPECT_EQ(g.source->log, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
  EXPECT_EQ(g.visible(), "0.3 0.4 0.5 ");
  EXPECT_NE(std::find(g.source->log.begin(), g.source->log.end(), "endDisplay 0.0"), g.source->log.end());
}

}  // namespace
