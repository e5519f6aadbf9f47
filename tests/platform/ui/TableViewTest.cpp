#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/GraphicsContext.h"
#include "ui/RefreshControl.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/ScrollViewTestPeer.h"
#include "ui/testing/Synthetic.h"
#include "ui/testing/TableViewTestPeer.h"

namespace {

using gfx::Point;
using gfx::Rect;
using ui::IndexPath;

class TableViewTest : public testing_support::PlatformTest {};

// Two sections of rows; section 1 rows are 60 points high, section 0 ones 44.
struct Source : ui::TableViewDataSource, ui::TableViewDelegate {
  std::vector<long> rows{5, 20};
  int cellRequests = 0;
  int heightRequests = 0;
  int created = 0;
  std::vector<std::string> log;
  std::string label = "row";
  long numberOfSectionsInTableView(ui::TableView&) override { return static_cast<long>(rows.size()); }
  long tableViewNumberOfRowsInSection(ui::TableView&, long s) override { return rows[static_cast<std::size_t>(s)]; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tv, IndexPath ip) override {
    ++cellRequests;
    auto cell = tv.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) {
      ++created;
      cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
    }
    cell->textLabel()->setText(label + " " + std::to_string(ip.section) + "." + std::to_string(ip.row));
    return cell;
  }
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, long s) override {
    if (s == 1) return std::string("Second");
    return std::nullopt;
  }
  double tableViewHeightForRowAtIndexPath(ui::TableView&, IndexPath ip) override {
    ++heightRequests;
    return ip.section == 1 ? 60 : ui::kTableViewAutomaticDimension;
  }
  std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(ui::TableView&, IndexPath ip) override {
    if (ip.row == 3) return std::nullopt;  // not selectable
    return ip;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, IndexPath ip) override {
    log.push_back("select " + std::to_string(ip.section) + "." + std::to_string(ip.row));
  }
  void tableViewDidDeselectRowAtIndexPath(ui::TableView&, IndexPath ip) override {
    log.push_back("deselect " + std::to_string(ip.section) + "." + std::to_string(ip.row));
  }
  void scrollViewDidScroll(ui::ScrollView&) override { log.push_back("scroll"); }
  void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("willBeginDragging"); }
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
    log.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
  }
  void scrollViewDidEndDecelerating(ui::ScrollView&) override { log.push_back("didEndDecelerating"); }
};

struct TableFixture {
  std::shared_ptr<Source> source = std::make_shared<Source>();
  std::shared_ptr<ui::TableView> table = ui::make<ui::TableView>(Rect(0, 0, 320, 200));
  TableFixture() {
    table->setDataSource(source);
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(source));
  }
};

std::string titles(ui::TableView& t) {
  std::string out;
  for (auto& c : t.visibleCells()) out += c->textLabel()->text() + ";";
  return out;
}

TEST_F(TableViewTest, GeometryFromCountsAndHeights) {
  TableFixture f;
  f.table->reloadData();
  EXPECT_EQ(f.table->numberOfSections(), 2);
  EXPECT_EQ(f.table->numberOfRowsInSection(1), 20);
  // 5 × 44, then a 22-point titled header, then 20 × 60.
  EXPECT_EQ(f.table->contentSize().height, 220 + 22 + 1200);
  EXPECT_EQ(f.table->rectForHeaderInSection(1), Rect(0, 220, 320, 22));
  EXPECT_EQ(f.table->rectForRowAtIndexPath({1, 2}), Rect(0, 362, 320, 60));
  EXPECT_EQ(f.table->indexPathForRowAtPoint({10, 250}), (IndexPath{1, 0}));
  EXPECT_EQ(f.table->indexPathForRowAtPoint({10, 230}), std::nullopt);  // the header
  EXPECT_EQ(f.source->cellRequests, 0);  // cells come with layout
}

