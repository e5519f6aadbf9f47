#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>

#include <gtest/gtest.h>

#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/ProcessState.h"
#include "gfx/Image.h"
#include "support/GifWriter.h"
#include "support/PlatformTest.h"

namespace {

using gfx::Color;
using gfx::Image;
using gfx::ImageOrientation;
using gfx::Pixel;
using gfx::Rect;
using testing_support::TempDir;
using testing_support::GifFrameSpec;
using testing_support::writeGif;

using Bytes = std::vector<std::uint8_t>;
using Grid = std::vector<std::vector<int>>;

// A bitmap whose pixel k (row-major) has red = k * 10 + 1, so that tests can
// tell every pixel apart.
std::shared_ptr<Image> labelled(int w, int h, double scale = 1) {
  auto img = std::make_shared<Image>(w, h, scale);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img->setPixel(x, y, {static_cast<std::uint8_t>((y * w + x) * 10 + 1), 7, 9, 255});
  return img;
}

Grid labels(const Image& img) {
  Grid g(img.pixelHeight(), std::vector<int>(img.pixelWidth()));
  for (int y = 0; y < img.pixelHeight(); ++y)
    for (int x = 0; x < img.pixelWidth(); ++x) g[y][x] = (img.pixel(x, y).r - 1) / 10;
  return g;
}

void writeFile(const std::filesystem::path& p, const Bytes& data) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

int maxDifference(const Image& a, const Image& b) {
  int worst = 0;
  for (size_t i = 0; i < a.bytes().size(); ++i) worst = std::max(worst, std::abs(a.bytes()[i] - b.bytes()[i]));
  return worst;
}

class ImageTest : public testing_support::PlatformTest {};

// --- Codecs ----------------------------------------------------------------

TEST_F(ImageTest, PngRoundTripIsExact) {
  auto img = std::make_shared<Image>(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      img->setPixel(x, y, {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100),
                           static_cast<std::uint8_t>(x * y * 17), static_cast<std::uint8_t>(255 - x * 40)});
  auto png = img->pngData();
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(Image::sniffFormat(*png), gfx::ImageFormat::PNG);
  auto back = Image::imageWithData(*png, 2);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixelWidth(), 5);
  EXPECT_EQ(back->pixelHeight(), 3);
  EXPECT_EQ(back->scale(), 2);
  EXPECT_EQ(back->size(), gfx::Size(2.5, 1.5));
  EXPECT_TRUE(back->hasAlpha());
  EXPECT_EQ(back->bytes(), img->bytes());

  // An opaque bitmap is written without alpha and read back as opaque.
  auto opaque = labelled(4, 2);
  opaque->setHasAlpha(false);
  auto back2 = Image::imageWithData(*opaque->pngData());
  ASSERT_TRUE(back2);
  EXPECT_FALSE(back2->hasAlpha());
  EXPECT_EQ(back2->bytes(), opaque->bytes());
}

TEST_F(ImageTest, JpegRoundTripIsClose) {
  auto img = std::make_shared<Image>(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      img->setPixel(x, y, {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 128, 255});
  auto jpeg = img->jpegData(0.95);
  ASSERT_TRUE(jpeg.has_value());
  EXPECT_EQ(Image::sniffFormat(*jpeg), gfx::ImageFormat::JPEG);
  auto back = Image::imageWithData(*jpeg);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixelWidth(), 16);
  EXPECT_FALSE(back->hasAlpha());
  EXPECT_EQ(back->orientation(), ImageOrientation::Up);
  EXPECT_LE(maxDifference(*img, *back), 12);

  // Lower quality gives fewer bytes.
  EXPECT_LT(img->jpegData(0.1)->size(), jpeg->size());
}

TEST_F(ImageTest, JpegKeepsOrientation) {
  // A camera portrait: a landscape bitmap shown turned clockwise.
  auto img = Image::imageWithImage(*labelled(8, 4), 1, ImageOrientation::Right);
  auto back = Image::imageWithData(*img->jpegData(0.8));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->orientation(), ImageOrientation::Right);
  EXPECT_EQ(back->pixelWidth(), 8);
  EXPECT_EQ(back->size(), gfx::Size(4, 8));
}

const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kClear{0, 0, 0, 0};

