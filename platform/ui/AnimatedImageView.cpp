#include "ui/AnimatedImageView.h"

#include "ui/Window.h"

namespace ui {

AnimatedImageView::~AnimatedImageView() { stop(); }

void AnimatedImageView::setAnimatedImage(std::shared_ptr<gfx::Image> image) {
  if (!image || !image->isAnimated()) return setImage(std::move(image));
  stop();
  animated_ = image;
  frame_ = 0;
  ImageView::setImage(std::move(image));
  schedule();
}

void AnimatedImageView::setImage(std::shared_ptr<gfx::Image> image) {
  stop();
  animated_.reset();
  frame_ = 0;
  ImageView::setImage(std::move(image));
}

std::shared_ptr<gfx::Image> AnimatedImageView::displayedImage() const {
  if (animated_ && frame_ < animated_->images().size()) return animated_->images()[frame_];
  return ImageView::displayedImage();
}

void AnimatedImageView::didMoveToWindow() {
  ImageView::didMoveToWindow();
  if (window())
    schedule();
  else
    stop();
}

void AnimatedImageView::schedule() {
  if (pending_ || !animated_ || !window()) return;
  const auto& delays = animated_->frameDurations();
  const double delay = frame_ < delays.size() ? delays[frame_] : 0.1;
  std::weak_ptr<View> weak = weak_from_this();
  // Each next frame is a tick: the animation comes back as long as the view
  // is in its window, and never ends by itself.
  pending_ = fnd::RunLoop::main().postTickAfter(delay, [weak] {
    auto self = std::static_pointer_cast<AnimatedImageView>(weak.lock());
    if (!self) return;
    self->pending_ = 0;
    self->advanceFrame();
  });
}

void AnimatedImageView::stop() {
  if (pending_) fnd::RunLoop::main().cancel(pending_);
  pending_ = 0;
}

void AnimatedImageView::advanceFrame() {
  if (!animated_ || animated_->images().empty()) return;
  frame_ = (frame_ + 1) % animated_->images().size();
  setNeedsDisplay();
  schedule();
}

std::string AnimatedImageView::dumpDescription() const {
  std::string out = ImageView::dumpDescription();
  // The picture, not the frame in sight: the dump is the same whatever the
  // moment it is taken.
  if (animated_) out += " animated, " + std::to_string(animated_->images().size()) + " frames";
  return out;
}

}  // namespace ui
