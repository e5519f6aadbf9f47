#pragma once
// The row of dots under a paged view: one dot per page, the current page's
// dot marked. The current page always lies among the pages (0 when there
// are none); with no pages no dot is shown.
#include <string>

#include "ui/Control.h"

namespace ui {

class PageControl : public Control {
  friend class PageControlTestPeer;
public:
  static constexpr double kDotSpacing = 16;

  using Control::Control;

  // A negative count is taken as 0; the current page follows into range.
  void setNumberOfPages(long pages);
  long currentPage() const { return current_; }
  // Clamped to the pages.
  void setCurrentPage(long page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool h) { hidesForSinglePage_ = h; }
  std::optional<gfx::Color> pageIndicatorTintColor() const { return pageTint_; }
  void setPageIndicatorTintColor(std::optional<gfx::Color> c) { pageTint_ = c; }
  std::optional<gfx::Color> currentPageIndicatorTintColor() const { return currentTint_; }
  void setCurrentPageIndicatorTintColor(std::optional<gfx::Color> c) { currentTint_ = c; }

  // Whether any dot shows: at least one page (two with hidesForSinglePage).
  bool showsDots() const { return pages_ > (hidesForSinglePage_ ? 1 : 0); }
  // The width the dots take (their height is one spacing).
  gfx::Size sizeForNumberOfPages(long pages) const;
  // "page 2 of 4" (counted from 1), "no pages" without dots.
  std::string dumpDescription() const override;

private:
  long pages_ = 0;
  long current_ = 0;
  bool hidesForSinglePage_ = false;
  std::optional<gfx::Color> pageTint_, currentTint_;
};

}  // namespace ui
