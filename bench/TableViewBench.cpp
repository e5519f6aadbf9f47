// A table's cost should follow what is on screen, not the length of the list:
// a reload, one screenful of scrolling in finger-sized steps and a tap on the
// bottom row, for a list of 10 rows and one of 100,000 (row heights measured
// as rows come on screen, after an estimate). The screen shows about five
// rows, so both lists fill it twice and do the same cell work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Synthetic.h"

namespace {

constexpr double kScreenHeight = 480;

// Video rows: a title and a subtitle, 88 or 104 points high.
struct VideoRows : ui::TableViewDataSource, ui::TableViewDelegate {
  long rows = 0;
  long selections = 0;
  long tableViewNumberOfRowsInSection(ui::TableView&, long) override { return rows; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tv, ui::IndexPath ip) override {
    auto cell = tv.dequeueReusableCellWithIdentifierForIndexPath("Video", ip);
    cell->textLabel()->setText("Episode " + std::to_string(ip.row));
    cell->detailTextLabel()->setText("12:34 \xC2\xB7 1,234 views");
    return cell;
  }
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override {
    return ip.row % 3 == 0 ? 104 : 88;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override { ++selections; }
};

void BM_TableReloadScrollTap(benchmark::State& state) {
  auto rows = std::make_shared<VideoRows>();
  rows->rows = state.range(0);
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, kScreenHeight));
  auto table = ui::make<ui::TableView>(gfx::Rect(0, 0, 320, kScreenHeight));
  table->registerCellFactory("Video", [] {
    return ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Video");
  });
  table->setEstimatedRowHeight(96);
  table->setDataSource(rows);
  table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(rows));
  window->addSubview(table);
  window->makeKeyAndVisible();
  table->layoutIfNeeded();
  for (auto _ : state) {
    table->setContentOffset({0, 0});
    table->reloadData();
    table->layoutIfNeeded();
    for (int step = 1; step <= 8; ++step) {
      table->setContentOffset(table->clampedOffset({0, kScreenHeight * step / 8}));
      table->layoutIfNeeded();
    }
    ui::testing::tap(table, {160, table->contentOffset().y + kScreenHeight - 10});
  }
  if (rows->selections != static_cast<long>(state.iterations())) state.SkipWithError("a tap missed its row");
}
BENCHMARK(BM_TableReloadScrollTap)->Arg(10)->Arg(100000)
    // On a shared machine the fastest of the repetitions is the figure to compare.
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
