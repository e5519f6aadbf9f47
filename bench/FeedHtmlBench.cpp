// Cost of hostile feed HTML: tables as large as a reply may carry, as a
// post's description.
//   BM_FeedHtmlSanitise: xml::sanitizeUntrustedHTML of the text;
//   BM_FeedHtmlLayout:   the sanitised text in the post page's template,
//                        parsed and laid out at a phone's measuring width;
//   BM_FeedHtmlRelayout: that page laid out again at another width;
//   BM_FeedHtmlPost:     a feed post made from an entry whose description is
//                        the text, until its heights are measured, on the
//                        real main loop; "longest_block_ms" is the longest
//                        stretch the main loop spent in one call (the post's
//                        creation or one turn of the loop), the time a user
//                        would see the application frozen, and
//                        "longest_block_cpu_ms" the main thread's own CPU
//                        time in it (the same on an idle machine; on a busy
//                        one the wall time also holds the time the thread
//                        waited for a processor). Of it,
//                        "creation_ms" is the post's creation (the record
//                        copies its entry and its description) and
//                        "longest_turn_ms" the longest turn of the loop while
//                        the post is sanitised, laid out and measured.
// "peak_MB" is the growth of peak resident memory over one pass (the peak is
// reset first through /proc/self/clear_refs).
// Figures come from a release build, one benchmark a process:
//   channel_bench --benchmark_filter=FeedHtml --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "ProcessMaps.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/RunLoop.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "ui/HtmlLayout.h"
#include "xml/HTMLSanitizer.h"

namespace {

// A table of `rows` × `columns` cells, each holding `cell`.
std::string flatTable(int rows, int columns, const std::string& cell) {
  std::string row = "<tr>";
  for (int c = 0; c < columns; ++c) row += "<td>" + cell + "</td>";
  row += "</tr>";
  std::string table = "<table>";
  table.reserve(row.size() * static_cast<std::size_t>(rows) + 16);
  for (int r = 0; r < rows; ++r) table += row;
  return table + "</table>";
}

// Three tables inside each other, each 10 rows of 9 cells (729,000 cells at
// the bottom, 8 MB).
std::string nestedTables() {
  std::string inner = flatTable(10, 9, "xx");
  std::string middle = flatTable(10, 9, inner);
  return flatTable(10, 9, middle);
}

// Words of one letter, 256 KiB of them: the most text nodes a text of
// that length makes.
std::string shortWords() {
  std::string words;
  while (words.size() < (256 << 10)) words += "a ";
  return "<p>" + words + "</p>";
}

// Many small paragraphs (1 MB).
std::string paragraphs() {
  std::string out;
  while (out.size() < (1 << 20)) out += "<p><b>w</b> x</p>";
  return out;
}

const std::string& input(int which) {
  static const std::string inputs[] = {flatTable(1000, 100, "x"), flatTable(4000, 100, "x"), nestedTables(),
                                       shortWords(), paragraphs()};
  return inputs[which];
}

const char* const kInputNames[] = {"table_1000x100_1MB", "table_4000x100_4MB", "nested_3_tables_8MB",
                                   "words_256KB", "paragraphs_1MB"};

// The post page's template around the sanitised text.
std::string postPage(const std::string& fragment) {
  return "<html><style> img {display: block; width: 100% !important; height: auto! important; } body { font: 14px "
         "\"Helvetica Neue\",\"HelveticaNeue\",Helvetica,Arial,sans-serif; } a { color: #444; } blockquote "
         "{border-left: 4px solid rgba(0, 0, 0, 0.12);margin: 10px 0 10px 10px;padding-left: 15px;} "
         "</style><body>" +
         fragment + "</body></html>";
}

double residentMB(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::char_traits<char>::length(field))) / 1024;
  return -1;
}

// Starts a peak measure: memory freed so far goes back to the system, and
// the peak is set back to the memory in use now.
double startPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return residentMB("VmRSS:");
}

double peakSince(double start) { return bench_support::peakResidentMB() - start; }

void quiet(const std::string&) {}

