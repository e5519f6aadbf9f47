// The player screen over ten videos: one screen in a window plays a stored
// video to its end (scripted media, virtual clock), then switches to the
// next. Reported: the heap the screen holds once it has played its first
// video, and the heap it gains per video over the next ten, which must be
// nothing. The platform's bounded notification journal (512 entries) is
// filled first by a warm-up screen, and the scripted engine's record of
// opened addresses is cleared after each video, so that neither counts.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <filesystem>

#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "media/ScriptedMediaEngine.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

constexpr int kVideos = 10;
constexpr int kWarmUpVideos = 100;

double heapInUse() { return static_cast<double>(mallinfo2().uordblks); }

std::shared_ptr<DWVideo> video(int n) {
  auto v = std::make_shared<DWVideo>();
  v->setVideoID(std::to_string(n));
  v->setTitle("Video " + std::to_string(n));
  v->setSourceType(std::string("mp4"));
  v->setUrl("https://cdn.example/" + std::to_string(n) + ".mp4");
  v->setViews(1000.0 * n);
  return v;
}

// A window showing a player screen for the first video.
struct Screen {
  std::shared_ptr<ui::Window> window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<ui::NavigationController> nav = ui::NavigationController::withRoot(ui::make<ui::ViewController>());
  std::shared_ptr<DWVideoViewController> player = DWVideoViewController::initWithVideo(video(1));
  Screen() {
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(player, false);
  }
  ~Screen() { window->setRootViewController(nullptr); }
  void play(int n, media::ScriptedMedia& media) {
    if (n > 1) player->resetWithVideo(video(n));
    fnd::RunLoop::main().advance(31);
    media.clearRecord();
  }
};

void BM_PlayerScreenTenVideos(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("channel-bench-player-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  double held = 0, perVideo = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fnd::resetProcessState();
    fnd::Paths::setDataDirectory(folder);
    auto& loop = fnd::RunLoop::main();
    loop.bindToCurrentThread();
    loop.useVirtualClock();
    auto& media = media::ScriptedMedia::install();
    media.defaultScript() = media::MediaScript().ready(0, 30);
    {
      Screen warmUp;
      for (int n = 1; n <= kWarmUpVideos; ++n) warmUp.play(n, media);
    }
    state.ResumeTiming();
    const double before = heapInUse();
    {
      Screen screen;
      screen.play(1, media);
      const double first = heapInUse();
      for (int n = 2; n <= kVideos + 1; ++n) screen.play(n, media);
      const double last = heapInUse();
      held = first - before;
      perVideo = (last - first) / kVideos;
    }
    state.PauseTiming();
    fnd::resetProcessState();
    state.ResumeTiming();
  }
  state.counters["screen_KB"] = held / 1024;
  state.counters["growth_per_video_B"] = perVideo;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_PlayerScreenTenVideos)->Unit(benchmark::kMillisecond);

}  // namespace
