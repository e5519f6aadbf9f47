/*
 * Pure arithmetic for dragging and releasing the content. The closed and open effects use the drag
 * formulas at their ends. closedEffects equals dragEffects at x = 0, and openEffects equals it for
 * x ≥ S when darkenValue is at most 1.
 */
#include "sdk/QXSlideOut/DW_QXSlideMechanics.h"

#include <algorithm>
#include <cmath>

double DW_QXSlideMechanics::clampContentX(double x) {
  // A NaN drag step counts as 0.
  if (std::isnan(x) || x < 0) return 0;
  return x > kMaxContentX ? kMaxContentX : x;
}

double DW_QXSlideMechanics::divisorForSlideValue(std::optional<double> slideValue) {
  if (!slideValue || !std::isfinite(*slideValue) || *slideValue <= 0) return kDefaultSlideValue;
  return *slideValue;
}

DW_QXDragEffects DW_QXSlideMechanics::dragEffects(double x, std::optional<double> slideValue,
                                                   const DW_QXAnimationSettings& a) {
  const double s = divisorForSlideValue(slideValue);
  // Example with S = 270, x = 135: r = 0.5, scale 0.7 + 0.3 × 0.5 = 0.85, dark alpha 0.7 − 0.5 =
  // 0.2, table x (135 − 270) × 0.3 = −40.5.
  const double r = x / s;
  DW_QXDragEffects e;
  if (a.shrink) e.tableScale = (1 - a.shrinkValue) + a.shrinkValue * std::min(r, 1.0);
  if (a.darken) e.darkAlpha = a.darkenValue - std::min(r, a.darkenValue);
  if (a.slide) e.tableX = (std::min(x, s) - s) * a.slidePercentage;
  return e;
}

bool DW_QXSlideMechanics::releaseOpens(double x, double slideValue, bool menuVisible) {
  // A release exactly at the threshold opens the menu. With S = 270, a closed menu opens from x =
  // 135, and an open menu stays open only from x = 270.
  const double threshold = menuVisible ? slideValue : slideValue * 0.5;
  return !(x < threshold);
}

DW_QXDragEffects DW_QXSlideMechanics::closedEffects(double slideValue, const DW_QXAnimationSettings& a) {
  DW_QXDragEffects e;
  if (a.shrink) e.tableScale = 1 - a.shrinkValue;
  if (a.darken) e.darkAlpha = a.darkenValue;
  if (a.slide) e.tableX = -slideValue * a.slidePercentage;
  return e;
}

DW_QXDragEffects DW_QXSlideMechanics::openEffects(const DW_QXAnimationSettings& a) {
  DW_QXDragEffects e;
  if (a.shrink) e.tableScale = 1;
  if (a.darken) e.darkAlpha = 0;
  if (a.slide) e.tableX = 0;
  return e;
}