TEST_F(ImageTest, GifDecodesEveryFrameWithDurations) {
  // Frame 1 fills the 3 × 2 canvas red; frame 2 paints a 2 × 1 patch at
  // (1, 1): one blue pixel and one transparent one (the red shows through).
  Bytes gif = writeGif(3, 2,
                       {{0, 0, 3, 2, {0, 0, 0, 0, 0, 0}, DISPOSAL_UNSPECIFIED, 20, NO_TRANSPARENT_COLOR},
                        {1, 1, 2, 1, {2, 3}, DISPOSE_DO_NOT, 5, 3}});
  auto img = Image::imageWithData(gif, 2);
  ASSERT_TRUE(img);
  EXPECT_TRUE(img->isAnimated());
  ASSERT_EQ(img->images().size(), 2u);
  EXPECT_EQ(img->frameDurations(), (std::vector<double>{0.2, 0.05}));
  EXPECT_DOUBLE_EQ(img->duration(), 0.25);
  EXPECT_EQ(img->scale(), 2);
  EXPECT_EQ(img->bytes(), img->images()[0]->bytes());
  const Image& second = *img->images()[1];
  EXPECT_EQ(second.pixel(0, 0), kRed);
  EXPECT_EQ(second.pixel(1, 1), kBlue);
  EXPECT_EQ(second.pixel(2, 1), kRed);
}

struct DisposalCase {
  const char* name;
  int disposal;
  Pixel thirdFrameAt00;
};

TEST_F(ImageTest, GifDisposalModes) {
  // Frame 1: green canvas. Frame 2: red 1 × 1 at (0, 0) with the disposal
  // under test. Frame 3: blue 1 × 1 at (2, 0); (0, 0) shows what frame 2
  // left behind.
  const DisposalCase cases[] = {
      {"none", DISPOSE_DO_NOT, kRed},
      {"background", DISPOSE_BACKGROUND, kClear},
      {"previous", DISPOSE_PREVIOUS, kGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes gif = writeGif(3, 1,
                         {{0, 0, 3, 1, {1, 1, 1}, DISPOSE_DO_NOT, 0, NO_TRANSPARENT_COLOR},
                          {0, 0, 1, 1, {0}, c.disposal, 10, NO_TRANSPARENT_COLOR},
                          {2, 0, 1, 1, {2}, DISPOSE_DO_NOT, 10, NO_TRANSPARENT_COLOR}});
    auto img = Image::imageWithData(gif);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->images().size(), 3u);
    EXPECT_EQ(img->frameDurations()[0], 0.1);  // no delay: shown for 100 ms
    EXPECT_EQ(img->images()[1]->pixel(0, 0), kRed);
    EXPECT_EQ(img->images()[2]->pixel(0, 0), c.thirdFrameAt00);
    EXPECT_EQ(img->images()[2]->pixel(1, 0), kGreen);
    EXPECT_EQ(img->images()[2]->pixel(2, 0), kBlue);
  }
}

TEST_F(ImageTest, SingleFrameGifIsStill) {
  auto img = Image::imageWithData(writeGif(2, 1, {{0, 0, 2, 1, {0, 2}, 0, 0, NO_TRANSPARENT_COLOR}}));
  ASSERT_TRUE(img);
  EXPECT_FALSE(img->isAnimated());
  EXPECT_TRUE(img->images().empty());
  EXPECT_EQ(img->pixel(1, 0), kBlue);
}

TEST_F(ImageTest, GifInterlacedRowsAndLocalPalette) {
  // An interlaced 1 × 8 frame with its own palette (0 white, 1 black,
  // 2 blue, 3 green): rows are stored in the order 0 4 2 6 1 3 5 7 and row r
  // has colour r % 4.
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, testing_support::appendGifBytes, &error);
  ASSERT_NE(gif, nullptr);
  GifColorType global[2] = {{255, 0, 0}, {255, 0, 0}};
  GifColorType local[4] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 255}, {0, 255, 0}};
  ColorMapObject* globalMap = GifMakeMapObject(2, global);
  ColorMapObject* localMap = GifMakeMapObject(4, local);
  EGifSetGifVersion(gif, true);
  ASSERT_EQ(EGifPutScreenDesc(gif, 1, 8, 2, 0, globalMap), GIF_OK);
  ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, 1, 8, true, localMap), GIF_OK);
  for (int row : {0, 4, 2, 6, 1, 3, 5, 7}) {
    GifPixelType index = static_cast<GifPixelType>(row % 4);
    EGifPutLine(gif, &index, 1);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(globalMap);
  GifFreeMapObject(localMap);

  auto img = Image::imageWithData(out);
  ASSERT_TRUE(img);
  const Pixel expected[4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, kBlue, kGreen};
  for (int y = 0; y < 8; ++y) EXPECT_EQ(img->pixel(0, y), expected[y % 4]) << "row " << y;
}

