/*
 * Writes GIF bytes into memory with giflib. The output callback appends to a vector. writeGif
 * writes a screen with the four-colour map, then each frame's control extension, descriptor and
 * rows. writePlainGif builds one solid-colour frame for each index.
 */
#include "support/GifWriter.h"

#include <gtest/gtest.h>

namespace testing_support {

int appendGifBytes(GifFileType* gif, const GifByteType* buf, int len) {
  // UserData is the vector passed to EGifOpen.
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), buf, buf + len);
  // Returning len tells giflib that every byte was taken.
  return len;
}

std::vector<std::uint8_t> writeGif(int width, int height, const std::vector<GifFrameSpec>& frames) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
  EXPECT_NE(gif, nullptr);
  if (!gif) return out;
  GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  // Passing true asks for GIF89, which graphics control extensions need.
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 2, 0, map), GIF_OK);
  for (const auto& f : frames) {
    GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparent};
    GifByteType ext[4];
    size_t len = EGifGCBToExtension(&gcb, ext);
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr), GIF_OK);
    std::vector<GifByteType> line(f.indices);
    // Rows are read width at a time from the indices, so the indices must hold width × height
    // values.
    for (int y = 0; y < f.height; ++y) EGifPutLine(gif, line.data() + y * f.width, f.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

std::vector<std::uint8_t> writePlainGif(int width, int height, int frames, int delay) {
  std::vector<GifFrameSpec> specs;
  for (int i = 0; i < frames; ++i)
    specs.push_back({0, 0, width, height,
                     std::vector<GifByteType>(static_cast<std::size_t>(width * height), static_cast<GifByteType>(i % 4)),
                     DISPOSAL_UNSPECIFIED, delay, NO_TRANSPARENT_COLOR});
  return writeGif(width, height, specs);
}

}  // namespace testing_support
