/*
 * Checks the image helpers against small bitmaps whose pixels record where they came from, so one
 * pixel comparison shows which stored pixel a helper put at a given place. Each test builds a
 * source with gradient or Image::make, calls one helper, then checks pixel size, scale,
 * orientation and chosen pixels. Cases cover turning to upright, redrawing at a size,
 * scale-to-fill, cropping, tinting, the transparent border and coloured band, and trimming of bars
 * and transparent edges. Where a helper should hand its input back unchanged, the tests compare
 * shared pointers instead of pixels.
 */
#include "sdk/Common/DWImageFunctions.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

using gfx::Image;
using gfx::ImageOrientation;
using gfx::Pixel;

// Adds no members; every test here just gets the platform set-up of PlatformTest.
class DWImageFunctionsTest : public testing_support::PlatformTest {};

// A bitmap whose every pixel is different: red = x, green = y, opaque.
std::shared_ptr<Image> gradient(int w, int h, double scale = 1, ImageOrientation o = ImageOrientation::Up) {
  // Coordinates are cast to uint8_t and wrap past 255, so pixels are unique only while both sides
  // stay at or below 256; blue is fixed at 7 and alpha at 255.
  auto image = std::make_shared<Image>(w, h, scale, o);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->setPixel(x, y, Pixel{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
  return image;
}

const Pixel kRed{255, 0, 0, 255};
const Pixel kClear{0, 0, 0, 0};

TEST_F(DWImageFunctionsTest, OrientsAllEightOrientations) {
  // Where displayed pixel (X, Y) comes from in a stored w × h bitmap.
  struct Case {
    ImageOrientation orientation;
    // Takes displayed coordinates and the stored size; for Left with w = 3, h = 2, displayed (0,
    // 0) comes from stored (2, 0) and displayed (1, 2) from stored (0, 1).
    std::function<std::pair<int, int>(int X, int Y, int w, int h)> source;
  };
  const Case cases[] = {
      {ImageOrientation::Up, [](int X, int Y, int, int) { return std::pair{X, Y}; }},
      {ImageOrientation::Down, [](int X, int Y, int w, int h) { return std::pair{w - 1 - X, h - 1 - Y}; }},
      {ImageOrientation::Left, [](int X, int Y, int w, int) { return std::pair{w - 1 - Y, X}; }},
      {ImageOrientation::Right, [](int X, int Y, int, int h) { return std::pair{Y, h - 1 - X}; }},
      {ImageOrientation::UpMirrored, [](int X, int Y, int w, int) { return std::pair{w - 1 - X, Y}; }},
      {ImageOrientation::DownMirrored, [](int X, int Y, int, int h) { return std::pair{X, h - 1 - Y}; }},
      {ImageOrientation::LeftMirrored, [](int X, int Y, int, int) { return std::pair{Y, X}; }},
      {ImageOrientation::RightMirrored, [](int X, int Y, int w, int h) { return std::pair{w - 1 - Y, h - 1 - X}; }},
  };
  // Unequal sides make a missed width/height swap show up in the size checks.
  const int w = 3, h = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    auto source = gradient(w, h, 1, c.orientation);
    auto oriented = DWGetOrientedImage(source);
    // Up expects the very same shared pointer back, not a copy.
    if (c.orientation == ImageOrientation::Up) {
      EXPECT_EQ(oriented, source);  // the image itself
      continue;
    }
    ASSERT_TRUE(oriented);
    EXPECT_EQ(oriented->orientation(), ImageOrientation::Up);
    EXPECT_EQ(oriented->scale(), 1);
    // The four sideways orientations swap the sides, so the 3 × 2 bitmap must come out 2 × 3.
    const bool sideways = gfx::isSideways(c.orientation);
    ASSERT_EQ(oriented->pixelWidth(), sideways ? h : w);
    ASSERT_EQ(oriented->pixelHeight(), sideways ? w : h);
    for (int Y = 0; Y < oriented->pixelHeight(); ++Y) {
      for (int X = 0; X < oriented->pixelWidth(); ++X) {
        auto [sx, sy] = c.source(X, Y, w, h);
        // Every displayed pixel is compared with its source, so any wrong flip or turn fails at
        // least one coordinate.
        EXPECT_EQ(oriented->pixel(X, Y), source->pixel(sx, sy)) << X << "," << Y;
      }
    }
  }
}

TEST_F(DWImageFunctionsTest, OrientedImageHasThePointSize) {
  // 40 × 20 pixels at scale 2 are 20 × 10 points; turned sideways that is 10 × 20, and the result
  // must hold exactly that many pixels.
  auto oriented = DWGetOrientedImage(gradient(40, 20, 2, ImageOrientation::Right));
  EXPECT_EQ(oriented->pixelWidth(), 10);
  EXPECT_EQ(oriented->pixelHeight(), 20);
}

TEST_F(DWImageFunctionsTest, RedrawsPhotosUprightAtTheGivenSize) {
  struct Case {
    ImageOrientation orientation;
    int width, height;
  };
  // a = 600, b = 800 scaled down to 6, 8.
  const Case cases[] = {
      {ImageOrientation::Up, 8, 6},
      {ImageOrientation::Down, 8, 6},
      {ImageOrientation::Right, 6, 8},
      {ImageOrientation::Left, 6, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    // A landscape bitmap with its top-left pixel marked red.
    auto photo = Image::make(8, 6, gfx::Color::blueColor());
    // The orientation tag is set after filling, and the red mark is then placed at stored (0, 0)
    // whatever the orientation.
    photo->setOrientation(c.orientation);
    photo->setPixel(0, 0, kRed);
    // The upright picture is 8 × 6 for Up and Down and 6 × 8 for Left and Right, and the output
    // keeps that shape, putting the longer given length on the longer side.
    auto out = DWGetImageWithImage(photo, gfx::Size(6, 8));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixelWidth(), c.width);
    EXPECT_EQ(out->pixelHeight(), c.height);
    EXPECT_EQ(out->orientation(), ImageOrientation::Up);
    // The marked corner lands where the upright picture shows it.
    auto upright = photo->upright();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{c.width - 1, 0}, std::pair{0, c.height - 1},
                        std::pair{c.width - 1, c.height - 1}}) {
      // Maps an output corner to the same corner of the upright picture by linear scaling; with
      // the sizes used here both have equal sides, so each corner maps to itself.
      const int ux = x * (upright->pixelWidth() - 1) / (c.width - 1);
      const int uy = y * (upright->pixelHeight() - 1) / (c.height - 1);
      // Only whether red exceeds 128 is compared, since a redraw may blend the mark into its blue
      // neighbours.
      EXPECT_EQ(out->pixel(x, y).r > 128, upright->pixel(ux, uy).r > 128) << x << "," << y;
    }
  }
}

