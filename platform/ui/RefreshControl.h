#pragma once
// Pull-to-refresh: added to a scroll view (a table view), it starts
// refreshing and sends ValueChanged when a drag ends pulled down at least
// kTriggerDistance points beyond the top; the owner calls endRefreshing.
#include <optional>

#include "ui/AttributedString.h"
#include "ui/Control.h"

namespace ui {

class RefreshControl : public Control {
  friend class RefreshControlTestPeer;
public:
  static constexpr double kTriggerDistance = 60;
  static constexpr double kHeight = 60;

  RefreshControl();

  void setAttributedTitle(std::optional<AttributedString> t) { title_ = std::move(t); }
  bool isRefreshing() const { return refreshing_; }
  void beginRefreshing() { refreshing_ = true; }
  void endRefreshing() { refreshing_ = false; }

  // Sits just above the scroll view's content, across its width.
  void didMoveToSuperview() override;
  std::string dumpDescription() const override;

private:
  std::optional<AttributedString> title_;
  bool refreshing_ = false;
};

}  // namespace ui
