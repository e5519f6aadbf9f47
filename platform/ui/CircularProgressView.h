#pragma once
// A circular progress ring with a label in its centre: a track and a
// progress arc whose width is a share of the radius, drawn clockwise or
// counter-clockwise from the top. Progress runs from 0 (empty) to 1 (full).
#include <memory>
#include <optional>

#include "gfx/Color.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

class CircularProgressView : public View {
  friend class CircularProgressViewTestPeer;
public:
  CircularProgressView();

  gfx::Color trackTintColor() const { return trackTint_; }
  void setTrackTintColor(gfx::Color c) { trackTint_ = c; }
  gfx::Color progressTintColor() const { return progressTint_; }
  void setProgressTintColor(gfx::Color c) { progressTint_ = c; }
  // Width of the ring as a share of the radius.
  void setThicknessRatio(double r) { thicknessRatio_ = r; }
  void setClockwiseProgress(bool c) { clockwise_ = c; }
  bool roundedCorners() const { return roundedCorners_; }
  void setRoundedCorners(bool r) { roundedCorners_ = r; }

  float progress() const { return progress_; }
  // Kept within 0...1.
  void setProgress(float progress) { setProgressAnimated(progress, false, 0, 0); }
  // Animated from the current value over `duration` seconds after
  // `initialDelay`; the end value is readable at once.
  void setProgressAnimated(float progress, bool animated, double initialDelay, double duration);

  // The centred label.
  const std::shared_ptr<Label>& progressLabel();

  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const gfx::Rect& rect) override;
  std::string dumpDescription() const override;

private:
  gfx::Color trackTint_ = gfx::Color::whiteColor();
  gfx::Color progressTint_ = gfx::Color::whiteColor();
  double thicknessRatio_ = 0.3;
  bool clockwise_ = true;
  bool roundedCorners_ = false;
  float progress_ = 0;
  double lastAnimationDuration_ = 0;
  std::shared_ptr<Label> label_;
};

}  // namespace ui
