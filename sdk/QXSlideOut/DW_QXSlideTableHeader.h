#pragma once
// The section header of the menu: a title over a vertical gradient with a
// line along its top and bottom edges, all from the menu options.
#include <memory>
#include <string>

#include "fnd/Dictionary.h"
#include "gfx/Color.h"
#include "ui/Label.h"
#include "ui/View.h"

class DW_QXSlideTableHeader : public ui::View {
public:
  DW_QXSlideTableHeader();

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  void setTitleLabel(std::shared_ptr<ui::Label> label);
  // The container's option dictionary (not owned).
  std::shared_ptr<fnd::Dictionary> options() const { return options_.lock(); }
  void setOptions(std::weak_ptr<fnd::Dictionary> options) { options_ = std::move(options); }

  void layoutSubviews() override;
  void drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) override;

  // The colour's red, green and blue as "RRGGBB" (each × 255, truncated).
  static std::string hexStringForColor(const gfx::Color& color);

private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::weak_ptr<fnd::Dictionary> options_;
};
