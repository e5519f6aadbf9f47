#pragma once
// The menu options that a row's look depends on, read into typed values once
// per build of the menu table (when it is reloaded), so that measuring and
// dressing a row looks nothing up in the option dictionary.
#include <memory>
#include <optional>
#include <string>

#include "fnd/Dictionary.h"
#include "gfx/Color.h"
#include "ui/Font.h"

struct DW_QXMenuStyle {
  std::string cellClass = "DW_QXSlideTableCell";  // "QXOptionsTableCellClass"
  double cellHeight = 44;                         // CH
  double slideValue = 270;                        // S
  double imagePadding = 50;                       // P
  double textPadding = 20;
  double iconMaxSize = 25;
  double imageLeftPadding = 0;
  double imageOffsetByY = 0;
  double imageHeight = 44;
  double badgeHeight = 20;
  double badgePosition = 220;
  ui::Font titleFont = ui::Font::fontWithName("Helvetica", 18);
  std::optional<ui::Font> cellFont;  // the option itself, when set
  ui::Font badgeFont = ui::Font::fontWithName("Helvetica", 12);
  std::optional<ui::Font> cellBadgeFont;
  std::optional<gfx::Color> shadowColor;
  std::optional<gfx::Color> selectionBackground;
  gfx::Color cellBackground = gfx::Color::clearColor();
  gfx::Color separatorColor = gfx::Color::clearColor();
  std::optional<gfx::Color> separator;  // the option itself
  gfx::Color fontColor = gfx::Color::clearColor();

  static std::shared_ptr<const DW_QXMenuStyle> fromOptions(const fnd::Dictionary& options);
  // The title height h of a row: the title wrapped at word boundaries in the
  // cell font in a box S - P - 30 wide and 999 high.
  double titleHeight(const std::string& title) const;
};
