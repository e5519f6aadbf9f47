#pragma once
// The menu table: a plain table view whose own background stays clear (the
// container's view shows through) and that tiles the image of the option
// "QXOptionsTableBackground", when there is one, over what it draws.
#include <memory>

#include "fnd/Dictionary.h"
#include "ui/TableView.h"

class DW_QXTableView : public ui::TableView {
public:
  explicit DW_QXTableView(const gfx::Rect& frame = {}) : ui::TableView(frame, ui::TableViewStyle::Plain) {}

  // The container's option dictionary (not owned).
  std::shared_ptr<fnd::Dictionary> options() const { return options_.lock(); }
  void setOptions(std::weak_ptr<fnd::Dictionary> options) { options_ = std::move(options); }

  void layoutSubviews() override;
  void drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) override;

private:
  std::weak_ptr<fnd::Dictionary> options_;
};