TEST_F(DWImageFunctionsTest, MirroredPhotosAreDrawnUnturnedAgainstTheBottom) {
  // a = 2, b = 4: a 2 × 4 canvas, the 4 × 2 bitmap drawn at (0, 2) and cut.
  auto photo = gradient(4, 2, 1, ImageOrientation::UpMirrored);
  // The target swaps the bitmap's sides; the stored pixels are expected as they are, unturned and
  // unmirrored, on the canvas's last two rows with the right half cut off.
  auto out = DWGetImageWithImage(photo, gfx::Size(2, 4));
  ASSERT_EQ(out->pixelWidth(), 2);
  ASSERT_EQ(out->pixelHeight(), 4);
  // Rows 0 and 1 lie above the drawn bitmap and stay fully transparent.
  EXPECT_EQ(out->pixel(0, 0), kClear);
  EXPECT_EQ(out->pixel(1, 1), kClear);
  EXPECT_EQ(out->pixel(0, 2), photo->pixel(0, 0));
  EXPECT_EQ(out->pixel(1, 3), photo->pixel(1, 1));
}

TEST_F(DWImageFunctionsTest, ScalesToFillCentredAndCropped) {
  // 4 × 2 picture into 2 × 2: factor 1, centred horizontally (x from -1).
  auto picture = gradient(4, 2);
  auto out = DWImageByScalingAndCroppingForSize(picture, gfx::Size(2, 2));
  ASSERT_EQ(out->pixelWidth(), 2);
  ASSERT_EQ(out->pixelHeight(), 2);
  // Output x = 0 shows picture x = 1 because the 4-wide picture is shifted left by (4 − 2) / 2 =
  // 1.
  EXPECT_EQ(out->pixel(0, 0), picture->pixel(1, 0));
  EXPECT_EQ(out->pixel(1, 1), picture->pixel(2, 1));
  // 2 × 4 into 2 × 2: centred vertically.
  auto tall = gradient(2, 4);
  out = DWImageByScalingAndCroppingForSize(tall, gfx::Size(2, 2));
  // Here the shift is vertical: (4 − 2) / 2 = 1 row, so output row 0 shows tall row 1.
  EXPECT_EQ(out->pixel(0, 0), tall->pixel(0, 1));
  EXPECT_EQ(out->pixel(1, 1), tall->pixel(1, 2));
  // Same size: a copy.
  out = DWImageByScalingAndCroppingForSize(picture, gfx::Size(4, 2));
  // A same-size request gives matching bytes and scale 1; content is compared, not the pointer.
  EXPECT_EQ(out->bytes(), picture->bytes());
  EXPECT_EQ(out->scale(), 1);
}

