#pragma once
// A row of the menu: icon or picture, a title that may wrap, an optional
// badge, lines along its top and bottom edges; every look comes from the menu
// options. Per-row decorations (tag 888) are added by the menu's data source.
#include <memory>
#include <optional>
#include <string>

#include "fnd/Dictionary.h"
#include "sdk/QXSlideOut/DW_QXMenuStyle.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

inline constexpr long kDWMenuDecorationTag = 888;

class DW_QXSlideTableCell : public ui::TableViewCell {
public:
  DW_QXSlideTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                      std::string reuseIdentifier = {});

  // The title height h of a row: the title wrapped at word boundaries in
  // "QXOptionsCellFont" in a box S - P - 30 wide and 999 high.
  static double titleHeight(const std::string& title, const fnd::Dictionary& options);

  // Made on first access and added to the cell.
  std::shared_ptr<ui::Label> badge();
  void setBadge(std::shared_ptr<ui::Label> badge);
  // A non-empty text shows the badge; nil or "" hides it (alpha 0).
  void setBadgeText(const std::optional<std::string>& text);

  // The container's option dictionary (not owned).
  std::shared_ptr<fnd::Dictionary> options() const { return options_.lock(); }
  void setOptions(std::weak_ptr<fnd::Dictionary> options) { options_ = std::move(options); }
  // The options as the menu resolved them for its current build; without
  // one the cell reads its option dictionary.
  void setStyle(std::shared_ptr<const DW_QXMenuStyle> style) { style_ = std::move(style); }
  // YES: a bundle icon laid out at "QXOptionsTableIconMaxSize"; NO: a picture 44 wide.
  bool needTrimm() const { return needTrimm_; }
  void setNeedTrimm(bool v) { needTrimm_ = v; }

  void layoutSubviews() override;
  void setHighlighted(bool highlighted, bool animated = false) override;
  void setSelected(bool selected, bool animated = false) override;
  void drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) override;

private:
  void recolourSeparator();
  void showSelectedBackground();
  std::shared_ptr<const DW_QXMenuStyle> currentStyle() const;
  // The title is measured again only when it or the style changes.
  double measuredTitleHeight(const std::string& title, const std::shared_ptr<const DW_QXMenuStyle>& style);

  struct Measure {
    std::shared_ptr<const DW_QXMenuStyle> style;
    std::string title;
    double height;
  };
  std::optional<Measure> measured_;
  std::shared_ptr<ui::Label> badgeValue_;
  std::weak_ptr<fnd::Dictionary> options_;
  std::shared_ptr<const DW_QXMenuStyle> style_;
  bool needTrimm_ = false;
};
