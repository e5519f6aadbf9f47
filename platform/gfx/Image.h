#pragma once
// An in-memory bitmap: 8-bit red, green, blue and alpha per pixel (alpha not
// premultiplied), rows top to bottom, 4 × width bytes per row.
//
// An image has a scale (points = pixels / scale) and an orientation that says
// how the stored bitmap is turned for display; `size()` is the displayed size
// in points (width and height swapped for the four sideways orientations).
// An animated image (a decoded GIF) keeps its frames, each with its duration;
// its own bitmap is the first frame.
//
// Drawing works in the target's pixel coordinates (origin top left, y down).
// A pixel is drawn when its centre lies inside the destination rectangle,
// after the optional transform, which maps drawing coordinates to pixels.
//
// Factories and operations that make a new image return a shared pointer,
// null on failure (unreadable data, a crop outside the bitmap, ...).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace gfx {

// How the stored bitmap is shown; the values follow this order (0...7).
enum class ImageOrientation {
  Up = 0,             // as stored
  Down = 1,           // turned 180°
  Left = 2,           // turned 90° counter-clockwise
  Right = 3,          // turned 90° clockwise
  UpMirrored = 4,     // flipped horizontally
  DownMirrored = 5,   // flipped vertically
  LeftMirrored = 6,   // transposed (mirror image of Left)
  RightMirrored = 7,  // transversed (mirror image of Right)
};

// True for the orientations whose displayed width is the bitmap's height.
bool isSideways(ImageOrientation orientation);
// The orientation stored in an EXIF / TIFF orientation tag (1...8); Up for
// anything else. And back.
ImageOrientation orientationFromExif(int exifValue);
int exifFromOrientation(ImageOrientation orientation);

struct Pixel {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  static Pixel fromColor(const Color& c) { return {c.red8(), c.green8(), c.blue8(), c.alpha8()}; }
  Color toColor() const { return Color::rgba8(r, g, b, a); }

  friend bool operator==(const Pixel&, const Pixel&) = default;
};

enum class BlendMode {
  Normal,           // source over destination
  Copy,             // source replaces destination
  SourceIn,         // source where the destination is, with its alpha (tinting)
  DestinationIn,    // destination kept where the source is (masking)
  DestinationOut,   // destination removed where the source is
  Clear,            // transparent
};

enum class Interpolation {
  None,    // nearest pixel
  Linear,  // bilinear
  High,    // bilinear with supersampling when shrinking
};

struct DrawOptions {
  BlendMode blend = BlendMode::Normal;
  Interpolation interpolation = Interpolation::Linear;
  double alpha = 1;  // overall opacity of what is drawn
  // Maps drawing coordinates to the target's pixels.
  AffineTransform transform = AffineTransform::identity();
};

enum class ImageFormat { Unknown, PNG, JPEG, GIF };

class Image {
public:
  // An empty image (0 × 0 pixels).
  Image() = default;
  // A transparent bitmap of the given pixel size.
  Image(int pixelWidth, int pixelHeight, double scale = 1, ImageOrientation orientation = ImageOrientation::Up);

  // A new bitmap filled with a colour.
  static std::shared_ptr<Image> make(int pixelWidth, int pixelHeight, const Color& fill = Color::clearColor(),
                                     double scale = 1);
  // Decodes PNG, JPEG (with its EXIF orientation) or GIF (every frame).
  static std::shared_ptr<Image> imageWithData(const std::vector<std::uint8_t>& data, double scale = 1);
  // Reads and decodes a file; a name ending in "@2x" or "@3x" before the
  // extension gives that scale.
  static std::shared_ptr<Image> imageWithContentsOfFile(const std::filesystem::path& path);
  // Looks for `name` in `dir`: name@2x.png (scale 2) when the preferred scale
  // is 2 or more, name.png, then the same for .jpg, .jpeg and .gif; a name
  // with one of these extensions is looked up as given (plus its @2x form).
  // Names that leave `dir` ("..", absolute paths) find nothing.
  static std::shared_ptr<Image> imageNamedInDirectory(const std::filesystem::path& dir, const std::string& name,
                                                      double preferredScale = 2);
  // An image of the application's resources (the main bundle's folder) by
  // name, which may lead into a bundle folder
  // ("DriftWellBuilderSDK.bundle/back"): looked up as imageNamedInDirectory
  // does, preferring the device's screen scale. Decoded images are cached for
  // the process; each call returns its own copy. Null when there is none.
  static std::shared_ptr<Image> named(const std::string& name);
  // The same bitmap with another scale and orientation.
  static std::shared_ptr<Image> imageWithImage(const Image& image, double scale, ImageOrientation orientation);
  // An animated image; the first frame gives the bitmap, scale and
  // orientation. Durations in seconds; null for no frames or a size mismatch.
  static std::shared_ptr<Image> animatedImage(const std::vector<std::shared_ptr<Image>>& frames,
                                              const std::vector<double>& durations);
  static ImageFormat sniffFormat(const std::vector<std::uint8_t>& data);

  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  double scale() const { return scale_; }
  ImageOrientation orientation() const { return orientation_; }
  // The displayed size in points.
  Size size() const;
  bool isEmpty() const { return width_ == 0 || height_ == 0; }
  // False for bitmaps known to be opaque (JPEG, PNG without alpha).
  bool hasAlpha() const { return hasAlpha_; }
  void setHasAlpha(bool hasAlpha) { hasAlpha_ = hasAlpha; }
  void setScale(double scale) { scale_ = scale > 0 ? scale : 1; }
  // The resource name it was found by (named(): the file's name without
  // folder, scale suffix or extension, "menu_home"); empty for other images.
  // People reading the screen know an icon by it.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  void setOrientation(ImageOrientation orientation) { orientation_ = orientation; }

