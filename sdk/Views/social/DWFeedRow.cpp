/*
 * Empties a row by walking a copy of its content view's subviews, since removing each one changes
 * the live list.
 */
#include "sdk/Views/social/DWFeedRow.h"

void DWResetFeedRow(ui::TableViewCell& row) {
  auto content = row.contentView();
  const auto subviews = content->subviews();
  for (const auto& view : subviews) view->removeFromSuperview();
  row.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  content->setBackgroundColor(gfx::Color::whiteColor());
}
