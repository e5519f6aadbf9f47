/*
 * Implements the Image bitmap: building images, finding files and named resources, reading and
 * writing single pixels, drawing with blending and resampling, and whole-bitmap transforms.
 * Drawing visits each target pixel in the transformed destination's bounding box and maps its
 * centre back through the inverse transform. displayedToStored then turns that into stored source
 * coordinates, and Sampler reads colour from there. Colour is blended in premultiplied form, then
 * converted back to straight RGBA bytes. Named resources pass through a mutex-guarded cache
 * obtained from fnd::shared, and callers get copies. Crops, resizes and turns build fresh bitmaps;
 * the turns use remap, which pulls each output pixel from a computed source position.
 */
#include "gfx/Image.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"

namespace gfx {

namespace {

// Premultiplied colour in 0...1.
struct Premul {
  // Channels are already multiplied by a, so each lies in 0...a.
  double r = 0, g = 0, b = 0, a = 0;
};

// Example: a byte pixel (255, 0, 0, 128) becomes roughly (0.502, 0, 0, 0.502).
Premul premultiply(Pixel p) {
  double a = p.a / 255.0;
  return {p.r / 255.0 * a, p.g / 255.0 * a, p.b / 255.0 * a, a};
}

// Values outside 0...1 are clamped, then rounded to the nearest byte, so 0.5 gives 128.
std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

Pixel unpremultiply(const Premul& c) {
  // A zero alpha cannot be divided out, so the pixel becomes all-zero transparent whatever colour
  // it carried.
  if (c.a <= 0) return {0, 0, 0, 0};
  return {toByte(c.r / c.a), toByte(c.g / c.a), toByte(c.b / c.a), toByte(c.a)};
}

// Porter-Duff compositing on premultiplied colour: each mode scales the source and the destination
// by its own factors and adds them.
Premul blend(BlendMode mode, const Premul& s, const Premul& d) {
  auto combine = [](const Premul& x, double fx, const Premul& y, double fy) {
    return Premul{x.r * fx + y.r * fy, x.g * fx + y.g * fy, x.b * fx + y.b * fy, x.a * fx + y.a * fy};
  };
  switch (mode) {
    // Source over: for half-transparent red (0.5, 0, 0, 0.5) over opaque blue (0, 0, 1, 1), the
    // result is (0.5, 0, 0.5, 1), which becomes the bytes (128, 0, 128, 255).
    case BlendMode::Normal: return combine(s, 1, d, 1 - s.a);
    case BlendMode::Copy: return s;
    case BlendMode::SourceIn: return combine(s, d.a, d, 0);
    case BlendMode::DestinationIn: return combine(s, 0, d, s.a);
    case BlendMode::DestinationOut: return combine(s, 0, d, 1 - s.a);
    case BlendMode::Clear: return {};
  }
  return s;
}

// Where a point of the displayed image (continuous coordinates, displayed
// width and height) lies in the stored bitmap of size w × h.
Point displayedToStored(ImageOrientation o, double x, double y, double w, double h) {
  switch (o) {
    case ImageOrientation::Up: return {x, y};
    case ImageOrientation::Down: return {w - x, h - y};
    case ImageOrientation::UpMirrored: return {w - x, y};
    case ImageOrientation::DownMirrored: return {x, h - y};
    case ImageOrientation::Right: return {y, h - x};
    case ImageOrientation::Left: return {w - y, x};
    case ImageOrientation::LeftMirrored: return {y, x};
    case ImageOrientation::RightMirrored: return {w - y, h - x};
  }
  return {x, y};
}

// Holds a reference to the image, so the image must outlive the sampler. Callers build it only for
// non-empty images, because clamping to w_ - 1 needs at least one pixel.
class Sampler {
public:
  explicit Sampler(const Image& img) : img_(img), w_(img.pixelWidth()), h_(img.pixelHeight()) {}

  Premul at(int x, int y) const {
    // Coordinates past the edge repeat the edge pixel, so bilinear sampling near the border does
    // not fade towards transparent.
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    const std::uint8_t* p = img_.bytes().data() + (static_cast<size_t>(y) * w_ + x) * 4;
    return premultiply({p[0], p[1], p[2], p[3]});
  }

