#pragma once
// GIF files written for tests (pictures whose frames, delays and disposal
// a test chooses), with a four-colour palette: 0 red, 1 green, 2 blue,
// 3 white.
#include <cstdint>
#include <vector>

#include <gif_lib.h>

namespace testing_support {

struct GifFrameSpec {
  int left, top, width, height;
  std::vector<GifByteType> indices;
  int disposal;
  int delay;  // hundredths of a second
  int transparent;
};

// The giflib output function that appends to a std::vector<std::uint8_t>
// given as the file's user data (for tests that write a file by hand).
int appendGifBytes(GifFileType* gif, const GifByteType* buf, int len);

std::vector<std::uint8_t> writeGif(int width, int height, const std::vector<GifFrameSpec>& frames);

// A width × height picture of `frames` frames, each one colour (red, green,
// blue, white in turn) shown for `delay` hundredths of a second.
std::vector<std::uint8_t> writePlainGif(int width, int height, int frames, int delay = 10);

}  // namespace testing_support
