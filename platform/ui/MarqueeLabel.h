#pragma once
// A one-line label whose text, when wider than the label, scrolls to the
// left without end: the text is followed, `trailingBuffer` points later, by
// itself, so it runs round without a pause. One cycle (the text and the gap
// passing by once) takes `scrollDuration` seconds of the main loop's clock at
// a steady pace. The scroll starts again from the beginning when the text
// changes or on restartLabel(); pauseLabel() holds it where it is and
// unpauseLabel() lets it go on from there. The edges fade over `fadeLength`
// points (kept for drawing; nothing is blended in the headless kit).
#include <optional>
#include <string>

#include "ui/Label.h"

namespace ui {

class MarqueeLabel : public Label {
  friend class MarqueeLabelTestPeer;
public:
  MarqueeLabel();
  explicit MarqueeLabel(const gfx::Rect& frame);

  void setScrollDuration(double seconds) { scrollDuration_ = seconds; }
  void setTrailingBuffer(double points) { trailingBuffer_ = points; }
  void setLeadingBuffer(double points) { leadingBuffer_ = points; }
  void setFadeLength(double points) { fadeLength_ = points; }
  // The pace of a cycle (AnimationOptions curve bits; linear by default).
  unsigned animationCurve() const { return animationCurve_; }
  void setAnimationCurve(unsigned curve) { animationCurve_ = curve; }

  void setText(const std::string& text) override;
  // True when the text (after the leading buffer) is wider than the label.
  bool labelShouldScroll() const;
  void restartLabel();
  void pauseLabel();
  void unpauseLabel();
  bool isPaused() const { return pausedAt_.has_value(); }
  // How far the text has moved to the left now (0 when it does not scroll).
  double scrollOffset() const;

  void drawRect(GraphicsContext& ctx, const gfx::Rect& rect) override;
  std::string dumpDescription() const override;

private:
  double textWidth() const;
  double scrollDuration_ = 7;
  double trailingBuffer_ = 0;
  double leadingBuffer_ = 0;
  double fadeLength_ = 0;
  unsigned animationCurve_ = 3u << 16;  // linear
  double startedAt_ = 0;
  std::optional<double> pausedAt_;
};

}  // namespace ui
