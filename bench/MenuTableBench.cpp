// The menu's table, like any list, costs what it shows: with the menu built
// from the channel groups, a reload of its table (every build, sign-in and
// badge change reloads it), its layout, and the row and cell found under a
// tap at the bottom of the screen, for a menu of 10 channel entries and one
// of 1,000. (A 10-entry menu fits on the screen, so scrolling, which only
// the longer menu can do, is measured on the plain table in TableViewBench.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Device.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "ui/Window.h"

namespace {

// Groups of ten channels each.
nlohmann::json channelGroups(long entries) {
  nlohmann::json groups = nlohmann::json::array();
  for (long first = 0; first < entries; first += 10) {
    nlohmann::json children = nlohmann::json::array();
    for (long i = first; i < std::min(entries, first + 10); ++i)
      children.push_back({{"contentType", "CHANNEL"},
                          {"subType", "VIDEOS"},
                          {"name", "Channel " + std::to_string(i) + (i % 7 == 0 ? " with a name long enough to wrap" : "")},
                          {"contentId", 5000 + i},
                          {"order", 1}});
    groups.push_back({{"name", "Group " + std::to_string(first / 10)}, {"children", children}});
  }
  return {{"groups", groups}};
}

void BM_MenuTableReloadTap(benchmark::State& state) {
  fnd::resetProcessState();
  char pattern[] = "/tmp/channel-menu-bench-XXXXXX";
  const std::filesystem::path data = mkdtemp(pattern);
  fnd::Paths::setDataDirectory(data);
  fnd::DeviceProfile phone = fnd::DeviceProfile::phone();
  phone.screenBounds = {320, 568};
  fnd::Device::setCurrent(phone);
  auto config = DWConfigManager::sharedManager();
  config->setAreHomeEnabled(false);
  config->setAreWatchLaterEnabled(false);
  {
    auto container = DW_QXSlideOutNavigationController::slideOutNavigation();
    container->setupMenu();
    auto window = ui::make<ui::Window>();
    window->setRootViewController(container);
    window->makeKeyAndVisible();
    container->reloadMenuWithResponse(DW_QXPlanMenuBuild(channelGroups(state.range(0))));
    fnd::RunLoop::main().runUntilIdle();
    auto table = container->tableView();
    const double screen = table->bounds().size.height;
    long found = 0;
    for (auto _ : state) {
      container->reloadTableView();
      table->layoutIfNeeded();
      const gfx::Point tap{100, std::min(screen, table->contentSize().height) - 30};
      if (auto row = table->indexPathForRowAtPoint(tap); row && table->cellForRowAtIndexPath(*row)) ++found;
    }
    if (found != static_cast<long>(state.iterations())) state.SkipWithError("a tap found no row");
    window->setRootViewController(nullptr);
  }
  fnd::RunLoop::main().runUntilIdle();
  fnd::resetProcessState();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_MenuTableReloadTap)->Arg(10)->Arg(1000)
    // On a shared machine the fastest of the repetitions is the figure to compare.
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
