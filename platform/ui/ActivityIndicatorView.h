#pragma once
// A spinner: started and stopped by its owner; hidden while stopped when
// hidesWhenStopped (the default).
#include <optional>

#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
  friend class ActivityIndicatorViewTestPeer;
public:
  explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

  ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle s);
  std::optional<gfx::Color> color() const { return color_; }
  void setColor(std::optional<gfx::Color> c) { color_ = c; }
  void setHidesWhenStopped(bool h);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  // 37 points square for the large style, 20 otherwise.
  gfx::Size sizeThatFits(gfx::Size) const override;
  std::string dumpDescription() const override { return animating_ ? "animating" : "stopped"; }

private:
  ActivityIndicatorViewStyle style_;
  std::optional<gfx::Color> color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace ui
