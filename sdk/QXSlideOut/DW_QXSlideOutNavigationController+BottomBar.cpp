// The menu container: the bottom bar under the menu (settings, watch later,
// home), the tab bar at the foot of the container, the menu header picture
// and the menu button.
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

#include "gfx/Image.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"

namespace {

using dw::config;

}  // namespace

// The bar is 50 tall with its top 49 above the root's bottom edge, so it overhangs by one point.
// The four 50-wide buttons sit at 10, W/3 - 11, 2W/3 - 32 and W - 54, which is 10, 114, 218 and
// 321 for W = 375.
void DW_QXSlideOutNavigationController::makeTabBar(double screenWidth) {
  auto root = view();
  const double barWidth = screenWidth;
  tabBar_ = std::make_shared<ui::View>(gfx::Rect(0, root->bounds().size.height - 49, barWidth, 50));
  tabBar_->setBackgroundColor(gfx::Color::whiteColor());
  root->addSubview(tabBar_);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Buttons reach the controller through a weak reference, so a tap after it is gone does nothing.
  auto self = [weak] { return std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock()); };
  struct Spec {
    double x;
    gfx::EdgeInsets insets;
    const char* image;
    std::function<void(const void*)> action;
  };
  const std::vector<Spec> buttons = {
      {10, gfx::EdgeInsets(16, 13, 16, 13), "menu_menu.png", [self](const void*) { if (auto c = self()) c->menuAction(); }},
      {barWidth / 3 - 11, gfx::EdgeInsets(15, 15, 15, 15), "menu_home.png",
       [self](const void*) { if (auto c = self()) c->homeAction(); }},
      {2 * (barWidth / 3) - 32, gfx::EdgeInsets(13.5, 13.25, 12.75, 13.25), "menu_heart.png",
       [self](const void*) { if (auto c = self()) c->favsAction(); }},
      {barWidth - 54, gfx::EdgeInsets(15, 15, 15, 15), "menu_search.png",
       [self](const void* sender) { if (auto c = self()) c->searchAction(sender); }},
  };
  for (const auto& spec : buttons) {
    auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
    b->setFrame(gfx::Rect(spec.x, 0, 50, 50));
    b->setContentEdgeInsets(spec.insets);
    b->setImage(DWGetImageFromBundle(spec.image));
    auto action = spec.action;
    // The tapped control is passed on as an untyped pointer; only the search action uses it.
    b->addTarget(this, [action](ui::Control& sender) { action(&sender); }, ui::ControlEvents::TouchUpInside);
    // Only the menu button gets an accessibility identifier and label.
    if (std::string(spec.image) == "menu_menu.png") {
      b->setAccessibilityIdentifier("Menu_button");
      b->setAccessibilityLabel("Menu_button");
    }
    tabBar_->addSubview(b);
  }
}

void DW_QXSlideOutNavigationController::letContentCoverTabBar(bool cover) {
  // An unchanged setting skips the layout pass.
  if (cover == contentCoversTabBar_) return;
  contentCoversTabBar_ = cover;
  layoutContentArea();
}

void DW_QXSlideOutNavigationController::layoutContentArea() {
  auto root = viewIfLoaded();
  // Needs a loaded view and a content controller; otherwise nothing is laid out.
  if (!root || !contentController_) return;
  const gfx::Rect bounds = root->bounds();
  if (tabBar_) {
    gfx::Rect bar = tabBar_->frame();
    bar.origin.y = bounds.height() - kTabBarTop;
    tabBar_->setFrame(bar);
    // The tab bar is hidden whenever the content covers it, and the content then takes the full
    // height instead of stopping kTabBarTop short of the bottom.
    tabBar_->setHidden(contentCoversTabBar_);
  }
  // The content keeps its left edge (the menu may have slid it aside).
  auto content = contentController_->view();
  gfx::Rect frame = content->frame();
  frame.origin.y = 0;
  frame.size.width = bounds.width();
  frame.size.height = contentCoversTabBar_ ? bounds.height() : bounds.height() - kTabBarTop;
  if (!(frame == content->frame())) content->setFrame(frame);
  // The overlay follows the content's bounds after every layout.
  if (overlayView_) overlayView_->setFrame(content->bounds());
}

void DW_QXSlideOutNavigationController::menuAction() { toggleMenu(); }
void DW_QXSlideOutNavigationController::homeAction() { homeBtnAction(); }
void DW_QXSlideOutNavigationController::favsAction() { watchLaterBtnAction(); }

void DW_QXSlideOutNavigationController::searchAction(const void* sender) {
  // Only a channel screen has a search; on any other current screen the tap does nothing.
  if (auto channel = std::dynamic_pointer_cast<DWChannelViewController>(currentViewController()))
    channel->tappedSearchButton(sender);
}

