#pragma once
// The arithmetic of the slide-out menu: where the content may be dragged,
// how the menu table and the dark view follow it, and whether a release
// opens or closes the menu. S is the slide distance ("QXOptionsSlideValue").
#include <optional>

struct DW_QXDragEffects {
  std::optional<double> tableScale;  // set when shrinking is on
  std::optional<double> darkAlpha;   // set when darkening is on
  std::optional<double> tableX;      // set when the parallax slide is on
};

struct DW_QXAnimationSettings {
  bool shrink = true;
  double shrinkValue = 0.3;
  bool darken = true;
  double darkenValue = 0.7;
  bool slide = false;
  double slidePercentage = 0.3;
};

class DW_QXSlideMechanics {
public:
  static constexpr double kMaxContentX = 320;  // a fixed limit, not S
  static constexpr double kDefaultSlideValue = 270;

  // The content's x after a drag step: kept within 0 … 320.
  static double clampContentX(double x);
  // S as the drag divides by it: a finite value above zero, else the default.
  static double divisorForSlideValue(std::optional<double> slideValue);
  // The table and dark view while the content stands at x.
  static DW_QXDragEffects dragEffects(double x, std::optional<double> slideValue, const DW_QXAnimationSettings& a);
  // A release at x opens the menu (true) or closes it: the threshold is S when
  // the menu is open and S / 2 when it is closed.
  static bool releaseOpens(double x, double slideValue, bool menuVisible);
  // The table and dark view of the closed and open states.
  static DW_QXDragEffects closedEffects(double slideValue, const DW_QXAnimationSettings& a);
  static DW_QXDragEffects openEffects(const DW_QXAnimationSettings& a);
};