  // Raw pixels (RGBA, 4 × pixelWidth bytes per row).
  const std::vector<std::uint8_t>& bytes() const { return pixels_; }
  std::vector<std::uint8_t>& mutableBytes() { return pixels_; }
  int bytesPerRow() const { return width_ * 4; }

  // Out-of-range reads give a transparent pixel; out-of-range writes are
  // ignored.
  Pixel pixel(int x, int y) const;
  void setPixel(int x, int y, Pixel p);

  // Animation frames (empty for a still image), their durations and their sum.
  const std::vector<std::shared_ptr<Image>>& images() const { return frames_; }
  const std::vector<double>& frameDurations() const { return durations_; }
  double duration() const;
  bool isAnimated() const { return frames_.size() > 1; }

  // --- Drawing into this bitmap -------------------------------------------
  void fill(const Color& color);
  void fillRect(const Rect& rect, const Color& color, BlendMode blend = BlendMode::Normal,
                const AffineTransform& transform = AffineTransform::identity());
  // Draws `src` as displayed (its orientation applied), stretched to `dest`.
  void drawImage(const Image& src, const Rect& dest, const DrawOptions& options = {});
  // Draws `src`'s stored bitmap (orientation ignored), stretched to `dest`.
  void drawBitmap(const Image& src, const Rect& dest, const DrawOptions& options = {});

  // --- New images ----------------------------------------------------------
  // The part of the stored bitmap inside `pixelRect` (made integral and cut
  // to the bitmap); null when nothing is left. Scale 1, orientation up.
  std::shared_ptr<Image> cropped(const Rect& pixelRect) const;
  // The stored bitmap resampled to the given pixel size; scale and
  // orientation kept.
  std::shared_ptr<Image> scaledToPixelSize(int width, int height,
                                           Interpolation interpolation = Interpolation::High) const;
  // The bitmap turned and mirrored as the orientation says: orientation up,
  // scale kept. A copy when the orientation already is up.
  std::shared_ptr<Image> upright() const;
  // Stored-bitmap transforms (scale and orientation kept).
  std::shared_ptr<Image> rotatedClockwise() const;
  std::shared_ptr<Image> rotatedCounterClockwise() const;
  std::shared_ptr<Image> rotated180() const;
  std::shared_ptr<Image> flippedHorizontally() const;
  std::shared_ptr<Image> flippedVertically() const;

  // --- Encoding (the stored bitmap; JPEG keeps the orientation in EXIF) ----
  std::optional<std::vector<std::uint8_t>> pngData() const;
  // quality 0...1.
  std::optional<std::vector<std::uint8_t>> jpegData(double quality) const;

private:
  void drawSampled(const Image& src, const Rect& dest, const DrawOptions& options, bool oriented);

  int width_ = 0;
  int height_ = 0;
  double scale_ = 1;
  ImageOrientation orientation_ = ImageOrientation::Up;
  bool hasAlpha_ = true;
  std::vector<std::uint8_t> pixels_;
  std::string name_;
  std::vector<std::shared_ptr<Image>> frames_;
  std::vector<double> durations_;
};

}  // namespace gfx