TEST_F(DWImageFunctionsTest, CropsInBitmapPixels) {
  auto picture = gradient(4, 4, 2);
  // The rect counts bitmap pixels of the scale-2 picture, not points: its origin (1, 2) picks
  // stored pixel (1, 2), and the part has scale 1.
  auto part = DWCroppedImage(picture, gfx::Rect(1, 2, 2, 1));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->pixelWidth(), 2);
  EXPECT_EQ(part->pixelHeight(), 1);
  EXPECT_EQ(part->scale(), 1);
  EXPECT_EQ(part->pixel(0, 0), picture->pixel(1, 2));
  // A rect wholly outside the 4 × 4 bitmap, or no picture at all, gives null.
  EXPECT_FALSE(DWCroppedImage(picture, gfx::Rect(10, 10, 2, 2)));
  EXPECT_FALSE(DWCroppedImage(nullptr, gfx::Rect(0, 0, 1, 1)));
}

TEST_F(DWImageFunctionsTest, OverlayTakesTheColourAndKeepsTheShape) {
  auto icon = std::make_shared<Image>(2, 2, 2.0);
  icon->setPixel(0, 0, Pixel{10, 20, 30, 255});
  icon->setPixel(1, 1, Pixel{10, 20, 30, 128});
  // Runs once with no colour and once with red.
  for (auto color : {std::optional<gfx::Color>(), std::optional<gfx::Color>(gfx::Color::redColor())}) {
    auto out = DWImageWithOverlayColor(icon, color);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->scale(), 2);
    EXPECT_EQ(out->pixelWidth(), 2);
    // Without a colour the icon's shape is expected to be filled with opaque white.
    const Pixel full = color ? kRed : Pixel{255, 255, 255, 255};
    EXPECT_EQ(out->pixel(0, 0), full);
    // Colour goes only where the icon has coverage: the pixel never set keeps alpha 0.
    EXPECT_EQ(out->pixel(1, 0).a, 0);
    // The half-covered pixel keeps its alpha and takes the full colour, within one step of
    // rounding.
    EXPECT_NEAR(out->pixel(1, 1).a, 128, 1);
    EXPECT_NEAR(out->pixel(1, 1).r, full.r, 1);
  }
}