// Frames of one colour index on a w × h canvas (index 0, red).
std::vector<GifFrameSpec> plainFrames(int count, int width, int height) {
  return std::vector<GifFrameSpec>(
      static_cast<size_t>(count),
      GifFrameSpec{0, 0, width, height, std::vector<GifByteType>(static_cast<size_t>(width) * height, 0),
                   DISPOSE_DO_NOT, 10, NO_TRANSPARENT_COLOR});
}

// A 16 × 16 GIF whose frames declared 1024 × 1024 pixels each was once
// decoded whole, every frame at its declared size. A frame larger than the
// canvas now ends the animation before any of its pixels are decoded.
TEST_F(ImageTest, GifFramesLargerThanTheCanvasAreNotDecoded) {
  std::vector<GifFrameSpec> frames = plainFrames(1, 16, 16);
  for (const auto& big : plainFrames(3, 1024, 1024)) frames.push_back(big);
  auto img = Image::imageWithData(writeGif(16, 16, frames));
  ASSERT_TRUE(img);
  EXPECT_FALSE(img->isAnimated());
  EXPECT_EQ(img->pixelWidth(), 16);
  EXPECT_EQ(img->pixel(15, 15), kRed);

  // The same as the first frame: nothing to show.
  EXPECT_FALSE(Image::imageWithData(writeGif(16, 16, plainFrames(1, 17, 16))));
}

// Every frame is kept decoded, so an animation has the budget of one still
// picture (64 MiB) and at most 2000 frames; the frames that fit are played.
TEST_F(ImageTest, GifAnimationsStayWithinTheirBudget) {
  auto wide = Image::imageWithData(writeGif(1024, 1024, plainFrames(17, 1, 1)));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->images().size(), 16u);  // 16 × 4 MiB

  auto many = Image::imageWithData(writeGif(1, 1, plainFrames(2100, 1, 1)));
  ASSERT_TRUE(many);
  EXPECT_EQ(many->images().size(), 2000u);
}

// A minimal progressive JPEG of one grey component: only its first (DC)
// scan, every block zero.
Bytes progressiveJpeg(int width, int height) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
  b.insert(b.end(), 64, 1);  // quantisation table 0
  const Bytes frame = {0xFF, 0xC2, 0x00, 0x0B, 0x08, static_cast<std::uint8_t>(height >> 8),
                       static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width >> 8),
                       static_cast<std::uint8_t>(width), 0x01, 0x01, 0x11, 0x00};
  b.insert(b.end(), frame.begin(), frame.end());
  const Bytes huffman = {0xFF, 0xC4, 0x00, 0x14, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
  b.insert(b.end(), huffman.begin(), huffman.end());
  const Bytes scan = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xD9};
  b.insert(b.end(), scan.begin(), scan.end());
  return b;
}

// A 126-byte progressive JPEG that declares 65500 × 65500 pixels once made
// the decoder set up 8 GB of buffers before its size was checked.
TEST_F(ImageTest, JpegSizeIsCheckedBeforeDecodingStarts) {
  const Bytes huge = progressiveJpeg(65500, 65500);
  EXPECT_EQ(huge.size(), 126u);
  EXPECT_FALSE(Image::imageWithData(huge));
  // Past either limit: a side over 16384, or more than 4096 × 4096 pixels.
  EXPECT_FALSE(Image::imageWithData(progressiveJpeg(16385, 8)));
  EXPECT_FALSE(Image::imageWithData(progressiveJpeg(4100, 4100)));
  // The same bytes at a small size are a picture.
  auto small = Image::imageWithData(progressiveJpeg(16, 16));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->pixelWidth(), 16);
  EXPECT_EQ(small->pixel(3, 3), (Pixel{128, 128, 128, 255}));
}

TEST_F(ImageTest, CorruptDataGivesNull) {
  Bytes png = *labelled(8, 8)->pngData();
  Bytes truncatedPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  Bytes flippedPng = png;
  flippedPng[png.size() / 2] ^= 0xFF;  // breaks the data checksum
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"png magic only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3}},
      {"truncated png", truncatedPng},
      {"damaged png", flippedPng},
      {"jpeg magic only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 1, 2}},
      {"gif magic only", {'G', 'I', 'F', '8', '9', 'a', 1}},
  };
  for (const auto& [name, data] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Image::imageWithData(data), nullptr);
  }
  TempDir dir;
  EXPECT_EQ(Image::imageWithContentsOfFile(dir.path() / "missing.png"), nullptr);
}

