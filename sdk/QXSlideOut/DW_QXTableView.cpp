/*
 * Keeps the menu table's own background clear after every layout and tiles the background image
 * option over each rectangle it redraws.
 */
#include "sdk/QXSlideOut/DW_QXTableView.h"

#include <cmath>

#include "gfx/Image.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "ui/GraphicsContext.h"

void DW_QXTableView::layoutSubviews() {
  ui::TableView::layoutSubviews();
  // Reapplied after the base layout on every pass.
  setBackgroundColor(gfx::Color::clearColor());
}

void DW_QXTableView::drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) {
  auto o = options();
  if (!o) return;
  auto image = DW_QXSlideOutGlobals::imageOption(*o, QXOptionsTableBackground);
  if (!image || image->isEmpty()) return;
  const gfx::Size tile = image->size();
  // A zero or negative tile size would stop the loops below from advancing, so drawing stops here.
  if (tile.width <= 0 || tile.height <= 0) return;
  ctx.saveState();
  ctx.clipToRect(rect);
  // Tiles start at the origin and cover the drawn rectangle.
  const double firstX = std::floor(rect.origin.x / tile.width) * tile.width;
  const double firstY = std::floor(rect.origin.y / tile.height) * tile.height;
  for (double y = firstY; y < rect.origin.y + rect.size.height; y += tile.height)
    for (double x = firstX; x < rect.origin.x + rect.size.width; x += tile.width)
      ctx.drawImage(image, gfx::Rect(x, y, tile.width, tile.height));
  ctx.restoreState();
}
