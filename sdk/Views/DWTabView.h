#pragma once
// A horizontal strip of equally wide, titled tab buttons with one selected
// tab. Buttons are 2 points apart below a 2-point band, both in the strip's
// own (leading) colour. The video player uses it for its information tabs.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace gfx {
class Image;
}

class DWTabView;

class DWTabViewDelegate {
public:
  virtual ~DWTabViewDelegate() = default;
  // Every selection, also of the tab already selected; `title` is empty when
  // no tab has the index.
  virtual void tabView(DWTabView& tabView, std::int32_t index, const std::optional<std::string>& title) = 0;
};

class DWTabView : public ui::View {
  friend class DWTabViewTestPeer;
public:
  explicit DWTabView(const gfx::Rect& frame);

  void setupTabViewWithTitles(const std::vector<std::string>& titles);
  void selectTabAtIndex(std::int32_t index);
  void setTitle(const std::string& title, std::int32_t index);  // setTitle:forTabAtIndex:
  void setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state);
  void setTitleColor(const gfx::Color& color, unsigned state);
  void setTabItemBackgroundColor(const gfx::Color& color);
  void setTabItemFont(const ui::Font& font);

  std::shared_ptr<DWTabViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWTabViewDelegate> d) { delegate_ = std::move(d); }
  std::int32_t currentTabIndex() const { return currentTabIndex_; }
  void setCurrentTabIndex(std::int32_t i) { currentTabIndex_ = i; }

  const gfx::Color& tabItemBackgroundColor() const { return tabItemBackgroundColor_; }
  const ui::Font& tabItemFont() const { return tabItemFont_; }

  // A tab button with the stored look whose tap selects its tab, and that
  // tap's action.
  std::shared_ptr<ui::Button> newTabItem();
  void buttonTapped(ui::Button& button);

  void layoutSubviews() override;

private:
  void doInit();

  std::vector<std::shared_ptr<ui::Button>> tabItems_;
  std::map<unsigned, std::shared_ptr<gfx::Image>> backgroundImages_;
  std::map<unsigned, gfx::Color> titleColors_;
  gfx::Color tabItemBackgroundColor_ = gfx::Color::redColor();
  ui::Font tabItemFont_;
  std::int32_t currentTabIndex_ = 0;
  std::weak_ptr<DWTabViewDelegate> delegate_;
};