TEST_F(TableViewTest, VisibleRowsFollowTheOffsetAndCellsAreReused) {
  TableFixture f;
  auto visible = f.table->indexPathsForVisibleRows();  // before loading: none
  EXPECT_TRUE(visible.empty());
  f.table->reloadData();
  EXPECT_EQ(f.table->indexPathsForVisibleRows(),
            (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));  // 0...200
  EXPECT_EQ(f.table->visibleCells().size(), 5u);
  EXPECT_EQ(f.source->created, 5);
  EXPECT_EQ(f.table->headerViewForSection(1), nullptr);  // header at 220: not on screen

  f.table->setContentOffset({0, 200});  // 200...400: row 0.4, header, rows 1.0-1.2
  EXPECT_EQ(f.table->indexPathsForVisibleRows(), (std::vector<IndexPath>{{0, 4}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(titles(*f.table), "row 0.4;row 1.0;row 1.1;row 1.2;");
  EXPECT_EQ(f.source->created, 5);  // all from the reuse pool
  EXPECT_EQ(f.table->reusePoolSize("Cell"), 1u);
  auto header = f.table->headerViewForSection(1);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->frame(), Rect(0, 220, 320, 22));
  EXPECT_EQ(f.table->cellForRowAtIndexPath({1, 1})->frame(), Rect(0, 302, 320, 60));
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 0}), nullptr);
  // A row ending exactly at the top edge is not visible.
  f.table->setContentOffset({0, 302});
  EXPECT_EQ(f.table->indexPathsForVisibleRows().front(), (IndexPath{1, 1}));
}

TEST_F(TableViewTest, ReloadOfSectionsAndRowsAsksOnlyForThoseCells) {
  TableFixture f;
  f.table->setContentOffset({0, 200});
  f.table->reloadData();
  f.table->setContentOffset({0, 200});
  f.table->visibleCells();
  const int before = f.source->cellRequests;
  f.source->label = "new";
  f.table->reloadRowsAtIndexPaths({{1, 1}});
  EXPECT_EQ(titles(*f.table), "row 0.4;row 1.0;new 1.1;row 1.2;");
  EXPECT_EQ(f.source->cellRequests, before + 1);
  f.table->reloadSections({1});
  EXPECT_EQ(titles(*f.table), "row 0.4;new 1.0;new 1.1;new 1.2;");
  EXPECT_EQ(f.source->cellRequests, before + 4);
  // A section that shrinks: the geometry follows.
  f.source->rows[1] = 1;
  f.table->reloadSections({1});
  EXPECT_EQ(f.table->contentSize().height, 220 + 22 + 60);
  EXPECT_EQ(titles(*f.table), "row 0.4;new 1.0;");
}

TEST_F(TableViewTest, SelectionByTapAndFromCode) {
  TableFixture f;
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  window->addSubview(f.table);
  window->makeKeyAndVisible();
  f.table->visibleCells();
  ui::testing::tap(f.table, {100, 60});  // row 0.1
  EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 1})->isSelected());
  ui::testing::tap(f.table, {100, 140});  // row 0.3: refused by willSelect
  EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  ui::testing::tap(f.table, {100, 100});  // row 0.2
  EXPECT_EQ(f.source->log, (std::vector<std::string>{"select 0.1", "deselect 0.1", "select 0.2"}));
  f.source->log.clear();
  f.table->deselectRowAtIndexPath({0, 2}, true);
  f.table->selectRowAtIndexPath(IndexPath{0, 4}, false, ui::TableViewScrollPosition::None);
  EXPECT_TRUE(f.source->log.empty());  // code changes call no delegate
  EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 4})->isSelected());
  // A drag is not a tap.
  ui::testing::pan(f.table, {100, 150}, {100, 60});
  EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 4}));
}

