/*
 * Lays the refresh control out above its superview's content and describes it for dumps.
 */
#include "ui/RefreshControl.h"

namespace ui {

RefreshControl::RefreshControl() = default;

void RefreshControl::didMoveToSuperview() {
  if (auto s = superview()) {
    setFrame({0, -kHeight, s->bounds().size.width, kHeight});
    setAutoresizingMask(Autoresizing::FlexibleWidth);
  }
}

std::string RefreshControl::dumpDescription() const {
  std::string out = title_ ? "'" + title_->string + "'" : std::string();
  // A refreshing control with no title reads "refreshing", with no leading space.
  if (refreshing_) out += out.empty() ? "refreshing" : " refreshing";
  return out;
}

}  // namespace ui
