#pragma once
// An image view that plays animated pictures (decoded GIFs, whose frames and
// delays come from the decoder) and shows still ones as any image view does.
//
// The frames change on the main loop's clock, each after its own delay, in
// a loop without end (each next frame a tick, as a repeating timer's:
// fnd::RunLoop::postTickAfter), while the view is in a window; taken out of its window
// the view holds its frame and goes on from it when it comes back. A new
// picture (animated or still) starts from its first frame.
#include <memory>

#include "fnd/RunLoop.h"
#include "ui/ImageView.h"

namespace ui {

class AnimatedImageView : public ImageView {
  friend class AnimatedImageViewTestPeer;
public:
  AnimatedImageView() = default;
  explicit AnimatedImageView(const gfx::Rect& frame) : ImageView(frame) {}
  ~AnimatedImageView() override;

  // The animated picture shown (null while a still one, or none, is shown).
  std::shared_ptr<gfx::Image> animatedImage() const { return animated_; }
  // Shows an animated picture from its first frame; a still one (or none)
  // is shown as setImage() shows it.
  void setAnimatedImage(std::shared_ptr<gfx::Image> image);
  // A still picture; ends any animation.
  void setImage(std::shared_ptr<gfx::Image> image) override;

  std::shared_ptr<gfx::Image> displayedImage() const override;

  void didMoveToWindow() override;
  std::string dumpDescription() const override;

private:
  void schedule();
  void stop();
  void advanceFrame();

  std::shared_ptr<gfx::Image> animated_;
  std::size_t frame_ = 0;
  fnd::TaskId pending_ = 0;
};

}  // namespace ui