  Premul nearest(double x, double y) const {
    return at(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  }

  Premul linear(double x, double y) const {
    // Pixel centres lie at i + 0.5, so subtracting 0.5 makes the integer part the left or top
    // neighbour. Example: x = 1.25 gives fx = 0.75, which weights pixel 0 by 0.25 and pixel 1 by
    // 0.75.
    double fx = x - 0.5;
    double fy = y - 0.5;
    double x0 = std::floor(fx);
    double y0 = std::floor(fy);
    double wx = fx - x0;
    double wy = fy - y0;
    int ix = static_cast<int>(x0);
    int iy = static_cast<int>(y0);
    Premul p00 = at(ix, iy), p10 = at(ix + 1, iy), p01 = at(ix, iy + 1), p11 = at(ix + 1, iy + 1);
    auto mix = [&](double a, double b, double c, double d) {
      return (a * (1 - wx) + b * wx) * (1 - wy) + (c * (1 - wx) + d * wx) * wy;
    };
    // Mixing is done on premultiplied values, so colour hidden in fully transparent pixels does
    // not bleed into the result.
    return {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b),
            mix(p00.a, p10.a, p01.a, p11.a)};
  }

private:
  const Image& img_;
  int w_;
  int h_;
};

// The pixel range (clipped to the bitmap) that a transformed rectangle can
// touch.
bool pixelBounds(const Rect& dest, const AffineTransform& t, int width, int height, int& x0, int& y0, int& x1,
                 int& y1) {
  // Bounding box of the transformed destination; floor on the low side and ceil on the high side
  // keep partly covered pixels. Example: minX 2.3 and maxX 5.1 give columns 2 to 5 (x1 = 6).
  Rect box = t.apply(dest);
  if (box.isNull() || !std::isfinite(box.minX()) || !std::isfinite(box.minY()) || !std::isfinite(box.maxX()) ||
      !std::isfinite(box.maxY()))
    return false;
  x0 = static_cast<int>(std::max(0.0, std::floor(box.minX())));
  y0 = static_cast<int>(std::max(0.0, std::floor(box.minY())));
  x1 = static_cast<int>(std::min<double>(width, std::ceil(box.maxX())));
  y1 = static_cast<int>(std::min<double>(height, std::ceil(box.maxY())));
  // False when the box misses the bitmap or is clipped away; the caller then draws nothing.
  return x0 < x1 && y0 < y1;
}

// Decoded named images, kept for the process (dropped by resetProcessState).
class NamedImageCache {
public:
  // Returns null on a miss; a found image is the shared cached instance, not a copy.
  std::shared_ptr<Image> find(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = images_.find(key);
    return it == images_.end() ? nullptr : it->second;
  }
  void store(const std::string& key, std::shared_ptr<Image> image) {
    std::lock_guard lock(mutex_);
    // Overwrites any earlier entry for the key.
    images_[key] = std::move(image);
  }

private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Image>> images_;
};

std::string lowercase(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

bool isSideways(ImageOrientation o) {
  return o == ImageOrientation::Left || o == ImageOrientation::Right || o == ImageOrientation::LeftMirrored ||
         o == ImageOrientation::RightMirrored;
}

ImageOrientation orientationFromExif(int v) {
  switch (v) {
    case 2: return ImageOrientation::UpMirrored;
    case 3: return ImageOrientation::Down;
    case 4: return ImageOrientation::DownMirrored;
    case 5: return ImageOrientation::LeftMirrored;
    case 6: return ImageOrientation::Right;
    case 7: return ImageOrientation::RightMirrored;
    case 8: return ImageOrientation::Left;
    default: return ImageOrientation::Up;
  }
}

int exifFromOrientation(ImageOrientation o) {
  switch (o) {
    case ImageOrientation::Up: return 1;
    case ImageOrientation::UpMirrored: return 2;
    case ImageOrientation::Down: return 3;
    case ImageOrientation::DownMirrored: return 4;
    case ImageOrientation::LeftMirrored: return 5;
    case ImageOrientation::Right: return 6;
    case ImageOrientation::RightMirrored: return 7;
    case ImageOrientation::Left: return 8;
  }
  return 1;
}

// Negative sizes become 0 and a non-positive scale becomes 1. The buffer starts zeroed, which
// makes every pixel transparent.
Image::Image(int pixelWidth, int pixelHeight, double scale, ImageOrientation orientation)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      scale_(scale > 0 ? scale : 1),
      orientation_(orientation),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

std::shared_ptr<Image> Image::make(int pixelWidth, int pixelHeight, const Color& fillColor, double scale) {
  auto img = std::make_shared<Image>(pixelWidth, pixelHeight, scale);
  // The constructor already zeroed the bytes, so a colour with zero alpha needs no fill pass.
  if (fillColor.alpha() > 0) img->fill(fillColor);
  return img;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return nullptr;
  std::string stem = path.stem().string();
  double scale = 1;
  // The stem must be longer than the suffix, so a file named just "@2x.png" keeps scale 1.
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) scale = 2;
  if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) scale = 3;
  return imageWithData(data, scale);
}

std::shared_ptr<Image> Image::imageNamedInDirectory(const std::filesystem::path& dir, const std::string& name,
                                                    double preferredScale) {
  if (!fnd::isContainedName(name)) return nullptr;
  static const std::array<std::string, 4> kExtensions = {"png", "jpg", "jpeg", "gif"};
  std::string base = name;
  std::vector<std::string> exts(kExtensions.begin(), kExtensions.end());
  auto dot = name.rfind('.');
  // Only a dot in the last path component counts as an extension. A known extension, in any case,
  // limits the search to that extension as written.
  if (dot != std::string::npos && name.find('/', dot) == std::string::npos) {
    std::string ext = lowercase(name.substr(dot + 1));
    if (std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end()) {
      base = name.substr(0, dot);
      exts = {name.substr(dot + 1)};
    }
  }
  std::vector<int> scales;
  if (preferredScale >= 3) scales = {3, 2, 1};
  else if (preferredScale >= 2) scales = {2, 1, 3};
  else scales = {1, 2, 3};
  for (const auto& ext : exts) {
    for (int s : scales) {
      std::string file = base;
      if (s > 1) file.append("@").append(std::to_string(s)).append("x");
      file.append(".").append(ext);
      std::error_code ec;
      auto path = dir / file;
      // The error_code overload does not throw, so an unreadable directory entry is skipped. A
      // file that exists but fails to load also falls through to the next candidate.
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      if (auto img = imageWithContentsOfFile(path)) {
        // The scale follows the suffix that matched; plain files get 1.
        img->setScale(s);
        return img;
      }
    }
  }
  return nullptr;
}

std::shared_ptr<Image> Image::named(const std::string& name) {
  if (!fnd::isContainedName(name)) return nullptr;
  const double scale = fnd::Device::current().scale;
  const auto root = fnd::Bundle::main()->bundlePath();
  // Bundle path and screen scale are part of the key, so a change of either finds a different
  // entry instead of a bitmap decoded for another scale.
  const std::string key = root.string() + "\n" + std::to_string(scale) + "\n" + name;
  auto cache = fnd::shared<NamedImageCache>();
  auto image = cache->find(key);
  // Failed lookups are not cached and repeat the file search on every call. Two threads that miss
  // at once both decode, and the later store replaces the earlier one.
  if (!image) {
    image = imageNamedInDirectory(root, name, scale);
    if (!image) return nullptr;
    std::string stem = std::filesystem::path(name).filename().string();
    for (const char* suffix : {".png", ".jpg", ".jpeg", ".gif", "@2x", "@3x"})
      if (const std::size_t n = std::strlen(suffix); stem.size() > n && stem.compare(stem.size() - n, n, suffix) == 0)
        stem.resize(stem.size() - n);
    image->setName(stem);
    cache->store(key, image);
  }
  // Callers get their own copy, so changing it leaves the cached image unchanged.
  return std::make_shared<Image>(*image);
}

std::shared_ptr<Image> Image::imageWithImage(const Image& image, double scale, ImageOrientation orientation) {
  auto img = std::make_shared<Image>(image);
  // setScale turns a non-positive scale into 1; frames and pixels come along with the copy.
  img->setScale(scale);
  img->orientation_ = orientation;
  return img;
}

std::shared_ptr<Image> Image::animatedImage(const std::vector<std::shared_ptr<Image>>& frames,
                                            const std::vector<double>& durations) {
  if (frames.empty() || !frames.front() || durations.size() != frames.size()) return nullptr;
  for (const auto& f : frames) {
    // Every frame must be non-null and have the first frame's pixel size, or the result is null.
    if (!f || f->width_ != frames.front()->width_ || f->height_ != frames.front()->height_) return nullptr;
  }
  auto img = std::make_shared<Image>(*frames.front());
  // Cleared first so that an animated first frame does not bring in its own frames. A single frame
  // leaves the result a still image.
  img->frames_.clear();
  img->durations_.clear();
  if (frames.size() > 1) {
    img->frames_ = frames;
    img->durations_ = durations;
  }
  return img;
}

ImageFormat Image::sniffFormat(const std::vector<std::uint8_t>& d) {
  // Each check looks only at the format's leading signature bytes; nothing is decoded.
  if (d.size() >= 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G') return ImageFormat::PNG;
  if (d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return ImageFormat::JPEG;
  if (d.size() >= 6 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F' && d[3] == '8') return ImageFormat::GIF;
  return ImageFormat::Unknown;
}

Size Image::size() const {
  double w = width_ / scale_;
  double h = height_ / scale_;
  // Example: 200 × 100 pixels at scale 2 with Right orientation gives a displayed size of 50 × 100
  // points.
  return isSideways(orientation_) ? Size(h, w) : Size(w, h);
}

Pixel Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // The row offset is computed in size_t, so width × height × 4 cannot overflow int.
  const std::uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Pixel px) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  p[0] = px.r;
  p[1] = px.g;
  p[2] = px.b;
  p[3] = px.a;
}

double Image::duration() const {
  double sum = 0;
  for (double d : durations_) sum += d;
  return sum;
}

void Image::fill(const Color& color) {
  Pixel p = Pixel::fromColor(color);
  // Writes straight bytes over the whole buffer, with no blending, so existing alpha is replaced.
  for (size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    pixels_[i] = p.r;
    pixels_[i + 1] = p.g;
    pixels_[i + 2] = p.b;
    pixels_[i + 3] = p.a;
  }
}

void Image::fillRect(const Rect& rect, const Color& color, BlendMode mode, const AffineTransform& transform) {
  // The inverse is needed to test pixel centres against the destination in drawing coordinates. A
  // singular transform draws nothing.
  Rect dest = rect.standardized();
  if (dest.isEmpty() || isEmpty()) return;
  auto inv = transform.inverse();
  if (!inv) return;
  int x0, y0, x1, y1;
  if (!pixelBounds(dest, transform, width_, height_, x0, y0, x1, y1)) return;
  Premul src = premultiply(Pixel::fromColor(color));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Rect::contains is half-open, so two rectangles sharing an edge never both cover the same
      // pixel.
      if (!dest.contains(inv->apply(Point(x + 0.5, y + 0.5)))) continue;
      setPixel(x, y, unpremultiply(blend(mode, src, premultiply(pixel(x, y)))));
    }
  }
}

