/*
 * Image helpers on gfx::Image: scale-and-crop to fill, redraw upright, tint, add a transparent
 * band, and trim 4:3 letterbox bars or transparent borders. Most build a fresh canvas with
 * canvas() and draw into it; drawOptions picks exact sampling when the drawn size matches the
 * source, and smooth sampling otherwise. Every public function returns null for a null image. The
 * trimming functions return the input image itself whenever there is nothing to cut or a crop
 * fails.
 */
#include "sdk/Common/DWImageFunctions.h"

#include <cmath>

namespace {

constexpr double kBandHeight = 20;

// Rounds to the nearest pixel and clamps negatives to 0: 10.4 gives 10, 10.5 gives 11 and -3 gives
// 0.
int pixels(double points) { return static_cast<int>(std::lround(std::max(points, 0.0))); }

// A transparent canvas of the given pixel size (at least 1 × 1 when asked for
// anything at all), scale 1, orientation up.
std::shared_ptr<gfx::Image> canvas(int width, int height) {
  return std::make_shared<gfx::Image>(std::max(width, 0), std::max(height, 0));
}

// Exact copies when the drawn size matches the source, smooth sampling
// otherwise.
gfx::DrawOptions drawOptions(const gfx::Image& src, const gfx::Rect& dest) {
  gfx::DrawOptions options;
  // For sideways orientations the source's pixel width and height are swapped before they are
  // compared with the destination.
  const bool sideways = gfx::isSideways(src.orientation());
  const double w = sideways ? src.pixelHeight() : src.pixelWidth();
  const double h = sideways ? src.pixelWidth() : src.pixelHeight();
  options.interpolation =
      (dest.width() == w && dest.height() == h) ? gfx::Interpolation::None : gfx::Interpolation::High;
  return options;
}

// The image as displayed, at one pixel per point.
std::shared_ptr<gfx::Image> uprightAtPointSize(const gfx::Image& image) {
  const gfx::Size size = image.size();
  auto out = canvas(pixels(size.width), pixels(size.height));
  const gfx::Rect all(0, 0, out->pixelWidth(), out->pixelHeight());
  out->drawImage(image, all, drawOptions(image, all));
  out->setHasAlpha(image.hasAlpha());
  return out;
}

}  // namespace

DWImagePtr DWCroppedImage(const DWImagePtr& image, const gfx::Rect& pixelRect) {
  if (!image) return nullptr;
  return image->cropped(pixelRect);
}

DWImagePtr DWImageByScalingAndCroppingForSize(const DWImagePtr& image, const gfx::Size& target) {
  if (!image) return nullptr;
  const double W = target.width, H = target.height;
  auto out = canvas(pixels(W), pixels(H));
  const gfx::Size size = image->size();
  const double w = size.width, h = size.height;
  // A source with no area, or a target that rounds to nothing, gives the empty transparent canvas.
  if (w <= 0 || h <= 0 || out->isEmpty()) return out;

  gfx::Rect dest(0, 0, W, H);
  if (w != W || h != H) {
    // The larger factor fills the target and centres the overflow. For example, a 200 × 100 source
    // into 100 × 100 gives fx 0.5, fy 1 and f 1, so it is drawn 200 × 100 at x = -50, cutting 50
    // from each side. Equal factors keep the origin at 0.
    const double fx = W / w, fy = H / h;
    const double f = std::max(fx, fy);
    dest.size = gfx::Size(w * f, h * f);
    if (fx > fy) {
      dest.origin = gfx::Point(0, (H - h * f) / 2);
    } else if (fy > fx) {
      dest.origin = gfx::Point((W - w * f) / 2, 0);
    }
  }
  out->drawImage(*image, dest, drawOptions(*image, dest));
  return out;
}

DWImagePtr DWGetImageWithImage(const DWImagePtr& image, const gfx::Size& size) {
  if (!image) return nullptr;
  const int a = pixels(size.width), b = pixels(size.height);
  const gfx::ImageOrientation o = image->orientation();
  using O = gfx::ImageOrientation;
  const bool upOrDown = o == O::Up || o == O::Down;
  // Up and Down get a canvas with the requested width and height swapped. For 100 × 50 asked, that
  // is 50 wide and 100 high; Left and Right keep 100 × 50.
  auto out = upOrDown ? canvas(b, a) : canvas(a, b);
  out->setHasAlpha(image->hasAlpha());
  if (out->isEmpty() || image->isEmpty()) return out;

  gfx::DrawOptions options;
  options.interpolation = gfx::Interpolation::High;
  switch (o) {
    case O::Up: out->drawBitmap(*image, gfx::Rect(0, 0, b, a), options); break;
    case O::Down: out->drawBitmap(*image->rotated180(), gfx::Rect(0, 0, b, a), options); break;
    case O::Left: out->drawBitmap(*image->rotatedCounterClockwise(), gfx::Rect(0, 0, a, b), options); break;
    case O::Right: out->drawBitmap(*image->rotatedClockwise(), gfx::Rect(0, 0, a, b), options); break;
    default:
      // Mirrored photos get no turn: the bitmap is drawn b wide and a high
      // against the bottom edge of the a × b canvas.
      out->drawBitmap(*image, gfx::Rect(0, b - a, b, a), options);
      break;
  }
  return out;
}

DWImagePtr DWGetOrientedImage(const DWImagePtr& image) {
  // An image already facing up is returned as the same object, not redrawn.
  if (!image || image->orientation() == gfx::ImageOrientation::Up) return image;
  return uprightAtPointSize(*image);
}