void DW_QXSlideOutNavigationController::bottomViewInit() {
  auto V = view();
  auto& o = options();
  const double S = slideValue();
  const double B = QXOptionsTableMenuStickyHeight;
  // Calling this again rebuilds the bar from scratch; the old one is removed first so two bars
  // never stack.
  if (bottomView_) bottomView_->removeFromSuperview();
  bottomView_ = std::make_shared<ui::View>(gfx::Rect(0, V->bounds().size.height - B, V->bounds().size.width, B));
  V->addSubview(bottomView_);
  bottomView_->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuSticky));
  V->sendSubviewToBack(bottomView_);
  // Sending the bar to the back and then the table puts the table behind the bar, and both behind
  // every other subview of the root view.
  if (tableView_) V->sendSubviewToBack(tableView_);

  // The three cells are the selection backgrounds. Settings always uses the first; watch later
  // uses the second; home uses the third when watch later is shown and the second otherwise.
  bottom1_ = std::make_shared<ui::View>(gfx::Rect(0, 0, S, B));
  bottom2_ = std::make_shared<ui::View>(gfx::Rect());
  bottom3_ = std::make_shared<ui::View>(gfx::Rect());

  const bool watchLater = hasWatchLaterSection();
  const bool home = config()->homeEnabled();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Wraps a member function as a control action that holds the controller weakly.
  auto act = [weak](void (DW_QXSlideOutNavigationController::*m)()) {
    return [weak, m](ui::Control&) {
      if (auto self = weak.lock()) (static_cast<DW_QXSlideOutNavigationController&>(*self).*m)();
    };
  };
  auto iconButton = [&](const gfx::Rect& frame, const char* image, void (DW_QXSlideOutNavigationController::*m)()) {
    auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
    b->setFrame(frame);
    b->setBackgroundImage(DWGetImageFromBundle(image));
    b->addTarget(this, act(m), ui::ControlEvents::TouchUpInside);
    bottomView_->addSubview(b);
    return b;
  };
  auto line = [&](double x) {
    auto l = std::make_shared<ui::View>(gfx::Rect(x, 0, 0.5, B));
    l->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuStickySeparator));
    bottomView_->addSubview(l);
  };

  // With neither watch later nor home, the settings icon and a Settings text button are centred
  // side by side, at x 85 and 145 for S = 270 and B = 50.
  if (!watchLater && !home) {
    auto icon = iconButton(gfx::Rect(35, 15, 40, 40), "DWMenuSettings.png", &DW_QXSlideOutNavigationController::settingsBtnAction);
    icon->setCenter(gfx::Point(S * 0.5 - 50, B * 0.5));
    auto label = ui::Button::buttonWithType(ui::ButtonType::Custom);
    label->setFrame(gfx::Rect(30, 10, 140, 50));
    label->setCenter(gfx::Point(S * 0.5 + 10, B * 0.5));
    label->setTitle("Settings");
    if (auto font = DW_QXSlideOutGlobals::fontOption(o, QXOptionsCellFont)) label->titleLabel()->setFont(*font);
    label->addTarget(this, act(&DW_QXSlideOutNavigationController::settingsBtnAction), ui::ControlEvents::TouchUpInside);
    bottomView_->addSubview(label);
  } else {
    // Otherwise the 40-point icons sit a tenth of the bar height down, which is 5 points for B =
    // 50.
    const double y = B * 0.1;
    auto settings = iconButton(gfx::Rect(5 + S / 6 - B / 2, y, 40, 40), "DWMenuSettings.png",
                               &DW_QXSlideOutNavigationController::settingsBtnAction);
    std::shared_ptr<ui::Button> second;
    if (watchLater)
      second = iconButton(gfx::Rect(5 + 2 * (S / 5), y, 40, 40), "DWMenuWatchLater.png",
                          &DW_QXSlideOutNavigationController::watchLaterBtnAction);
    std::shared_ptr<ui::Button> homeButton;
    // Home's button is added and its cell starts out highlighted: bottom3_ when watch later is
    // shown, otherwise bottom2_.
    if (home) {
      homeButton = iconButton(gfx::Rect(5 + 5 * (S / 6) - B / 2, y, 40, 40), "DWMenuHome.png",
                              &DW_QXSlideOutNavigationController::homeBtnAction);
      (watchLater ? bottom3_ : bottom2_)
          ->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuStickySelected));
    }
    if (watchLater && home) {
      // With both shown, the bar splits into thirds: for S = 270 the dividers fall at 89.5 and
      // 179.5, and the cells start at 0, 90 and 180.
      line(S / 3 - 0.5);
      line(2 * S / 3 - 0.5);
      bottom1_->setFrame(gfx::Rect(0, 0, S / 3 - 0.5, B));
      bottom2_->setFrame(gfx::Rect(S / 3, 0, S / 3, B));
      bottom3_->setFrame(gfx::Rect(2 * S / 3, 0, S / 3, B));
    } else {
      // With only one of them shown, the bar splits into halves: settings is centred at S/4 and
      // the other icon at 3S/4, which is 67.5 and 202.5 for S = 270. bottom3_ keeps an empty
      // frame.
      settings->setCenter(gfx::Point(S / 4, B / 2));
      line(S / 2 - 0.5);
      bottom1_->setFrame(gfx::Rect(0, 0, S / 2 - 0.5, B));
      bottom2_->setFrame(gfx::Rect(S / 2, 0, S / 2, B));
      (second ? second : homeButton)->setCenter(gfx::Point(3 * S / 4, B / 2));
    }
  }
  // The cells go behind every icon and divider already added.
  for (auto* cell : {&bottom1_, &bottom2_, &bottom3_}) {
    bottomView_->addSubview(*cell);
    bottomView_->sendSubviewToBack(*cell);
  }
}