TEST_F(ImageTest, FilesAndNamedLookup) {
  TempDir dir;
  auto one = Image::make(1, 1, Color::redColor());
  auto two = Image::make(2, 2, Color::blueColor());
  writeFile(dir.path() / "icon.png", *one->pngData());
  writeFile(dir.path() / "icon@2x.png", *two->pngData());
  writeFile(dir.path() / "photo.jpg", *Image::make(3, 3, Color::whiteColor())->jpegData(0.9));
  writeFile(dir.path() / "big@3x.png", *Image::make(3, 6, Color::whiteColor())->pngData());

  auto retina = Image::imageNamedInDirectory(dir.path(), "icon");
  ASSERT_TRUE(retina);
  EXPECT_EQ(retina->scale(), 2);
  EXPECT_EQ(retina->size(), gfx::Size(1, 1));
  EXPECT_EQ(retina->pixel(0, 0), kBlue);

  auto plain = Image::imageNamedInDirectory(dir.path(), "icon", 1);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->scale(), 1);
  EXPECT_EQ(plain->pixel(0, 0), kRed);

  auto withExtension = Image::imageNamedInDirectory(dir.path(), "icon.png");
  ASSERT_TRUE(withExtension);
  EXPECT_EQ(withExtension->scale(), 2);

  auto photo = Image::imageNamedInDirectory(dir.path(), "photo");
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->pixelWidth(), 3);
  EXPECT_EQ(Image::imageNamedInDirectory(dir.path(), "missing"), nullptr);
  EXPECT_EQ(Image::imageNamedInDirectory(dir.path(), ""), nullptr);

  auto big = Image::imageWithContentsOfFile(dir.path() / "big@3x.png");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->scale(), 3);
  EXPECT_EQ(big->size(), gfx::Size(1, 2));
}

TEST_F(ImageTest, NamedImagesComeFromTheResourcesAndAreCached) {
  TempDir resources;
  fnd::Bundle::setResourcesDirectory(resources.path());
  auto sdk = resources.path() / "DriftWellBuilderSDK.bundle";
  std::filesystem::create_directories(sdk);
  writeFile(sdk / "back.png", *Image::make(1, 1, Color::redColor())->pngData());
  writeFile(sdk / "back@2x.png", *Image::make(2, 2, Color::blueColor())->pngData());
  writeFile(resources.path() / "secret.png", *Image::make(1, 1, Color::redColor())->pngData());

  auto phone = fnd::DeviceProfile::phone();
  phone.scale = 2;
  fnd::Device::setCurrent(phone);
  auto back = Image::named("DriftWellBuilderSDK.bundle/back");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->scale(), 2);
  EXPECT_EQ(back->pixel(0, 0), kBlue);

  // Served from the cache once decoded; callers get their own copies.
  std::filesystem::remove(sdk / "back@2x.png");
  back->fill(Color::greenColor());
  auto again = Image::named("DriftWellBuilderSDK.bundle/back");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pixel(0, 0), kBlue);

  // Names leaving the resources find nothing.
  EXPECT_EQ(Image::named("DriftWellBuilderSDK.bundle/../secret"), nullptr);
  EXPECT_EQ(Image::named("/etc/passwd"), nullptr);
  EXPECT_EQ(Image::named("DriftWellBuilderSDK.bundle/none"), nullptr);

  // A clean process state forgets the cache; a 1x screen takes the 1x file.
  fnd::resetProcessState();
  fnd::Bundle::setResourcesDirectory(resources.path());
  phone.scale = 1;
  fnd::Device::setCurrent(phone);
  auto plain = Image::named("DriftWellBuilderSDK.bundle/back");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->scale(), 1);
  EXPECT_EQ(plain->pixel(0, 0), kRed);
}

// --- Orientation ---------------------------------------------------------

struct OrientationCase {
  ImageOrientation orientation;
  Grid upright;  // labels of the upright image for the stored bitmap 0 1 2 / 3 4 5
};

