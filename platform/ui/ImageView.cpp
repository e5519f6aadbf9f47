/*
 * Shows one image or steps through animation frames on a repeating timer. startAnimating schedules
 * a timer whose callback holds the view only weakly and calls tick. tick advances frame_, counts
 * framesShown_ against the repeat count and redraws. stopAnimating invalidates and drops the
 * timer, which also makes displayedImage fall back to the still images. displayedImage is the one
 * choice of what to show, used by drawing, sizing and the dump.
 */
#include "ui/ImageView.h"

#include <sstream>

#include "ui/GraphicsContext.h"

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(const gfx::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<gfx::Image> image) : image_(std::move(image)) {
  setUserInteractionEnabled(false);
  // Sizes the frame to the image at the origin; without an image the frame keeps its default.
  if (image_) setFrame({{0, 0}, image_->size()});
}

ImageView::~ImageView() {
  // The timer can outlive the view, so it is stopped here.
  if (timer_) timer_->invalidate();
}

void ImageView::setImage(std::shared_ptr<gfx::Image> image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<gfx::Image>> images) {
  animationImages_ = std::move(images);
  if (animationImages_.empty()) stopAnimating();
}

void ImageView::startAnimating() {
  if (animationImages_.empty() || timer_) return;
  frame_ = 0;
  framesShown_ = 1;
  // Example: 3 frames and no duration give a 0.1 s cycle and a 1/30 s interval; a 1.5 s duration
  // gives 0.5 s per frame.
  const double cycle = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
  const double interval = cycle / static_cast<double>(animationImages_.size());
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = fnd::Timer::scheduled(interval, true, [weak](fnd::Timer& t) {
    auto self = std::static_pointer_cast<ImageView>(weak.lock());
    if (!self) {
      t.invalidate();
      return;
    }
    self->tick();
  });
}

void ImageView::tick() {
  const std::size_t n = animationImages_.size();
  if (n == 0) return stopAnimating();
  // framesShown_ starts at 1 for frame 0. So with 3 frames and repeatCount 2, the sixth tick finds
  // 6 shown and stops after two full cycles.
  if (repeatCount_ > 0 && framesShown_ >= n * static_cast<std::size_t>(repeatCount_)) return stopAnimating();
  frame_ = (frame_ + 1) % n;
  ++framesShown_;
  setNeedsDisplay();
}

void ImageView::stopAnimating() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  frame_ = 0;
}

std::shared_ptr<gfx::Image> ImageView::displayedImage() const {
  if (timer_ && frame_ < animationImages_.size()) return animationImages_[frame_];
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  return image_;
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const {
  auto img = displayedImage();
  return img ? img->size() : gfx::Size{};
}

void ImageView::drawRect(GraphicsContext& ctx, const gfx::Rect& rect) {
  if (auto img = displayedImage()) ctx.drawImage(img, rect);
}

std::string ImageView::dumpDescription() const {
  auto img = displayedImage();
  if (!img) return {};
  std::ostringstream os;
  os << "image " << img->size().width << "x" << img->size().height;
  // The animation, not the frame in sight: the dump is the same whatever
  // the moment it is taken.
  if (isAnimating()) os << " animating " << animationImages_.size() << " frames";
  return os.str();
}

}  // namespace ui
