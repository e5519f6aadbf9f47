#pragma once
// The particle spinner: a small emitter of balls in the leading colour that
// runs round a 26-point circle once a second. It is born "animating" but
// without motion until the first startAnimating.
#include <memory>

#include "ui/LayerNode.h"
#include "ui/View.h"

class DWActivityIndicatorView : public ui::View {
  friend class DWActivityIndicatorViewTestPeer;
public:
  DWActivityIndicatorView();
  explicit DWActivityIndicatorView(const gfx::Rect& frame);
  ~DWActivityIndicatorView() override;

  void startAnimating();
  void stopAnimating();
  bool animating() const { return animating_; }
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool h) { hidesWhenStopped_ = h; }

  // Made on first use and kept; the layer is a sublayer of the view's layer.
  std::shared_ptr<ui::EmitterLayer> emitterLayer();
  std::shared_ptr<ui::EmitterCell> emitterBall();

  void layoutSubviews() override;
  gfx::Size sizeThatFits(gfx::Size size) const override;

private:
  void initialize();
  bool animating_ = true;
  bool hidesWhenStopped_ = true;
  std::shared_ptr<ui::EmitterLayer> emitterLayer_;
  std::shared_ptr<ui::EmitterCell> emitterBall_;
};