void Image::drawImage(const Image& src, const Rect& dest, const DrawOptions& options) {
  drawSampled(src, dest, options, true);
}

void Image::drawBitmap(const Image& src, const Rect& dest, const DrawOptions& options) {
  drawSampled(src, dest, options, false);
}

void Image::drawSampled(const Image& srcImage, const Rect& rect, const DrawOptions& options, bool oriented) {
  Rect dest = rect.standardized();
  if (dest.isEmpty() || isEmpty() || srcImage.isEmpty()) return;
  auto inv = options.transform.inverse();
  if (!inv) return;
  int x0, y0, x1, y1;
  if (!pixelBounds(dest, options.transform, width_, height_, x0, y0, x1, y1)) return;

  // Drawing into itself: sample from a copy.
  std::shared_ptr<Image> copy;
  // The loop below writes target pixels while sampling, so drawing an image into itself reads from
  // a snapshot.
  if (&srcImage == this) copy = std::make_shared<Image>(*this);
  const Image& src = copy ? *copy : srcImage;

  const ImageOrientation o = oriented ? src.orientation_ : ImageOrientation::Up;
  const double sw = src.width_, sh = src.height_;
  // dw and dh are the source's displayed pixel size. kx and ky convert destination drawing units
  // into displayed source pixels.
  const double dw = isSideways(o) ? sh : sw;  // displayed size in pixels
  const double dh = isSideways(o) ? sw : sh;
  const double kx = dw / dest.width();
  const double ky = dh / dest.height();
  Sampler sampler(src);

  // Target pixel → stored source coordinates.
  auto toSource = [&](double px, double py) {
    Point u = inv->apply(Point(px, py));
    // Example: a 100-pixel-wide source drawn into a 200-wide destination gives kx = 0.5, so the
    // target centre x = 10.5 with dest.minX = 0 samples displayed x = 5.25.
    double X = (u.x - dest.minX()) * kx;
    double Y = (u.y - dest.minY()) * ky;
    return displayedToStored(o, X, Y, sw, sh);
  };

  // Supersampling when shrinking: how many source pixels one target pixel
  // spans along each axis.
  int samples = 1;
  if (options.interpolation == Interpolation::High) {
    // The transform is affine, so the steps from one target pixel to the next are the same
    // everywhere and can be measured at the origin. Example: 400 source pixels shrunk into 100
    // give a span of 4, so 4 × 4 samples are taken per pixel, at most 8 × 8. Enlarging keeps 1
    // sample.
    Point c = toSource(0, 0), ex = toSource(1, 0), ey = toSource(0, 1);
    double spanX = std::hypot(ex.x - c.x, ex.y - c.y);
    double spanY = std::hypot(ey.x - c.x, ey.y - c.y);
    samples = static_cast<int>(std::clamp(std::ceil(std::max(spanX, spanY)), 1.0, 8.0));
  }
  const double globalAlpha = std::clamp(options.alpha, 0.0, 1.0);

  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      if (!dest.contains(inv->apply(Point(cx, cy)))) continue;
      Premul s;
      if (samples == 1) {
        Point p = toSource(cx, cy);
        // With one sample, High behaves like Linear; only None picks the nearest pixel.
        s = options.interpolation == Interpolation::None ? sampler.nearest(p.x, p.y) : sampler.linear(p.x, p.y);
      } else {
        for (int j = 0; j < samples; ++j) {
          for (int i = 0; i < samples; ++i) {
            // The sub-samples sit at the centres of an evenly spaced grid inside the target pixel,
            // and each one is read bilinearly.
            Point p = toSource(x + (i + 0.5) / samples, y + (j + 0.5) / samples);
            Premul q = sampler.linear(p.x, p.y);
            s.r += q.r;
            s.g += q.g;
            s.b += q.b;
            s.a += q.a;
          }
        }
        double n = static_cast<double>(samples) * samples;
        s = {s.r / n, s.g / n, s.b / n, s.a / n};
      }
      // Overall opacity scales all premultiplied channels, including alpha.
      if (globalAlpha < 1) s = {s.r * globalAlpha, s.g * globalAlpha, s.b * globalAlpha, s.a * globalAlpha};
      setPixel(x, y, unpremultiply(blend(options.blend, s, premultiply(pixel(x, y)))));
    }
  }
}