DWImagePtr DWImageWithOverlayColor(const DWImagePtr& image, const std::optional<gfx::Color>& color) {
  if (!image) return nullptr;
  // A non-positive scale counts as 1. The canvas is sized in pixels and given the scale, so the
  // point size stays the same.
  const double scale = image->scale() > 0 ? image->scale() : 1;
  const gfx::Size size = image->size();
  auto out = canvas(pixels(size.width * scale), pixels(size.height * scale));
  out->setScale(scale);
  const gfx::Rect all(0, 0, out->pixelWidth(), out->pixelHeight());
  out->drawImage(*image, all, drawOptions(*image, all));
  // SourceIn keeps the image's alpha and replaces its colour, so the icon's shape comes out in one
  // colour, white when none is given.
  out->fillRect(all, color ? *color : gfx::Color::whiteColor(), gfx::BlendMode::SourceIn);
  // Recoloured, it is still the same icon.
  out->setName(image->name());
  return out;
}

DWImagePtr DWTransparentBorderImage(const DWImagePtr& image) {
  if (!image) return nullptr;
  auto upright = uprightAtPointSize(*image);
  const int w = upright->pixelWidth(), h = upright->pixelHeight();
  // The canvas is kBandHeight (20) pixels taller than the upright image, and the extra rows stay
  // transparent. Exact sampling is used because the image is drawn at its own pixel size.
  auto out = canvas(w, h + static_cast<int>(kBandHeight));
  if (!upright->isEmpty()) {
    gfx::DrawOptions exact;
    exact.interpolation = gfx::Interpolation::None;
    out->drawBitmap(*upright->flippedVertically(), gfx::Rect(0, 0, w, h), exact);
  }
  return out;
}

DWImagePtr DWImageWithColoredArea(const DWImagePtr& image, const gfx::Color& color) {
  auto border = DWTransparentBorderImage(image);
  if (!border) return nullptr;
  const int w = border->pixelWidth(), h = border->pixelHeight();
  auto out = canvas(w, h);
  gfx::DrawOptions exact;
  exact.interpolation = gfx::Interpolation::None;
  // Flipping the bordered image back puts the transparent band on the first rows. The fill there
  // forces alpha to 1, whatever the given colour's alpha.
  out->drawBitmap(*border->flippedVertically(), gfx::Rect(0, 0, w, h), exact);
  // Rows 0 to 20: the band and the image's first row.
  out->fillRect(gfx::Rect(0, 0, w, kBandHeight + 1), gfx::Color::rgb(color.red(), color.green(), color.blue(), 1));
  return out;
}

DWImagePtr DWGetImageByTrimmingBlackBars(const DWImagePtr& image) {
  if (!image) return nullptr;
  const gfx::Size size = image->size();
  // Only an exact 4:3 landscape image is trimmed. For 640 × 480 points the middle band from 60 to
  // 420 is kept, giving 640 × 360.
  if (size.width <= 0 || size.height / size.width != 0.75) return image;
  auto upright = image->orientation() == gfx::ImageOrientation::Up ? image : image->upright();
  const double s = image->scale();
  // The crop rectangle is in pixels, so point values are multiplied by the scale. It is cut from
  // an upright copy, which is why the result is marked Up.
  auto band = upright->cropped(gfx::Rect(0, 0.125 * size.height * s, size.width * s, 0.75 * size.height * s));
  if (!band) return image;
  return gfx::Image::imageWithImage(*band, s, gfx::ImageOrientation::Up);
}

DWImagePtr DWGetImageByTrimmingBlackPixels(const DWImagePtr& image) {
  if (!image) return nullptr;
  const gfx::Size size = image->size();
  const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
  // Images under 2 points in either direction are returned as they are.
  if (w < 2 || h < 2) return image;

  // The picture at one pixel per point; only alpha matters. A border pixel
  // is a fully transparent one.
  auto alpha = canvas(w, h);
  const gfx::Rect all(0, 0, w, h);
  alpha->drawImage(*image, all, drawOptions(*image, all));
  // Counts the pixels with nonzero alpha in each row and column; a row or column with a count of 0
  // is border.
  std::vector<int> rowCount(h, 0), columnCount(w, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (alpha->pixel(x, y).a != 0) {
        ++rowCount[y];
        ++columnCount[x];
      }
    }
  }
  int top = 0;
  while (top < h && rowCount[top] == 0) ++top;
  if (top == h) return image;  // nothing visible: nothing to keep
  int bottom = 0;
  while (bottom < h && rowCount[h - 1 - bottom] == 0) ++bottom;
  int left = 0;
  while (left < w && columnCount[left] == 0) ++left;
  int right = 0;
  while (right < w && columnCount[w - 1 - right] == 0) ++right;
  // With no transparent edge on any side there is nothing to trim.
  if (top == 0 && bottom == 0 && left == 0 && right == 0) return image;

  auto upright = image->orientation() == gfx::ImageOrientation::Up ? image : image->upright();
  const double s = image->scale();
  // The border is measured at one pixel per point but cropped in pixels. For example, 10
  // transparent top rows at scale 2 start the crop at y 20.
  auto trimmed = upright->cropped(gfx::Rect(left * s, top * s, (w - left - right) * s, (h - top - bottom) * s));
  if (!trimmed) return image;
  return gfx::Image::imageWithImage(*trimmed, s, gfx::ImageOrientation::Up);
}
