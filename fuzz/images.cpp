// Pictures from anywhere (thumbnails, logos, feed images, animated banners):
// PNG, JPEG and GIF decoding within the decoded-size budgets.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "gfx/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(false);
  const std::vector<std::uint8_t> bytes(data, data + size);
  auto image = gfx::Image::imageWithData(bytes);
  if (!image) return 0;
  const auto pixels = static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight());
  fuzz::require(image->bytes().size() == pixels * 4, "a decoded bitmap holds its pixels");
  fuzz::require(pixels <= 16u * 1024 * 1024, "a decoded bitmap stays within its budget");
  for (const auto& frame : image->images())
    fuzz::require(frame->pixelWidth() == image->pixelWidth() && frame->pixelHeight() == image->pixelHeight(),
                  "every frame has the canvas size");
  return 0;
}