std::shared_ptr<Image> Image::cropped(const Rect& pixelRect) const {
  // Made integral first, then cut to the bitmap. Example: (1.5, 0.2, 2, 2) becomes (1, 0, 3, 3)
  // before clipping. Null, edge-only or outside rectangles are empty and give null.
  Rect r = pixelRect.integral().intersection(Rect(0, 0, width_, height_));
  if (r.isEmpty()) return nullptr;
  int x0 = static_cast<int>(r.minX()), y0 = static_cast<int>(r.minY());
  int w = static_cast<int>(r.width()), h = static_cast<int>(r.height());
  auto out = std::make_shared<Image>(w, h);
  out->hasAlpha_ = hasAlpha_;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* from = pixels_.data() + (static_cast<size_t>(y0 + y) * width_ + x0) * 4;
    // Rows are copied whole; source rows start at x0 within the full-width stride.
    std::copy(from, from + static_cast<size_t>(w) * 4, out->pixels_.data() + static_cast<size_t>(y) * w * 4);
  }
  return out;
}

std::shared_ptr<Image> Image::scaledToPixelSize(int width, int height, Interpolation interpolation) const {
  if (width <= 0 || height <= 0) return nullptr;
  auto out = std::make_shared<Image>(width, height, scale_, orientation_);
  out->hasAlpha_ = hasAlpha_;
  // An empty source gives a transparent bitmap of the requested size.
  if (isEmpty()) return out;
  DrawOptions opts;
  // Copy replaces the blank target pixels outright. drawBitmap ignores orientation, and the copied
  // orientation still applies to the result.
  opts.blend = BlendMode::Copy;
  opts.interpolation = interpolation;
  out->drawBitmap(*this, Rect(0, 0, width, height), opts);
  return out;
}