TEST_F(DWImageFunctionsTest, TransparentBorderAndColouredArea) {
  auto picture = gradient(3, 4);
  // The border image is six times as tall: 4 rows become 24, with the picture flipped into rows
  // 0–3 and the rest transparent.
  auto border = DWTransparentBorderImage(picture);
  ASSERT_EQ(border->pixelWidth(), 3);
  ASSERT_EQ(border->pixelHeight(), 24);
  EXPECT_EQ(border->pixel(1, 0), picture->pixel(1, 3));  // upside down
  EXPECT_EQ(border->pixel(1, 3), picture->pixel(1, 0));
  EXPECT_EQ(border->pixel(1, 4), kClear);
  EXPECT_EQ(border->pixel(2, 23), kClear);

  // The colour's 0.2 alpha does not show in the band; its rows are expected opaque red.
  auto banded = DWImageWithColoredArea(picture, gfx::Color::rgb(1, 0, 0, 0.2));
  ASSERT_EQ(banded->pixelWidth(), 3);
  ASSERT_EQ(banded->pixelHeight(), 24);
  // The picture fills the last 4 of 24 rows from row 20, where the band's last row covers its
  // first row, so rows 21–23 show picture rows 1–3 upright.
  for (int y : {0, 19, 20}) EXPECT_EQ(banded->pixel(2, y), kRed) << y;  // 21 rows, opaque
  EXPECT_EQ(banded->pixel(1, 21), picture->pixel(1, 1));                // the image upright below
  EXPECT_EQ(banded->pixel(0, 23), picture->pixel(0, 3));
}

TEST_F(DWImageFunctionsTest, TrimsBlackBarsOfFourByThreePictures) {
  auto picture = gradient(480, 360);
  // 480 × 360 is 4:3; a 16:9 height for width 480 is 480 × 9 / 16 = 270, cutting (360 − 270) / 2 =
  // 45 rows top and bottom, so row 0 is source row 45 and row 269 is row 314.
  auto trimmed = DWGetImageByTrimmingBlackBars(picture);
  ASSERT_EQ(trimmed->pixelWidth(), 480);
  ASSERT_EQ(trimmed->pixelHeight(), 270);
  EXPECT_EQ(trimmed->pixel(5, 0), picture->pixel(5, 45));
  EXPECT_EQ(trimmed->pixel(5, 269), picture->pixel(5, 314));
  auto retina = gradient(960, 720, 2);
  // At scale 2 the cut is 90 pixel rows each side, while size() in points stays 480 × 270 and the
  // scale stays 2.
  trimmed = DWGetImageByTrimmingBlackBars(retina);
  EXPECT_EQ(trimmed->size(), gfx::Size(480, 270));
  EXPECT_EQ(trimmed->scale(), 2);
  EXPECT_EQ(trimmed->pixel(0, 0), retina->pixel(0, 90));
  // One extra row breaks the 4:3 shape, and the very same pointer comes back.
  auto other = gradient(480, 361);
  EXPECT_EQ(DWGetImageByTrimmingBlackBars(other), other);
}

TEST_F(DWImageFunctionsTest, TrimsTransparentBorders) {
  auto picture = std::make_shared<Image>(6, 5);
  picture->setPixel(2, 1, kRed);
  picture->setPixel(3, 3, kRed);
  // The result is the box around the non-transparent pixels: red at x 2–3 and y 1–3 gives 2 × 3,
  // with (2, 1) at the new origin and (3, 3) at (1, 2).
  auto trimmed = DWGetImageByTrimmingBlackPixels(picture);
  ASSERT_EQ(trimmed->pixelWidth(), 2);
  ASSERT_EQ(trimmed->pixelHeight(), 3);
  EXPECT_EQ(trimmed->pixel(0, 0), kRed);
  EXPECT_EQ(trimmed->pixel(1, 2), kRed);

  auto full = Image::make(4, 4, gfx::Color::blackColor());
  // An opaque black picture with no transparent edge comes back as the same pointer.
  EXPECT_EQ(DWGetImageByTrimmingBlackPixels(full), full);
  auto empty = std::make_shared<Image>(4, 4);
  // With no visible pixel at all the input is returned, not an empty image.
  EXPECT_EQ(DWGetImageByTrimmingBlackPixels(empty), empty);
  auto thin = std::make_shared<Image>(1, 4);
  // A one-pixel-wide transparent picture also comes back unchanged.
  EXPECT_EQ(DWGetImageByTrimmingBlackPixels(thin), thin);
}

}  // namespace
