// Stream-address extraction: finding the embedded frame in a 1 MB
// aggregator page (libxml2's HTML parser and XPath) and decoding a 64 KB
// video-info reply into its stream dictionary; then a whole extraction by id
// against a local stub site (request, parse on the extraction queue, result
// on the main loop).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "devserver/VideoSiteStubs.h"
#include "fnd/Bundle.h"
#include "fnd/RunLoop.h"
#include "sdk/Extractors/DWYouTubeExtractionOperation.h"

namespace {

// The page is about 1 << 20 bytes (1 MiB), with the embed address placed inside it. It is built
// once and shared by every iteration.
const fnd::Data& aggregatorPage() {
  static const fnd::Data page =
      fnd::dataFromString(devserver::mefeediaPage("https://www.youtube.com/embed/abc_DEF-123?rel=0", 1 << 20));
  return page;
}

std::vector<devserver::VideoInfoStream> streams() {
  // Enough entries with the site's long signed addresses for a 64 KB reply.
  std::vector<devserver::VideoInfoStream> out;
  // The five quality labels cycle with i % 5 across 120 entries. Entries whose index is a multiple
  // of 3 get the webm type; all the others get mp4.
  const char* qualities[] = {"small", "medium", "hd270", "hd720", "large"};
  const std::string query(180, 'q');
  for (int i = 0; i < 120; ++i)
    out.emplace_back(qualities[i % 5], "https://r" + std::to_string(i) + ".cdn.example.com/videoplayback?id=" +
                                           std::to_string(i) + "&expire=1428000000&" + query,
                     i % 3 ? "video/mp4; codecs=\"avc1.42001E, mp4a.40.2\"" : "video/webm; codecs=\"vp8.0, vorbis\"",
                     std::string(80, 'S'));
  return out;
}

const fnd::Data& videoInfoReply() {
  static const fnd::Data reply = [] {
    std::string body = devserver::youtubeVideoInfoBody(streams(), "https://i.example.com/vi/abc/default.jpg", "245");
    while (body.size() < 64 * 1024) body += "&keywords=" + std::string(200, 'k');
    return fnd::dataFromString(body);
  }();
  return reply;
}

void BM_AggregatorPage1MB_FindFrame(benchmark::State& state) {
  const auto& page = aggregatorPage();
  for (auto _ : state) {
    std::optional<fnd::Error> error;
    auto frame = DWYouTubeExtractionOperation::extractYoutubeURLFromMefeediaHTMLData(page, &error);
    // A page where no frame is found marks the run as failed, so a broken extractor cannot report
    // a fast time.
    if (!frame) state.SkipWithError("no frame");
    benchmark::DoNotOptimize(frame);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_AggregatorPage1MB_FindFrame)->Unit(benchmark::kMillisecond);

void BM_VideoInfoReply64KB_Decode(benchmark::State& state) {
  const auto& reply = videoInfoReply();
  // The operation is made once, outside the loop. Only decoding the reply and picking the stream
  // address are timed.
  auto operation = DWYouTubeExtractionOperation::initWithYoutubeID("abc_DEF-123", 1);
  for (auto _ : state) {
    std::optional<fnd::Error> error;
    auto dictionary = DWYouTubeExtractionOperation::extractVideoDictionaryFromResponseData(reply, &error);
    // The stream address is chosen from the decoded dictionary; a missing address fails the run.
    auto url = operation->videoURLFromData(dictionary);
    if (!url) state.SkipWithError("no stream");
    benchmark::DoNotOptimize(url);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_VideoInfoReply64KB_Decode)->Unit(benchmark::kMicrosecond);

void BM_VideoInfoReply64KB_WholeExtractionOverLoopback(benchmark::State& state) {
  devserver::StubServer server;
  // Without a port there is nothing to talk to, so the benchmark is skipped.
  if (!server.start()) {
    state.SkipWithError("no port");
    return;
  }
  devserver::VideoSiteStubs sites(server);
  // The application's Info settings are replaced with those the stub sites supply, before any
  // extraction starts.
  fnd::Bundle::setMainInfo(sites.infoSettings());
  sites.setVideoInfo("abc_DEF-123", devserver::Reply::text(fnd::stringFromData(videoInfoReply()), 200,
                                                           "application/x-www-form-urlencoded"));
  auto& loop = fnd::RunLoop::main();
  // The main loop is bound to this thread, so the callbacks it delivers run here, inside runUntil.
  loop.bindToCurrentThread();
  for (auto _ : state) {
    bool done = false;
    // Both the success and the failure callback end the wait. Only a missing answer within the
    // limit is reported as an error.
    DWYouTubeExtractionOperation::startExtractionOperationWithYoutubeID(
        "abc_DEF-123", 1, [&](const fnd::Dictionary&) { done = true; },
        [&](const fnd::Error&) { done = true; });
    if (!loop.runUntil([&] { return done; }, 10)) state.SkipWithError("no answer");
  }
}
BENCHMARK(BM_VideoInfoReply64KB_WholeExtractionOverLoopback)->Unit(benchmark::kMillisecond);

}  // namespace
