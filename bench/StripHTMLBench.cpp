// Cost of DWStringByStrippingHTML, which runs on post titles and
// descriptions, video descriptions and the Tumblr share text: a hostile text
// of 2.5 MB made of tags ("x<b>" 640,000 times, every tag removed), and an
// ordinary description of a few hundred bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "sdk/Common/DWTextFunctions.h"

namespace {

std::string repeatedText(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

void BM_StripHTMLManyTags(benchmark::State& state) {
  const std::string text = repeatedText("x<b>", 640000);
  for (auto _ : state) benchmark::DoNotOptimize(DWStringByStrippingHTML(std::string_view(text)));
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(text.size()));
}
BENCHMARK(BM_StripHTMLManyTags)->Unit(benchmark::kMillisecond);

// "<" after "<" with no ">" to close them: nothing is removed.
void BM_StripHTMLUnclosedTags(benchmark::State& state) {
  const std::string text = repeatedText("<a", 1250000);
  for (auto _ : state) benchmark::DoNotOptimize(DWStringByStrippingHTML(std::string_view(text)));
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(text.size()));
}
BENCHMARK(BM_StripHTMLUnclosedTags)->Unit(benchmark::kMillisecond);

void BM_StripHTMLDescription(benchmark::State& state) {
  const std::string text =
      "<p>Fresh from the harbour: <b>crab boats</b> at first light, the fish market and a <i>stew</i> "
      "the fishermen's way.<br/>Watch the whole series on <a href=\"https://example.com/x\">our channel</a>.</p>"
      "<p>Recorded on the Outer Banks &amp; in the galley.</p>";
  for (auto _ : state) benchmark::DoNotOptimize(DWStringByStrippingHTML(std::string_view(text)));
}
BENCHMARK(BM_StripHTMLDescription);

}  // namespace
