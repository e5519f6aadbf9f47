/*
 * Builds the bar over the web login screens: one navigation item carrying the title and a Cancel
 * button, then a frame and colours from the configured header colours, with the system version
 * choosing both height and tinting.
 */
#include "sdk/ViewControllers/social/DWLoginBar.h"

#include "fnd/Device.h"
#include "sdk/Managers/DWConfigManager.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"

std::shared_ptr<ui::NavigationBar> DWMakeLoginBar(const std::string& title, std::function<void()> cancel) {
  auto bar = ui::make<ui::NavigationBar>();
  auto item = std::make_shared<ui::NavigationItem>(title);
  auto cancelItem = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel,
                                                        [cancel = std::move(cancel)](ui::BarButtonItem&) {
                                                          // An empty `cancel` leaves the button doing nothing.
                                                          if (cancel) cancel();
                                                        });
  cancelItem->setTitle("Cancel");
  item->setLeftBarButtonItem(cancelItem);
  bar->pushNavigationItem(item);
  return bar;
}

void DWLayoutLoginBar(ui::NavigationBar& bar, double width) {
  auto config = DWConfigManager::sharedManager();
  const gfx::Color background = config->headerColorForSpecifier("background");
  const gfx::Color text = config->headerColorForSpecifier("text");
  // From system 7 on the background goes to the bar tint and the text colour to the tint; before
  // that only the tint is set, to the background.
  const bool modern = fnd::Device::systemVersionNumber() >= 7;
  bar.setFrame({0, 0, width, modern ? 64.0 : 44.0});
  ui::TextAttributes title;
  title.foregroundColor = text;
  bar.setTitleTextAttributes(title);
  if (modern) {
    bar.setBarTintColor(background);
    bar.setTintColor(text);
  } else {
    bar.setTintColor(background);
  }
}
