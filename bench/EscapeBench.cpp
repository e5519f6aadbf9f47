// Cost of signing one backend request: escaping the names and values of a
// typical query, then SHA-256 and Base64 of the signed text and escaping the
// signature.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fnd/Crypto.h"
#include "fnd/Text.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// About what a video-list call carries: the common keys, paging, a search
// text with blanks and a non-ASCII letter, and an e-mail address.
const Params& typicalParams() {
  static const Params params = {
      {"app_build_id", "57"},
      {"d", "ios"},
      {"v", "1.4.2"},
      {"timestamp", "1767225600000"},
      {"channel_id", "1842"},
      {"p", "1"},
      {"rpp", "30"},
      {"search", "caf\xC3\xA9 live & more"},
      {"email", "viewer+test@example.com"},
      {"uuid", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
  };
  return params;
}

std::string queryText(Params params) {
  std::sort(params.begin(), params.end(),
            [](const auto& a, const auto& b) { return fnd::compareCaseInsensitive(a.first, b.first) < 0; });
  std::string query;
  for (const auto& [key, value] : params) {
    if (!query.empty()) query += '&';
    query += fnd::percentEscapeQuery(key);
    query += '=';
    query += fnd::percentEscapeQuery(value);
  }
  return query;
}

std::string signature(const std::string& appKey, const std::string& query) {
  return fnd::percentEscapeQuery(fnd::base64Encode(fnd::sha256(appKey + query)));
}

const std::string kAppKey = "0123456789abcdef0123456789abcdef";

void BM_PercentEscapeQuery(benchmark::State& state) {
  const auto& params = typicalParams();
  for (auto _ : state) {
    for (const auto& [key, value] : params) {
      benchmark::DoNotOptimize(fnd::percentEscapeQuery(key));
      benchmark::DoNotOptimize(fnd::percentEscapeQuery(value));
    }
  }
}
BENCHMARK(BM_PercentEscapeQuery);

void BM_QueryText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(queryText(typicalParams()));
}
BENCHMARK(BM_QueryText);

void BM_Sha256Signature(benchmark::State& state) {
  const std::string query = queryText(typicalParams());
  state.SetBytesProcessed(0);
  for (auto _ : state) benchmark::DoNotOptimize(signature(kAppKey, query));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kAppKey.size() + query.size()));
}
BENCHMARK(BM_Sha256Signature);

void BM_SignedQuery(benchmark::State& state) {
  for (auto _ : state) {
    std::string query = queryText(typicalParams());
    std::string url = query + "&access_key=" + signature(kAppKey, query);
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BM_SignedQuery);

}  // namespace
