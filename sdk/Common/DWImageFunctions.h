#pragma once
// Image helpers for thumbnails, photos and tinted icons. Every function
// returns a new image (or the image itself where said); sizes are in points
// unless said otherwise.
#include <memory>
#include <optional>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

using DWImagePtr = std::shared_ptr<gfx::Image>;

// The rectangle of the stored bitmap, in bitmap pixels (scale 1, orientation
// up); null when the rectangle lies outside the bitmap (or no image).
DWImagePtr DWCroppedImage(const DWImagePtr& image, const gfx::Rect& pixelRect);

// The picture scaled to fill `size` (the larger of the two factors), centred,
// the overflow cut off: a new image of exactly that size at scale 1.
DWImagePtr DWImageByScalingAndCroppingForSize(const DWImagePtr& image, const gfx::Size& size);

// The photo redrawn into a bitmap turned upright: a × b for portrait
// (sideways) photos, b × a for up / down ones (600, 800 for a picked photo).
// Scale 1, orientation up.
DWImagePtr DWGetImageWithImage(const DWImagePtr& image, const gfx::Size& size);

// The image itself when its orientation is up; otherwise its pixels turned
// and mirrored upright into a bitmap of its point size (scale 1).
DWImagePtr DWGetOrientedImage(const DWImagePtr& image);

// The image's shape filled with the colour (white when none), keeping its
// alpha: for tinted icons. Same size and scale.
DWImagePtr DWImageWithOverlayColor(const DWImagePtr& image, const std::optional<gfx::Color>& color);

// Scale 1, as wide as the image and 20 points higher: the image upside down
// on top, a transparent band of 20 points below.
DWImagePtr DWTransparentBorderImage(const DWImagePtr& image);

// The image below a 20-point band of the colour (opaque; the colour's alpha
// is not used); the band's fill also covers the image's first row.
DWImagePtr DWImageWithColoredArea(const DWImagePtr& image, const gfx::Color& color);

// A 4:3 picture (height / width exactly 0.75) without its top and bottom
// eighths; any other image comes back as it is.
DWImagePtr DWGetImageByTrimmingBlackBars(const DWImagePtr& image);

// The image without its fully transparent border rows and columns; the
// image itself when it has no such border, no visible pixel at all, or is
// smaller than 2 points either way.
DWImagePtr DWGetImageByTrimmingBlackPixels(const DWImagePtr& image);