namespace {

// A new bitmap of w × h whose pixel (x, y) is taken from the stored pixel
// `from(x, y)` of `src`.
template <typename Fn>
std::shared_ptr<Image> remap(const Image& src, int w, int h, Fn from) {
  // The new bitmap takes over the source's scale and orientation. Positions outside the source
  // read as transparent.
  auto out = std::make_shared<Image>(w, h, src.scale(), src.orientation());
  out->setHasAlpha(src.hasAlpha());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      auto [sx, sy] = from(x, y);
      out->setPixel(x, y, src.pixel(sx, sy));
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<Image> Image::upright() const {
  const int W = width_, H = height_;
  std::shared_ptr<Image> out;
  using P = std::pair<int, int>;
  switch (orientation_) {
    // For sideways orientations the output is H × W. Example: Right on a stored 4 × 2 bitmap gives
    // 2 × 4, and output (0, 0) comes from stored (0, 1).
    case ImageOrientation::Up: out = std::make_shared<Image>(*this); break;
    case ImageOrientation::Down: out = remap(*this, W, H, [&](int x, int y) { return P{W - 1 - x, H - 1 - y}; }); break;
    case ImageOrientation::UpMirrored: out = remap(*this, W, H, [&](int x, int y) { return P{W - 1 - x, y}; }); break;
    case ImageOrientation::DownMirrored: out = remap(*this, W, H, [&](int x, int y) { return P{x, H - 1 - y}; }); break;
    case ImageOrientation::Right: out = remap(*this, H, W, [&](int x, int y) { return P{y, H - 1 - x}; }); break;
    case ImageOrientation::Left: out = remap(*this, H, W, [&](int x, int y) { return P{W - 1 - y, x}; }); break;
    case ImageOrientation::LeftMirrored: out = remap(*this, H, W, [&](int x, int y) { return P{y, x}; }); break;
    case ImageOrientation::RightMirrored:
      out = remap(*this, H, W, [&](int x, int y) { return P{W - 1 - y, H - 1 - x}; });
      break;
  }
  // remap copied the source orientation, so it is reset here. The frames are cleared because the
  // Up copy still carries the source's animation.
  out->orientation_ = ImageOrientation::Up;
  out->frames_.clear();
  out->durations_.clear();
  return out;
}

std::shared_ptr<Image> Image::rotatedClockwise() const {
  const int H = height_;
  // The output is height × width. Output (0, 0) takes the source's bottom-left pixel (0, H - 1),
  // which is a clockwise turn.
  return remap(*this, height_, width_, [&](int x, int y) { return std::pair{y, H - 1 - x}; });
}

std::shared_ptr<Image> Image::rotatedCounterClockwise() const {
  const int W = width_;
  // Output (0, 0) takes the source's top-right pixel (W - 1, 0), which is a counter-clockwise
  // turn.
  return remap(*this, height_, width_, [&](int x, int y) { return std::pair{W - 1 - y, x}; });
}

std::shared_ptr<Image> Image::rotated180() const {
  const int W = width_, H = height_;
  // Each axis is reversed: output (x, y) takes source (W - 1 - x, H - 1 - y).
  return remap(*this, W, H, [&](int x, int y) { return std::pair{W - 1 - x, H - 1 - y}; });
}

std::shared_ptr<Image> Image::flippedHorizontally() const {
  const int W = width_;
  // Only x is reversed; rows keep their order.
  return remap(*this, width_, height_, [&](int x, int y) { return std::pair{W - 1 - x, y}; });
}

std::shared_ptr<Image> Image::flippedVertically() const {
  const int H = height_;
  // Only y is reversed; each row is copied unchanged to its mirrored row.
  return remap(*this, width_, height_, [&](int x, int y) { return std::pair{x, H - 1 - y}; });
}

}  // namespace gfx
