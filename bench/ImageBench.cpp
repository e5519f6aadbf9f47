// Thumbnail work: decoding a camera-sized JPEG, shrinking it, encoding PNG.
#include <benchmark/benchmark.h>

#include "gfx/Image.h"

namespace {

// The test image is synthetic: red is x, green is y, blue is x XOR y, each cut to 8 bits, and the
// image is opaque. For example, (300, 5) gives (44, 5, 41).
std::shared_ptr<gfx::Image> photo(int w, int h) {
  auto img = std::make_shared<gfx::Image>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img->setPixel(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x ^ y), 255});
  return img;
}

void BM_JpegDecode(benchmark::State& state) {
  // The JPEG is encoded once, at quality 0.8; only decoding is timed.
  auto data = *photo(800, 600)->jpegData(0.8);
  for (auto _ : state) benchmark::DoNotOptimize(gfx::Image::imageWithData(data));
}
BENCHMARK(BM_JpegDecode);

void BM_ScaleToThumbnail(benchmark::State& state) {
  auto img = photo(800, 600);
  // Scaling 800 × 600 to 160 × 120 keeps the 4:3 shape, a fivefold shrink.
  for (auto _ : state) benchmark::DoNotOptimize(img->scaledToPixelSize(160, 120, gfx::Interpolation::High));
}
BENCHMARK(BM_ScaleToThumbnail);

void BM_PngEncode(benchmark::State& state) {
  auto img = photo(320, 240);
  for (auto _ : state) benchmark::DoNotOptimize(img->pngData());
}
BENCHMARK(BM_PngEncode);

}  // namespace
