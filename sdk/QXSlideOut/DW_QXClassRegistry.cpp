/*
 * Maps class-name strings to factories for views, table cells and screens, so code that holds only
 * a name can build the matching object. The constructor fills the three maps through the typed
 * register helpers, and makeView, makeCell and makeScreen look up the name and call its factory.
 * An unknown name gives null rather than an error, and registering a name again with a non-empty
 * factory replaces the earlier one. sharedManager-style access goes through shared(), which hands
 * out the process-wide registry built by this constructor.
 */
#include "sdk/QXSlideOut/DW_QXClassRegistry.h"

#include "fnd/ProcessState.h"
#include "sdk/QXSlideOut/DW_QXSlideTableCell.h"
#include "sdk/QXSlideOut/DW_QXSlideTableHeader.h"
#include "sdk/QXSlideOut/DW_QXTableView.h"
#include "sdk/ViewControllers/DWPageViewController.h"
#include "sdk/ViewControllers/accounts/DWEmailLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"
#include "sdk/ViewControllers/accounts/DWSettingsViewController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"
#include "sdk/ViewControllers/social/DWFacebookViewController.h"
#include "sdk/ViewControllers/social/DWInstagramViewController.h"
#include "sdk/ViewControllers/social/DWTumblrViewController.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"
#include "sdk/ViewControllers/social/DWVineViewController.h"
#include "sdk/ViewControllers/social/DW_RSSViewController.h"

std::shared_ptr<DW_QXClassRegistry> DW_QXClassRegistry::shared() { return fnd::shared<DW_QXClassRegistry>(); }

DW_QXClassRegistry::DW_QXClassRegistry() {
  registerView<DW_QXSlideTableHeader>("DW_QXSlideTableHeader");
  registerView<DW_QXTableView>("DW_QXTableView");
  // The platform's plain base classes are registered under their own names too, so those names
  // resolve to the bare view and cell.
  registerView<ui::View>("UIView");
  registerCell<DW_QXSlideTableCell>("DW_QXSlideTableCell");
  registerCell<ui::TableViewCell>("UITableViewCell");

  registerScreen<DWHomeViewController>("DWHomeViewController");
  registerScreen<DWChannelViewController>("DWChannelViewController");
  registerScreen<DWWatchLaterViewController>("DWWatchLaterViewController");
  registerScreen<DWLoginViewController>("DWLoginViewController");
  registerScreen<DWEmailLoginViewController>("DWEmailLoginViewController");
  registerScreen<DWProfileEditViewController>("DWProfileEditViewController");
  registerScreen<DWSettingsViewController>("DWSettingsViewController");
  registerScreen<DWFacebookViewController>("DWFacebookViewController");
  registerScreen<DWTwitterViewController>("DWTwitterViewController");
  registerScreen<DWInstagramViewController>("DWInstagramViewController");
  registerScreen<DWTumblrViewController>("DWTumblrViewController");
  registerScreen<DWVineViewController>("DWVineViewController");
  registerScreen<DW_RSSViewController>("DW_RSSViewController");
  // This screen is built by an explicit factory with an empty URL, and is cast to the
  // ui::ViewController base that the screen map stores.
  registerScreenClass("DWPageViewController",
                      [] { return std::static_pointer_cast<ui::ViewController>(DWPageViewController::initWithURL("")); });
}

void DW_QXClassRegistry::registerViewClass(const std::string& name, ViewFactory factory) {
  // An empty factory is ignored, so a name keeps whatever factory it already had; a non-empty one
  // overwrites it.
  if (factory) views_[name] = std::move(factory);
}

void DW_QXClassRegistry::registerCellClass(const std::string& name, CellFactory factory) {
  if (factory) cells_[name] = std::move(factory);
}

void DW_QXClassRegistry::registerScreenClass(const std::string& name, ScreenFactory factory) {
  if (factory) screens_[name] = std::move(factory);
}

std::shared_ptr<ui::View> DW_QXClassRegistry::makeView(const std::string& name) const {
  auto it = views_.find(name);
  // An unregistered name gives nullptr, so callers must check the result before using it.
  return it == views_.end() ? nullptr : it->second();
}

std::shared_ptr<ui::TableViewCell> DW_QXClassRegistry::makeCell(const std::string& name, ui::TableViewCellStyle style,
                                                                const std::string& reuseIdentifier) const {
  auto it = cells_.find(name);
  // The style and reuse identifier are passed to the factory unchanged; the registry itself keeps
  // no cells for reuse.
  return it == cells_.end() ? nullptr : it->second(style, reuseIdentifier);
}

std::shared_ptr<ui::ViewController> DW_QXClassRegistry::makeScreen(const std::string& name) const {
  auto it = screens_.find(name);
  // The factory is called on every lookup, so the registry keeps no reference to the screen it
  // returns.
  return it == screens_.end() ? nullptr : it->second();
}
