#pragma once
// Shows a gfx::Image, or cycles through animation frames on the main loop's
// clock.
//
// Remote images: the HTTP client's image-view extension loads an address and
// sets the image through setImage(); it keeps its in-flight load in
// setRemoteLoad() so that a new load (or the view going away) drops the old
// one. Nothing in the kit itself fetches.
#include <memory>
#include <vector>

#include "fnd/RunLoop.h"
#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

class ImageView : public View {
  friend class ImageViewTestPeer;
public:
  ImageView();
  explicit ImageView(const gfx::Rect& frame);
  explicit ImageView(std::shared_ptr<gfx::Image> image);
  ~ImageView() override;

  std::shared_ptr<gfx::Image> image() const { return image_; }
  virtual void setImage(std::shared_ptr<gfx::Image> image);
  std::shared_ptr<gfx::Image> highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<gfx::Image> image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool h) { highlighted_ = h; }

  void setAnimationImages(std::vector<std::shared_ptr<gfx::Image>> images);
  // Seconds for one cycle; 0 means 1/30 s per frame.
  void setAnimationDuration(double d) { animationDuration_ = d; }
  // 0 repeats forever.
  void setAnimationRepeatCount(int n) { repeatCount_ = n; }
  // Frames change every duration / count seconds of the main loop's clock.
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return timer_ != nullptr; }
  // What the view shows now: the current frame while animating, else the
  // highlighted image when highlighted and set, else the image.
  virtual std::shared_ptr<gfx::Image> displayedImage() const;

  // The image's size in points (zero without an image).
  gfx::Size sizeThatFits(gfx::Size size) const override;
  void drawRect(GraphicsContext& ctx, const gfx::Rect& rect) override;
  std::string dumpDescription() const override;

  // The in-flight remote load (an opaque handle whose destruction cancels it).
  std::shared_ptr<void> remoteLoad() const { return remoteLoad_; }
  void setRemoteLoad(std::shared_ptr<void> load) { remoteLoad_ = std::move(load); }

private:
  void tick();
  std::shared_ptr<gfx::Image> image_;
  std::shared_ptr<gfx::Image> highlightedImage_;
  bool highlighted_ = false;
  std::vector<std::shared_ptr<gfx::Image>> animationImages_;
  double animationDuration_ = 0;
  int repeatCount_ = 0;
  std::shared_ptr<fnd::Timer> timer_;
  std::size_t frame_ = 0;
  std::size_t framesShown_ = 0;
  std::shared_ptr<void> remoteLoad_;
};

}  // namespace ui