TEST_F(TableViewTest, DraggingCallsTheScrollDelegateInOrder) {
  TableFixture f;
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  window->addSubview(f.table);
  window->makeKeyAndVisible();
  f.table->visibleCells();
  // 100 points up in 0.25 s: 400 points per second, decelerates 40 more.
  ui::testing::pan(f.table, {100, 150}, {100, 50}, 4, 0.25);
  ASSERT_GE(f.source->log.size(), 3u);
  EXPECT_EQ(f.source->log.front(), "willBeginDragging");
  EXPECT_EQ(f.source->log.back(), "scroll");
  EXPECT_NE(std::find(f.source->log.begin(), f.source->log.end(), "didEndDragging decelerate"), f.source->log.end());
  EXPECT_FALSE(ui::ScrollViewTestPeer::isDragging(*f.table));
  EXPECT_TRUE(ui::ScrollViewTestPeer::isDecelerating(*f.table));
  // Moved by the drag, plus the glide.
  EXPECT_EQ(f.table->contentOffset().y, 100 + 40);
  f.source->log.clear();
  advance(ui::ScrollView::kDecelerationTime);
  EXPECT_EQ(f.source->log, std::vector<std::string>{"didEndDecelerating"});
  EXPECT_FALSE(ui::ScrollViewTestPeer::isDecelerating(*f.table));
}

TEST_F(TableViewTest, PullToRefreshStartsTheRefreshControl) {
  TableFixture f;
  auto refresh = ui::make<ui::RefreshControl>();
  int pulls = 0;
  refresh->addTarget(this, [&](ui::Control&) { ++pulls; }, ui::ControlEvents::ValueChanged);
  f.table->addSubview(refresh);
  EXPECT_EQ(f.table->refreshControl(), refresh);
  f.table->beginDragging();
  f.table->dragBy({0, -30});
  f.table->endDragging({});
  EXPECT_EQ(pulls, 0);
  f.table->beginDragging();
  f.table->dragBy({0, -70});
  f.table->endDragging({});
  EXPECT_EQ(pulls, 1);
  EXPECT_TRUE(refresh->isRefreshing());
  EXPECT_EQ(f.table->contentOffset().y, 0);  // bounced back
  refresh->endRefreshing();
  EXPECT_FALSE(refresh->isRefreshing());
}

TEST_F(TableViewTest, ScrollToRowAndHeaderView) {
  TableFixture f;
  f.table->scrollToRowAtIndexPath({1, 3}, ui::TableViewScrollPosition::Top, false);
  EXPECT_EQ(f.table->contentOffset().y, 422);
  f.table->scrollToRowAtIndexPath({1, 19}, ui::TableViewScrollPosition::Top, false);
  EXPECT_EQ(f.table->contentOffset().y, 1442 - 200);  // clamped to the end
  f.table->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::None, false);
  EXPECT_EQ(f.table->contentOffset().y, 0);
  EXPECT_TRUE(f.table->scrollToTop());
}

TEST_F(TableViewTest, AnEstimatedHeightDefersMeasuringToTheRowsShown) {
  TableFixture f;
  f.source->rows = {100000, 3};
  f.table->setEstimatedRowHeight(50);
  f.table->reloadData();
  EXPECT_EQ(f.source->heightRequests, 0);
  EXPECT_EQ(f.table->contentSize().height, 100000 * 50 + 22 + 3 * 50);
  // 44-point rows: five on a 200-point screen, measured as they are shown.
  EXPECT_EQ(f.table->visibleCells().size(), 5u);
  EXPECT_EQ(f.source->heightRequests, 5);
  EXPECT_EQ(f.table->contentSize().height, 5 * 44 + 99995 * 50 + 22 + 3 * 50);
  // Far down: only the rows shown there are measured; the row at a point
  // comes from the sums.
  f.table->scrollToRowAtIndexPath({0, 90000}, ui::TableViewScrollPosition::Top, false);
  EXPECT_EQ(titles(*f.table).substr(0, 20), "row 0.90000;row 0.90");
  EXPECT_EQ(f.source->heightRequests, 10);
  const double top = f.table->rectForRowAtIndexPath({0, 90000}).origin.y;
  EXPECT_EQ(top, 5 * 44 + 89995 * 50);
  EXPECT_EQ(f.table->indexPathForRowAtPoint({10, top + 43}), (IndexPath{0, 90000}));
  EXPECT_EQ(f.table->indexPathForRowAtPoint({10, top + 44}), (IndexPath{0, 90001}));
  EXPECT_EQ(f.table->indexPathForRowAtPoint({10, f.table->contentSize().height - 1}), (IndexPath{1, 2}));
  // Reloading one row asks for its height again only when it was measured.
  f.table->reloadRowsAtIndexPaths({{0, 90000}, {0, 50}});
  EXPECT_EQ(f.source->heightRequests, 11);
}