void BM_FeedHtmlSanitise(benchmark::State& state) {
  const std::string& html = input(static_cast<int>(state.range(0)));
  fnd::setLogSink(&quiet);
  double peak = 0;
  for (auto _ : state) {
    const double start = startPeak();
    benchmark::DoNotOptimize(xml::sanitizeUntrustedHTML(html));
    peak = std::max(peak, peakSince(start));
  }
  fnd::setLogSink(nullptr);
  state.counters["peak_MB"] = peak;
  state.SetLabel(kInputNames[state.range(0)]);
}
BENCHMARK(BM_FeedHtmlSanitise)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FeedHtmlLayout(benchmark::State& state) {
  fnd::setLogSink(&quiet);
  const std::string page = postPage(xml::sanitizeUntrustedHTML(input(static_cast<int>(state.range(0)))));
  double peak = 0;
  for (auto _ : state) {
    const double start = startPeak();
    ui::HtmlLayout layout(page, "http://example.com/");
    layout.layout(300, 0);
    benchmark::DoNotOptimize(layout.contentHeight());
    peak = std::max(peak, peakSince(start));
  }
  fnd::setLogSink(nullptr);
  state.counters["peak_MB"] = peak;
  state.SetLabel(kInputNames[state.range(0)]);
}
BENCHMARK(BM_FeedHtmlLayout)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

// A page already laid out, laid out again at another width (a turn of the
// screen, a view resized to its content): the layout the main loop still
// does itself.
void BM_FeedHtmlRelayout(benchmark::State& state) {
  fnd::setLogSink(&quiet);
  const std::string page = postPage(xml::sanitizeUntrustedHTML(input(static_cast<int>(state.range(0)))));
  ui::HtmlLayout layout(page, "http://example.com/");
  layout.layout(300, 0);
  double width = 300;
  for (auto _ : state) {
    width = width == 300 ? 320 : 300;
    layout.layout(width, 0);
    benchmark::DoNotOptimize(layout.contentHeight());
  }
  fnd::setLogSink(nullptr);
  state.SetLabel(kInputNames[state.range(0)]);
}
BENCHMARK(BM_FeedHtmlRelayout)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The main thread's own CPU time, in ms (what it spends working, however
// busy the machine is).
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_FeedHtmlPost(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  fnd::RunLoop::main().bindToCurrentThread();
  fnd::RunLoop::main().setClock(std::make_shared<fnd::RealClock>());
  auto phone = fnd::DeviceProfile::phone();
  phone.screenBounds = {320, 568};
  fnd::Device::setCurrent(phone);
  fnd::setLogSink(&quiet);
  const nlohmann::json entry = {{"title", "A post"}, {"description", input(static_cast<int>(state.range(0)))}};
  double longest = 0;
  double longestCpu = 0;
  double creation = 0;
  double longestTurn = 0;
  double peak = 0;
  for (auto _ : state) {
    const double start = startPeak();
    struct Stretch {
      Clock::time_point wall = Clock::now();
      double cpu = threadCpuMs();
    };
    auto block = [&](const Stretch& from) {
      const double wall = std::chrono::duration<double, std::milli>(Clock::now() - from.wall).count();
      longest = std::max(longest, wall);
      longestCpu = std::max(longestCpu, threadCpuMs() - from.cpu);
      return wall;
    };
    const Stretch created;
    auto item = DWSocialItem::initWithInfoDict(entry);
    creation = std::max(creation, block(created));
    while (!item->hasLoadedAllData()) {
      const Stretch turn;
      if (fnd::RunLoop::main().runUntilIdle() > 0) longestTurn = std::max(longestTurn, block(turn));
      else std::this_thread::yield();
    }
    benchmark::DoNotOptimize(item->descriptionWebViewHeight());
    peak = std::max(peak, peakSince(start));
  }
  fnd::setLogSink(nullptr);
  state.counters["longest_block_ms"] = longest;
  state.counters["longest_block_cpu_ms"] = longestCpu;
  state.counters["creation_ms"] = creation;
  state.counters["longest_turn_ms"] = longestTurn;
  state.counters["peak_MB"] = peak;
  state.SetLabel(kInputNames[state.range(0)]);
}
BENCHMARK(BM_FeedHtmlPost)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