TEST_F(ImageTest, EightOrientationsRedrawUpright) {
  const OrientationCase cases[] = {
      {ImageOrientation::Up, {{0, 1, 2}, {3, 4, 5}}},
      {ImageOrientation::Down, {{5, 4, 3}, {2, 1, 0}}},
      {ImageOrientation::Left, {{2, 5}, {1, 4}, {0, 3}}},
      {ImageOrientation::Right, {{3, 0}, {4, 1}, {5, 2}}},
      {ImageOrientation::UpMirrored, {{2, 1, 0}, {5, 4, 3}}},
      {ImageOrientation::DownMirrored, {{3, 4, 5}, {0, 1, 2}}},
      {ImageOrientation::LeftMirrored, {{0, 3}, {1, 4}, {2, 5}}},
      {ImageOrientation::RightMirrored, {{5, 2}, {4, 1}, {3, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    auto img = Image::imageWithImage(*labelled(3, 2), 2, c.orientation);
    const double w = static_cast<double>(c.upright[0].size()), h = static_cast<double>(c.upright.size());
    EXPECT_EQ(img->size(), gfx::Size(w / 2, h / 2));

    auto up = img->upright();
    EXPECT_EQ(up->orientation(), ImageOrientation::Up);
    EXPECT_EQ(up->scale(), 2);
    EXPECT_EQ(labels(*up), c.upright);

    // Drawing the image as displayed gives the same pixels.
    Image canvas(static_cast<int>(w), static_cast<int>(h));
    gfx::DrawOptions opts;
    opts.interpolation = gfx::Interpolation::None;
    canvas.drawImage(*img, Rect(0, 0, w, h), opts);
    EXPECT_EQ(labels(canvas), c.upright);
  }
  EXPECT_EQ(gfx::orientationFromExif(6), ImageOrientation::Right);
  EXPECT_EQ(gfx::exifFromOrientation(ImageOrientation::LeftMirrored), 5);
}

TEST_F(ImageTest, StoredBitmapTransforms) {
  auto img = labelled(3, 2);
  EXPECT_EQ(labels(*img->rotatedClockwise()), (Grid{{3, 0}, {4, 1}, {5, 2}}));
  EXPECT_EQ(labels(*img->rotatedCounterClockwise()), (Grid{{2, 5}, {1, 4}, {0, 3}}));
  EXPECT_EQ(labels(*img->rotated180()), (Grid{{5, 4, 3}, {2, 1, 0}}));
  EXPECT_EQ(labels(*img->flippedHorizontally()), (Grid{{2, 1, 0}, {5, 4, 3}}));
  EXPECT_EQ(labels(*img->flippedVertically()), (Grid{{3, 4, 5}, {0, 1, 2}}));
}

// --- Crop, scale, draw -----------------------------------------------------

TEST_F(ImageTest, Crop) {
  auto img = Image::imageWithImage(*labelled(4, 4), 2, ImageOrientation::Down);
  auto c = img->cropped(Rect(1, 1, 2, 2));
  ASSERT_TRUE(c);
  EXPECT_EQ(labels(*c), (Grid{{5, 6}, {9, 10}}));
  EXPECT_EQ(c->scale(), 1);
  EXPECT_EQ(c->orientation(), ImageOrientation::Up);
  EXPECT_EQ(labels(*img->cropped(Rect(0.5, 0.5, 1, 1))), (Grid{{0, 1}, {4, 5}}));
  EXPECT_EQ(labels(*img->cropped(Rect(3, -2, 5, 3))), (Grid{{3}}));
  EXPECT_EQ(img->cropped(Rect(4, 0, 2, 2)), nullptr);
  EXPECT_EQ(img->cropped(Rect(1, 1, 0, 2)), nullptr);
}

TEST_F(ImageTest, Scale) {
  auto img = labelled(2, 2, 2);
  auto big = img->scaledToPixelSize(4, 4, gfx::Interpolation::None);
  ASSERT_TRUE(big);
  EXPECT_EQ(labels(*big), (Grid{{0, 0, 1, 1}, {0, 0, 1, 1}, {2, 2, 3, 3}, {2, 2, 3, 3}}));
  EXPECT_EQ(big->scale(), 2);

  // Bilinear between black and white gives the grey in between.
  auto pair = std::make_shared<Image>(2, 1);
  pair->setPixel(0, 0, {0, 0, 0, 255});
  pair->setPixel(1, 0, {255, 255, 255, 255});
  auto stretched = pair->scaledToPixelSize(4, 1, gfx::Interpolation::Linear);
  EXPECT_EQ(stretched->pixel(0, 0).r, 0);
  EXPECT_NEAR(stretched->pixel(1, 0).r, 64, 1);
  EXPECT_NEAR(stretched->pixel(2, 0).r, 191, 1);
  EXPECT_EQ(stretched->pixel(3, 0).r, 255);

  // Shrinking a fine checkerboard averages it to mid-grey.
  auto checker = std::make_shared<Image>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      std::uint8_t v = (x + y) % 2 ? 255 : 0;
      checker->setPixel(x, y, {v, v, v, 255});
    }
  auto small = checker->scaledToPixelSize(2, 2, gfx::Interpolation::High);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_NEAR(small->pixel(x, y).r, 128, 2);

  EXPECT_EQ(img->scaledToPixelSize(0, 3), nullptr);
}

TEST_F(ImageTest, OverlayWithAlpha) {
  auto base = Image::make(4, 4, Color::redColor());
  auto half = Image::make(2, 2, Color::rgb(0, 0, 1, 128 / 255.0));
  base->drawImage(*half, Rect(1, 1, 2, 2));
  EXPECT_EQ(base->pixel(0, 0), kRed);
  EXPECT_EQ(base->pixel(3, 3), kRed);
  EXPECT_EQ(base->pixel(1, 1), (Pixel{127, 0, 128, 255}));
  EXPECT_EQ(base->pixel(2, 2), (Pixel{127, 0, 128, 255}));

  // The same through the overall opacity of an opaque image.
  auto base2 = Image::make(4, 4, Color::redColor());
  gfx::DrawOptions opts;
  opts.alpha = 128 / 255.0;
  base2->drawImage(*Image::make(2, 2, Color::blueColor()), Rect(1, 1, 2, 2), opts);
  EXPECT_EQ(base2->bytes(), base->bytes());

  // Onto a transparent canvas the colour stays, the alpha adds up.
  Image clear(1, 1);
  clear.drawImage(*Image::make(1, 1, Color::rgb(0, 1, 0, 0.5)), Rect(0, 0, 1, 1));
  EXPECT_EQ(clear.pixel(0, 0), (Pixel{0, 255, 0, 128}));
}

TEST_F(ImageTest, TintKeepsShape) {
  // An icon: opaque, half transparent and clear pixels; filled white with
  // source-in it keeps its alpha.
  auto icon = std::make_shared<Image>(3, 1);
  icon->setPixel(0, 0, {10, 20, 30, 255});
  icon->setPixel(1, 0, {10, 20, 30, 100});
  Image tinted(3, 1);
  tinted.drawImage(*icon, Rect(0, 0, 3, 1));
  tinted.fillRect(Rect(0, 0, 3, 1), Color::whiteColor(), gfx::BlendMode::SourceIn);
  EXPECT_EQ(tinted.pixel(0, 0), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(tinted.pixel(1, 0), (Pixel{255, 255, 255, 100}));
  EXPECT_EQ(tinted.pixel(2, 0).a, 0);
}

TEST_F(ImageTest, DrawWithTransformAndScaling) {
  // A quarter turn about the origin then a move down by the width: the
  // drawn 2 × 1 strip lands as a 1 × 2 column.
  auto strip = labelled(2, 1);
  Image canvas(1, 2);
  gfx::DrawOptions opts;
  opts.blend = gfx::BlendMode::Copy;
  opts.interpolation = gfx::Interpolation::None;
  opts.transform = gfx::AffineTransform::translation(1, 0).rotated(std::numbers::pi / 2);
  canvas.drawImage(*strip, Rect(0, 0, 2, 1), opts);
  EXPECT_EQ(labels(canvas), (Grid{{0}, {1}}));

  // Aspect-fill into a square: the middle of a 4 × 2 strip.
  auto wide = labelled(4, 2);
  Image square(2, 2);
  gfx::DrawOptions nearest;
  nearest.interpolation = gfx::Interpolation::None;
  square.drawImage(*wide, Rect(-1, 0, 4, 2), nearest);
  EXPECT_EQ(labels(square), (Grid{{1, 2}, {5, 6}}));

  // Fills clip to the bitmap and honour the rectangle.
  Image band(3, 3);
  band.fillRect(Rect(-5, 1, 50, 1), Color::redColor());
  EXPECT_EQ(band.pixel(0, 1), kRed);
  EXPECT_EQ(band.pixel(2, 1), kRed);
  EXPECT_EQ(band.pixel(1, 0).a, 0);
  EXPECT_EQ(band.pixel(1, 2).a, 0);
}

}  // namespace