TEST_F(TableViewTest, InsertsAndDeletesMoveTheCellsAndSelectionsOfTheRowsThatStay) {
  TableFixture f;
  f.table->visibleCells();  // rows 0.0-0.4
  f.table->selectRowAtIndexPath(IndexPath{0, 2}, false, ui::TableViewScrollPosition::None);
  auto second = f.table->cellForRowAtIndexPath({0, 1});
  const int heights = f.source->heightRequests, cells = f.source->cellRequests;

  f.source->rows[0] = 6;
  f.source->label = "new";
  f.table->insertRowsAtIndexPaths({{0, 1}});
  EXPECT_EQ(titles(*f.table), "row 0.0;new 0.1;row 0.1;row 0.2;row 0.3;");
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 2}), second);
  EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 3}));
  EXPECT_TRUE(f.table->cellForRowAtIndexPath({0, 3})->isSelected());
  EXPECT_EQ(f.source->cellRequests, cells + 1);
  EXPECT_EQ(f.source->heightRequests, heights + 1);
  EXPECT_EQ(f.table->contentSize().height, 6 * 44 + 22 + 1200);

  f.source->rows[0] = 5;
  f.table->deleteRowsAtIndexPaths({{0, 0}});
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 1}), second);
  EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_EQ(f.source->heightRequests, heights + 1);
  EXPECT_EQ(f.table->rectForHeaderInSection(1).origin.y, 220);

  // A batch: deletes name the rows as they were, inserts as they are now.
  f.source->rows = {4, 20, 2};
  f.table->beginUpdates();
  f.table->insertSections({2});
  f.table->deleteRowsAtIndexPaths({{0, 2}, {0, 0}});
  f.table->insertRowsAtIndexPaths({{0, 3}});
  f.table->endUpdates();
  EXPECT_EQ(f.table->numberOfSections(), 3);
  EXPECT_EQ(f.table->numberOfRowsInSection(0), 4);
  EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 0}), second);
  EXPECT_EQ(f.table->indexPathForSelectedRow(), std::nullopt);  // its row went
  EXPECT_EQ(f.table->contentSize().height, 4 * 44 + 22 + 1200 + 2 * 44);

  // Counts that do not match the changes: the whole table reloads.
  f.source->rows = {1, 1, 1};
  f.table->deleteRowsAtIndexPaths({{0, 0}});
  EXPECT_EQ(f.table->contentSize().height, 44 + 22 + 60 + 44);
}

TEST_F(TableViewTest, HeaderAndFooterViewsMoveTheRowsWithoutMeasuringThemAgain) {
  TableFixture f;
  f.table->reloadData();
  const int heights = f.source->heightRequests;
  f.table->setTableHeaderView(ui::make<ui::View>(Rect(0, 0, 320, 100)));
  f.table->setTableFooterView(ui::make<ui::View>(Rect(0, 0, 320, 30)));
  EXPECT_EQ(f.source->heightRequests, heights);
  EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 0}), Rect(0, 100, 320, 44));
  EXPECT_EQ(f.table->contentSize().height, 100 + 1442 + 30);
  EXPECT_EQ(f.table->indexPathForRowAtPoint({10, 99}), std::nullopt);
  f.table->layoutIfNeeded();
  EXPECT_EQ(ui::TableViewTestPeer::tableFooterView(*f.table)->frame(), Rect(0, 1542, 320, 30));
  // An empty batch asks for the heights again.
  f.table->beginUpdates();
  f.table->endUpdates();
  EXPECT_EQ(f.source->heightRequests, heights + 25);
}

}  // namespace