void DW_QXSlideOutNavigationController::recolourBottomBar() {
  if (!bottomView_) return;
  auto& o = options();
  bottomView_->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuSticky));
  for (const auto& sub : bottomView_->subviews()) {
    // Only a cell that already has a non-clear background, the selected one, takes the new
    // selection colour; dividers are recognised by their 0.5 width alone.
    if (sub == bottom1_ || sub == bottom2_ || sub == bottom3_) {
      auto bg = sub->backgroundColor();
      if (bg && *bg != gfx::Color::clearColor())
        sub->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuStickySelected));
    } else if (sub->frame().size.width == 0.5) {
      sub->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuStickySeparator));
    }
  }
}

void DW_QXSlideOutNavigationController::selectFromBar(const DW_QXIndexPath& path) {
  tableViewDidSelectRowAtIndexPath(path);
  // Selecting from the bar leaves no row highlighted in the table.
  deselectTableRow();
}

void DW_QXSlideOutNavigationController::settingsBtnAction() {
  const std::size_t n = menuItems_.numberOfSections();
  // Settings is the last row of the last section, because completeMenu adds it last.
  if (n > 0) {
    const std::size_t rows = menuItems_.numberOfRows(n - 1);
    selectFromBar({n - 1, rows - 1});  // an empty section gives no row: nothing is selected
  }
  auto selected = DW_QXSlideOutGlobals::colorOption(options(), QXOptionsTableMenuStickySelected);
  if (bottom1_) bottom1_->setBackgroundColor(selected);
  if (bottom2_) bottom2_->setBackgroundColor(gfx::Color::clearColor());
  if (bottom3_) bottom3_->setBackgroundColor(gfx::Color::clearColor());
}

void DW_QXSlideOutNavigationController::watchLaterBtnAction() {
  const std::size_t n = menuItems_.numberOfSections();
  // With login enabled, the target is the last row of the second-to-last section, for example
  // section 3 of 5; with login disabled, it is the last row of the last section.
  const std::size_t back = config()->disableLogin() ? 1 : 2;
  if (n >= back) {
    const std::size_t s = n - back;
    selectFromBar({s, menuItems_.numberOfRows(s) - 1});
  }
  auto selected = DW_QXSlideOutGlobals::colorOption(options(), QXOptionsTableMenuStickySelected);
  if (bottom2_) bottom2_->setBackgroundColor(selected);
  if (bottom1_) bottom1_->setBackgroundColor(gfx::Color::clearColor());
  if (bottom3_) bottom3_->setBackgroundColor(gfx::Color::clearColor());
}

void DW_QXSlideOutNavigationController::homeBtnAction() {
  // When enabled, home is the last row of section 0, since setupMenu adds it after the optional
  // profile entry.
  if (menuItems_.numberOfSections() > 0) selectFromBar({0, menuItems_.numberOfRows(0) - 1});
  auto selected = DW_QXSlideOutGlobals::colorOption(options(), QXOptionsTableMenuStickySelected);
  // Which cell is highlighted follows the layout: bottom3_ when watch later is shown, otherwise
  // bottom2_.
  if (hasWatchLaterSection()) {
    if (bottom3_) bottom3_->setBackgroundColor(selected);
    if (bottom2_) bottom2_->setBackgroundColor(gfx::Color::clearColor());
  } else if (bottom2_) {
    bottom2_->setBackgroundColor(selected);
  }
  if (bottom1_) bottom1_->setBackgroundColor(gfx::Color::clearColor());
}

