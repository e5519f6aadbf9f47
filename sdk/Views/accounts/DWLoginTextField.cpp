/*
 * Makes the field lay out its text, its editing text and its placeholder in one rectangle: the
 * given bounds narrowed by kSideInset on the left and right, with top and bottom untouched.
 */
#include "sdk/Views/accounts/DWLoginTextField.h"

namespace {

gfx::Rect inset(const gfx::Rect& bounds) {
  return gfx::insetRect(bounds, gfx::EdgeInsets(0, DWLoginTextField::kSideInset, 0, DWLoginTextField::kSideInset));
}

}  // namespace

gfx::Rect DWLoginTextField::textRectForBounds(const gfx::Rect& bounds) const { return inset(bounds); }
gfx::Rect DWLoginTextField::editingRectForBounds(const gfx::Rect& bounds) const { return inset(bounds); }
gfx::Rect DWLoginTextField::placeholderRectForBounds(const gfx::Rect& bounds) const { return inset(bounds); }
