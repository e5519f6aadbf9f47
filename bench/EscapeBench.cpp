#include <benchmark/benchmark.h>

#include <string>

// Filled in as the platform's text and crypto helpers land.
static void BM_StringCopy(benchmark::State& state) {
  std::string q = "app_key=abc&build_id=12&page=1&uuid=0000-1111&v=1";
  for (auto _ : state) {
    std::string c = q;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_StringCopy);
