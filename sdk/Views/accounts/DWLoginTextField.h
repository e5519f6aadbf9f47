#pragma once
// A text field whose text, editing and placeholder areas keep 20 points of
// room on the left and on the right.
#include "ui/TextField.h"

class DWLoginTextField : public ui::TextField {
public:
  using ui::TextField::TextField;
  static constexpr double kSideInset = 20;

  gfx::Rect textRectForBounds(const gfx::Rect& bounds) const override;
  gfx::Rect editingRectForBounds(const gfx::Rect& bounds) const override;
  gfx::Rect placeholderRectForBounds(const gfx::Rect& bounds) const override;
};
