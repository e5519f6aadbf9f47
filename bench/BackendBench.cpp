// Building and signing a typical backend request, and turning a channel-videos
// reply of 1,000 videos into records, beside nlohmann::json::parse of the same
// bytes (the record building should cost no more than the parse itself).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Bundle.h"
#include "net/Reachability.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/DataObjects/DWVideo.h"

namespace {

// One client is shared by both signing benchmarks and made on the first call. Reachability and the
// bundle version are set before initWithAppKey, because the client is built with whatever they
// hold at that moment.
std::shared_ptr<DWBuilderClient> benchClient() {
  static std::shared_ptr<DWBuilderClient> client = [] {
    net::ManualReachability::install();
    fnd::Bundle::setMainInfo({{"CFBundleVersion", "1.4.2"}});
    return DWBuilderClient::initWithAppKey("3f6c2a-bench-app-key", "57", "http://127.0.0.1:9");
  }();
  return client;
}

void BM_BuildAndSignChannelVideosRequest(benchmark::State& state) {
  auto client = benchClient();
  // These are the parameters of one channel-videos page: the channel, page 3 of 24 per page, and
  // the user's id and login key.
  const nlohmann::json params = {{"channel_id", "1842"}, {"p", 3},           {"rpp", 24},
                                 {"user_id", "90210"},   {"login_key", "k"}, {"api", "2"}};
  for (auto _ : state) {
    // The loop only builds and signs the request. It reads the URL and does nothing else with it.
    auto request = client->requestForMethod("GET", "api/get_channelvideos", params, false);
    // Touching the URL's data keeps the build and signing from being optimised away.
    benchmark::DoNotOptimize(request.url.data());
  }
}
BENCHMARK(BM_BuildAndSignChannelVideosRequest);

void BM_BuildAndSignLoginPost(benchmark::State& state) {
  auto client = benchClient();
  // The POST body is passed in as the httpPostBody parameter, and the result is read from
  // request.body rather than the URL.
  const nlohmann::json params = {
      {"httpPostBody", "{'email':'viewer@example.com', 'password':'secret', 'platform':'iOS', "
                       "'deviceDetail':'(unknown)', 'uuid':'0f8fad5b-d9cb-469f-a165-70867728950e'} "},
      {"version", "1.4.2"}};
  for (auto _ : state) {
    auto request = client->requestForMethod("POST", "user/login", params, false);
    benchmark::DoNotOptimize(request.body.data());
  }
}
BENCHMARK(BM_BuildAndSignLoginPost);

// The reply is built once and shared by all three reply benchmarks. It holds 1,000 entries with
// every field filled. The ids (100000 + i) and view counts (1234 + i) differ per entry, and each
// title carries a two-byte UTF-8 letter, so the parser also decodes multibyte text.
const std::string& channelReply() {
  static const std::string text = [] {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i) {
      data.push_back({{"id", 100000 + i},
                      {"title", "Episode " + std::to_string(i) + ": caf\xC3\xA9 stories"},
                      {"url", "http://cdn.example.com/v/" + std::to_string(i) + ".m3u8"},
                      {"description", "A longer description of the episode with some words in it, number " +
                                          std::to_string(i) + "."},
                      {"thumbnail", "http://cdn.example.com/t/" + std::to_string(i) + ".jpg"},
                      {"embed", "<iframe src=\"http://player.example.com/" + std::to_string(i) + "\"></iframe>"},
                      {"publishdate", "2015-06-01T12:30:00"},
                      {"added", "2015-06-02T08:00:00"},
                      {"views", 1234 + i},
                      {"likes", 56},
                      {"dislikes", 3},
                      {"comments", 12},
                      {"duration", "754"},
                      {"remoteId", "rid" + std::to_string(i)},
                      {"sourceType", "YOUTUBE"},
                      {"share_url", "http://share.example.com/" + std::to_string(i)},
                      {"featured", 0}});
    }
    // The reply is serialised to text so that the parse benchmarks start from bytes, as a network
    // reply would.
    return nlohmann::json{{"status", "SUCCESS"}, {"total", 1000}, {"data", data}}.dump();
  }();
  return text;
}

void BM_ChannelReply_JsonParse(benchmark::State& state) {
  const std::string& bytes = channelReply();
  for (auto _ : state) {
    auto reply = nlohmann::json::parse(bytes);
    benchmark::DoNotOptimize(reply.size());
  }
  // Bytes processed is iterations times the reply's size, which lets the report show the parse as
  // throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ChannelReply_JsonParse)->Unit(benchmark::kMillisecond);

void BM_ChannelReply_RecordsFromParsedReply(benchmark::State& state) {
  // The parse happens once, outside the loop, so only the building of records is timed.
  const auto reply = nlohmann::json::parse(channelReply());
  for (auto _ : state) {
    std::vector<std::shared_ptr<DWVideo>> videos;
    // Reserving 1,000 slots, the reply's entry count, keeps vector reallocation out of the timing.
    videos.reserve(1000);
    // On a const json, operator[] requires the key to exist. The reply built above always has
    // "data".
    for (const auto& entry : reply["data"]) videos.push_back(DWVideo::initWithEntry(entry));
    benchmark::DoNotOptimize(videos.data());
  }
}
BENCHMARK(BM_ChannelReply_RecordsFromParsedReply)->Unit(benchmark::kMillisecond);

// This one times parse plus records together; it should come close to the sum of the two
// benchmarks above.
void BM_ChannelReply_ParseIntoRecords(benchmark::State& state) {
  const std::string& bytes = channelReply();
  for (auto _ : state) {
    auto reply = nlohmann::json::parse(bytes);
    std::vector<std::shared_ptr<DWVideo>> videos;
    videos.reserve(1000);
    for (const auto& entry : reply["data"]) videos.push_back(DWVideo::initWithEntry(entry));
    benchmark::DoNotOptimize(videos.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ChannelReply_ParseIntoRecords)->Unit(benchmark::kMillisecond);

}  // namespace