void DW_QXSlideOutNavigationController::loadMenuHeader() {
  // The dictionary's address replaces any earlier one; an absent address becomes empty, which
  // stops the method here.
  if (menuHeaderDict_) menuHeaderUrl_ = menuHeaderDict_->header540x140().value_or("");
  if (IsEmpty(menuHeaderUrl_)) return;
  const std::string name = DW_QXMenuHeaderCacheName(menuHeaderUrl_);
  auto stored = config()->getImageByName(name);
  menuHeader_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // The button spans the menu width and is 70 points tall. It is built before the picture is
  // known, so a tap works either way.
  menuHeader_->setFrame(gfx::Rect(0, 0, slideValue(), 70));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  menuHeader_->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) static_cast<DW_QXSlideOutNavigationController&>(*self).headerBtnAction();
  }, ui::ControlEvents::TouchUpInside);
  // A cached picture is applied at once and nothing is downloaded.
  if (stored) {
    menuHeader_->setBackgroundImage(stored);
    return;
  }
  if (!imageLoader_) return;
  // Loaded off the main loop; the button takes the picture when it arrives.
  std::weak_ptr<ui::Button> weakButton = menuHeader_;
  imageLoader_(menuHeaderUrl_, [weak, weakButton](std::shared_ptr<gfx::Image> image) {
    auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock());
    if (!self) return;
    if (!image) {
      // Failure: section 0 is laid out again.
      if (self->tableView_) self->tableView_->reloadSections({0}, ui::TableViewRowAnimation::None);
      return;
    }
    if (image->isEmpty()) return;  // a reply without a picture changes nothing
    if (auto button = weakButton.lock()) button->setBackgroundImage(image);
    // The cache name comes from the address that is current when the picture arrives, not the one
    // that was requested.
    config()->saveImage(image, DW_QXMenuHeaderCacheName(self->menuHeaderUrl_));
  });
}

// A header tap goes home only when home is enabled; otherwise it does nothing.
void DW_QXSlideOutNavigationController::headerBtnAction() {
  if (config()->homeEnabled()) homeBtnAction();
}

void DW_QXSlideOutNavigationController::setSlideMenuButton() {
  // The icon option is tinted with the header's text colour.
  auto icon = DWImageWithOverlayColor(DW_QXSlideOutGlobals::imageOption(options(), QXOptionsButtonIcon),
                                      config()->headerColorForSpecifier("text"));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto toggle = [weak] {
    if (auto self = weak.lock()) static_cast<DW_QXSlideOutNavigationController&>(*self).toggleMenu();
  };
  std::any hookArgument;
  // An absent or non-bool option takes the 44-point custom button path.
  if (DW_QXSlideOutGlobals::boolOption(options(), QXOptionsUseBorderedButton).value_or(false)) {
    barButton_ = std::make_shared<ui::BarButtonItem>(icon, ui::BarButtonItemStyle::Plain,
                                                     [toggle](ui::BarButtonItem&) { toggle(); });
    hookArgument = barButton_;
  } else {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(icon);
    button->setFrame(gfx::Rect(0, 0, 44, 44));
    button->addTarget(this, [toggle](ui::Control&) { toggle(); }, ui::ControlEvents::TouchUpInside);
    barButton_ = std::make_shared<ui::BarButtonItem>(std::static_pointer_cast<ui::View>(button));
    hookArgument = button;
  }
  // The delegate gets the bar item in the bordered case and the bare button otherwise, and only if
  // it responds.
  if (auto d = accessibilityDelegate(); d && d->respondsToSlideOutButton())
    d->applyAccessibilityPropertiesToSlideOutButton(hookArgument);
}

std::shared_ptr<gfx::Image> DW_QXSlideOutNavigationController::coloredImage(const std::shared_ptr<gfx::Image>& image,
                                                                            const gfx::Color& color) {
  if (!image) return nullptr;
  auto out = std::make_shared<gfx::Image>(image->pixelWidth(), image->pixelHeight(), 1);
  const auto fill = gfx::Pixel::fromColor(color);
  for (int y = 0; y < image->pixelHeight(); ++y)
    for (int x = 0; x < image->pixelWidth(); ++x) {
      auto p = image->pixel(x, y);
      // Each visible pixel keeps its alpha but takes the fill colour's RGB; fully transparent
      // pixels become all zero.
      out->setPixel(x, y, p.a > 0 ? gfx::Pixel{fill.r, fill.g, fill.b, p.a} : gfx::Pixel{0, 0, 0, 0});
    }
  return out;
}
