// The menu container: the menu table (its data source and delegate, the
// cells and section headers, row heights) and a row's selection.
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

#include "cast/CastState.h"
#include "cast/MediaControlChannel.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXClassRegistry.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXMenuScreens.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "sdk/QXSlideOut/DW_QXSlideTableCell.h"
#include "sdk/QXSlideOut/DW_QXSlideTableHeader.h"
#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"
#include "sdk/ViewControllers/accounts/DWSettingsViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"
#include "ui/ImageView.h"

namespace {

using dw::config;
using dw::user;

// Widens the model's unsigned section and row into the table's signed index path, so it undoes
// fromTable for any non-negative path.
ui::IndexPath toTable(const DW_QXIndexPath& p) {
  return ui::IndexPath{static_cast<long>(p.section), static_cast<long>(p.row)};
}

// Turns a negative section or row into nothing instead of wrapping it into a huge size_t. Every
// table callback below can then simply bail out; for example {-1, 3} gives nullopt.
std::optional<DW_QXIndexPath> fromTable(ui::IndexPath p) {
  if (p.section < 0 || p.row < 0) return std::nullopt;
  return DW_QXIndexPath{static_cast<std::size_t>(p.section), static_cast<std::size_t>(p.row)};
}

}  // namespace

// Reads the table's selection in model coordinates. The result is nullopt when the view is not
// loaded, nothing is selected, or the selected path has a negative part.
std::optional<DW_QXIndexPath> DW_QXSlideOutNavigationController::tableSelectedIndexPath() const {
  if (!tableView_) return std::nullopt;
  auto selected = tableView_->indexPathForSelectedRow();
  return selected ? fromTable(*selected) : std::nullopt;
}

// Clears the selection without animation. Nothing happens before the view is loaded or when no row
// is selected.
void DW_QXSlideOutNavigationController::deselectTableRow() {
  if (!tableView_) return;
  if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPath(*selected, false);
}

void DW_QXSlideOutNavigationController::reloadTableView() {
  if (!tableView_) return;
  // The row selected before stays selected while it still exists.
  const auto selected = tableSelectedIndexPath();
  // options() creates the default dictionary if none exists, so the table receives a non-null
  // options_ on the next line.
  options();
  tableView_->setOptions(options_);
  // The style, colours and accessory position must be re-derived before reloadData. The reload
  // calls back into the height and cell methods, which read menuStyle_, menuColors_ and
  // accessoryX_.
  resolveRowLooks();
  tableView_->reloadData();
  // entryAt checks the old path against the rebuilt model. A path past the new end is dropped
  // rather than selected, so removing rows can leave the table with no selection.
  if (selected && menuItems_.entryAt(*selected))
    tableView_->selectRowAtIndexPath(toTable(*selected), false, ui::TableViewScrollPosition::None);
}

void DW_QXSlideOutNavigationController::selectTableRow(const DW_QXIndexPath& path, bool animated) {
  view();
  if (!tableView_) return;
  // The model may have grown since the table last asked for it.
  bool current = tableView_->numberOfSections() == static_cast<long>(menuItems_.numberOfSections());
  // Compares the table's section count and each section's row count with the model; any mismatch
  // forces a full reload before selecting. Example: the model has 3 sections and the table has 2,
  // so current is false, the loop never runs and the table reloads.
  for (std::size_t s = 0; current && s < menuItems_.numberOfSections(); ++s)
    current = tableView_->numberOfRowsInSection(static_cast<long>(s)) == static_cast<long>(menuItems_.numberOfRows(s));
  if (!current) reloadTableView();
  tableView_->selectRowAtIndexPath(toTable(path), animated, ui::TableViewScrollPosition::None);
}

// A row is hidden only when its controller is a home or watch-later screen. A path out of range,
// or an entry without a controller such as an action, is never hidden. rowLook gives hidden rows
// height 0.
bool DW_QXSlideOutNavigationController::needToHideCell(const DW_QXIndexPath& indexPath) const {
  const auto* e = menuItems_.entryAt(indexPath);
  if (!e || !e->controller) return false;
  return std::dynamic_pointer_cast<DWHomeViewController>(e->controller) ||
         std::dynamic_pointer_cast<DWWatchLaterViewController>(e->controller);
}

// Measures the title in the cached style. menuStyle() builds that style if no table build has run
// yet.
double DW_QXSlideOutNavigationController::titleHeightForEntry(const DW_QXMenuEntry& entry) {
  return menuStyle().titleHeight(entry.title);
}

// Builds the style from the options only on first use, then returns the cached one until
// resolveRowLooks replaces it. Option changes therefore show up here only after the next reload.
const DW_QXMenuStyle& DW_QXSlideOutNavigationController::menuStyle() {
  if (!menuStyle_) menuStyle_ = DW_QXMenuStyle::fromOptions(options());
  return *menuStyle_;
}

// Once per build of the table: the options as typed values and the menu
// colours. Rows are measured as they are shown (the table's estimate is the
// usual row height); a row's look is kept until its entry, or the style its
// title is measured in, changes.
void DW_QXSlideOutNavigationController::resolveRowLooks() {
  auto style = DW_QXMenuStyle::fromOptions(options());
  // The cached row looks are dropped only when there was no style yet or a field that feeds
  // measurement or height differs: font, slide value, image padding or cell height. Other option
  // changes keep the cached heights.
  if (!menuStyle_ || style->titleFont != menuStyle_->titleFont || style->slideValue != menuStyle_->slideValue ||
      style->imagePadding != menuStyle_->imagePadding || style->cellHeight != menuStyle_->cellHeight)
    rowLooks_.clear();
  menuStyle_ = std::move(style);
  // Caches the slide value so decorateCell can place the accessory icon without reading the
  // options again for each row.
  accessoryX_ = slideValue();
  auto cfg = config();
  // Fetched once per build in this order: group text, channel text, group background, background.
  // decorateCell uses the group pair for profile rows and the other pair for every other row.
  menuColors_ = {cfg->menuColorForSpecifier("group_text"), cfg->menuColorForSpecifier("channel_text"),
                 cfg->menuColorForSpecifier("group_background"), cfg->menuColorForSpecifier("background")};
  if (tableView_) tableView_->setEstimatedRowHeight(menuStyle_->cellHeight);
}

const DW_QXSlideOutNavigationController::RowLook& DW_QXSlideOutNavigationController::rowLook(
    const DW_QXIndexPath& path) {
  // Precondition: path names an existing entry, because entryAt is dereferenced unchecked.
  // heightForRowAtIndexPath and the cell method check this before calling.
  const DW_QXMenuEntry& e = *menuItems_.entryAt(path);
  if (!menuStyle_) resolveRowLooks();
  // The per-section and per-row caches grow on demand, so a path beyond the cached size just gets
  // a fresh, unknown look.
  if (rowLooks_.size() <= path.section) rowLooks_.resize(path.section + 1);
  auto& row = rowLooks_[path.section];
  if (row.size() <= path.row) row.resize(path.row + 1);
  RowLook& look = row[path.row];
  // A cached look is recomputed when its title or controller pointer no longer matches the entry.
  // A reused slot whose row changed after a model update therefore never keeps stale values.
  if (!look.known || look.title != e.title || look.controller != e.controller.get()) {
    look.known = true;
    look.title = e.title;
    look.controller = e.controller.get();
    look.hidden = needToHideCell(path);
    look.titleHeight = menuStyle_->titleHeight(e.title);
    // A title measuring 20 gives exactly cellHeight, and taller titles add their extra height.
    // Example: title 44 and cellHeight 50 give 44 - 20 + 50 = 74.
    look.height = look.hidden ? 0 : look.titleHeight - 20 + menuStyle_->cellHeight;
  }
  return look;
}

double DW_QXSlideOutNavigationController::heightForRowAtIndexPath(const DW_QXIndexPath& indexPath) {
  // Paths past the model get height 0, so rowLook is never reached with a missing entry.
  if (!menuItems_.entryAt(indexPath)) return 0;
  return rowLook(indexPath).height;
}

std::optional<std::string> DW_QXSlideOutNavigationController::titleForHeaderInSection(std::size_t section) const {
  // Returns nullopt both for an out-of-range section and for a section whose own title is nullopt.
  if (section >= menuItems_.numberOfSections()) return std::nullopt;
  return menuItems_.sections()[section].title;
}

double DW_QXSlideOutNavigationController::heightForHeaderInSection(std::size_t section) {
  if (section >= menuItems_.numberOfSections()) return 0;
  // The rules apply in order. Section 0 is 70 tall only when a menu header view is set, which
  // matches the 70-point backing view added in tableViewViewForHeaderInSection.
  if (section == 0) return menuHeader_ ? 70 : 0;
  const auto& s = menuItems_.sections()[section];
  if (!s.title) return 0;
  // When the watch-later section exists, the last section has no header even if it has a title.
  if (section + 1 == menuItems_.numberOfSections() && hasWatchLaterSection()) return 0;
  // An empty-string title gives a one-point gap rather than a full header.
  if (s.title->empty()) return 1;
  return s.headerHeight;
}

void DW_QXSlideOutNavigationController::tableViewDidSelectRowAtIndexPath(const DW_QXIndexPath& indexPath) {
  // Any cast media is stopped first, even when the path then turns out not to name an entry.
  if (auto media = cast::CastState::current().mediaControlChannel) media->stop();
  const DW_QXMenuEntry* found = menuItems_.entryAt(indexPath);
  if (!found) return;
  const DW_QXMenuEntry e = *found;  // the blocks may rebuild the model
  // Choosing a screen clears the sticky highlight on all three bottom bar cells; action rows and
  // rows without a controller leave it alone.
  if (e.controller) {
    for (auto* cell : {&bottom1_, &bottom2_, &bottom3_})
      if (*cell) (*cell)->setBackgroundColor(gfx::Color::clearColor());
  }
  // Live-stream pages are gated. Until interstitialComplete_ is true, the path is stored, the
  // interstitial is requested and nothing is switched. The flag is reset on the next line, so
  // every later live-stream selection asks again.
  if (auto url = DW_QXPageContentUrlOf(e.controller); url && DW_QXIsLiveStreamingAddress(*url) && !interstitialComplete_) {
    selectedIndexPath_ = indexPath;
    askToShowInterstitialAds();
    return;
  }
  interstitialComplete_ = false;
  // before runs for screens and actions alike. For an action row it is the action itself, because
  // addAction stores the block there; the menu then closes without changing content.
  if (e.before) e.before();
  if (e.isAction) {
    hideSideMenu();
    return;
  }
  if (!e.controller) return;
  setContentViewController(e.controller);
  // The controller takes the menu title unless the option is explicitly false; a missing option
  // counts as true.
  if (DW_QXSlideOutGlobals::boolOption(options(), QXOptionsUseDefaultTitles).value_or(true))
    e.controller->setTitle(e.title);
  hideSideMenu();
  // after runs only once the new content is set and the menu has been asked to hide.
  if (e.after) e.after();
  // Choosing home rotates to portrait and highlights a bottom cell: bottom3_ when the watch-later
  // section exists, bottom2_ otherwise.
  if (std::dynamic_pointer_cast<DWHomeViewController>(e.controller)) {
    rotateToPortrate();
    auto& cell = hasWatchLaterSection() ? bottom3_ : bottom2_;
    if (cell) cell->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(options(), QXOptionsTableMenuStickySelected));
  }
}

long DW_QXSlideOutNavigationController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<long>(menuItems_.numberOfSections());
}

long DW_QXSlideOutNavigationController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  // A negative section gets 0 rows instead of being cast to a huge unsigned index; the other
  // adapters below guard negatives the same way.
  return section < 0 ? 0 : static_cast<long>(menuItems_.numberOfRows(static_cast<std::size_t>(section)));
}

std::optional<std::string> DW_QXSlideOutNavigationController::tableViewTitleForHeaderInSection(ui::TableView&,
                                                                                             long section) {
  return section < 0 ? std::nullopt : titleForHeaderInSection(static_cast<std::size_t>(section));
}

double DW_QXSlideOutNavigationController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  auto path = fromTable(ip);
  return path ? heightForRowAtIndexPath(*path) : 0;
}

double DW_QXSlideOutNavigationController::tableViewHeightForHeaderInSection(ui::TableView&, long section) {
  return section < 0 ? 0 : heightForHeaderInSection(static_cast<std::size_t>(section));
}

void DW_QXSlideOutNavigationController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  if (auto path = fromTable(ip)) tableViewDidSelectRowAtIndexPath(*path);
}

std::shared_ptr<ui::TableViewCell> DW_QXSlideOutNavigationController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath ip) {
  // Cells are reused by the style's cell class name. For a custom name a new cell comes from the
  // class registry; the built-in name skips the registry.
  const DW_QXMenuStyle& style = menuStyle();
  const std::string& identifier = style.cellClass;
  auto cell = table.dequeueReusableCellWithIdentifier(identifier);
  const auto path = fromTable(ip);
  const DW_QXMenuEntry* entry = path ? menuItems_.entryAt(*path) : nullptr;
  if (!cell) {
    if (identifier != "DW_QXSlideTableCell")
      cell = DW_QXClassRegistry::shared()->makeCell(identifier, ui::TableViewCellStyle::Default, identifier);
    // An unknown custom name is logged and replaced by the built-in cell, so a cell is always
    // returned.
    if (!cell) {
      if (identifier != "DW_QXSlideTableCell") DWLog("no menu cell class named \"%s\"", identifier.c_str());
      cell = std::make_shared<DW_QXSlideTableCell>(ui::TableViewCellStyle::Default, identifier);
    }
    // The selection background is created only for new cells, at cellHeight; decorateCell later
    // resizes it to the row's real height.
    auto selected = std::make_shared<ui::View>(cell->frame());
    // A row's own height is set when the row is decorated.
    auto f = selected->frame();
    f.size.height = style.cellHeight;
    selected->setFrame(f);
    selected->setBackgroundColor(style.selectionBackground);
    cell->setSelectedBackgroundView(selected);
  }
  // A path without an entry comes back as an undecorated reused cell.
  if (!entry || !path) return cell;
  // dynamic_cast gives null for registry cells not derived from DW_QXSlideTableCell. decorateCell
  // then skips the setters specific to that cell and still sets the label, image and colours.
  decorateCell(dynamic_cast<DW_QXSlideTableCell*>(cell.get()), *cell, *path);
  return cell;
}

void DW_QXSlideOutNavigationController::decorateCell(DW_QXSlideTableCell* menuCell, ui::TableViewCell& cell,
                                                     const DW_QXIndexPath& path) {
  // Precondition: path names an existing entry. Cells are reused, so every view added here carries
  // kDWMenuDecorationTag and is removed at the start; otherwise decorations from a previous row
  // would pile up.
  const DW_QXMenuEntry& e = *menuItems_.entryAt(path);
  const RowLook& look = rowLook(path);
  const DW_QXMenuStyle& style = *menuStyle_;
  const double S = accessoryX_;
  const double CH = style.cellHeight;
  const double h = look.titleHeight;
  auto content = cell.contentView();

  const bool hidden = look.hidden;
  if (auto selected = cell.selectedBackgroundView()) {
    auto f = selected->frame();
    // Uses the same formula as rowLook's height, so the highlight covers the whole row, and 0 for
    // hidden rows.
    f.size.height = hidden ? 0 : h - 20 + CH;
    selected->setFrame(f);
  }
  auto removeDecorations = [&content] {
    // Loops over a copied vector because removeFromSuperview changes the live subview list.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(content->subviews()))
      if (v->tag() == kDWMenuDecorationTag) v->removeFromSuperview();
  };
  removeDecorations();

  // Accessory icon on the rows of the group sections.
  if (path.section != 0 && path.section + 1 != menuItems_.numberOfSections()) {
    auto accessory = std::make_shared<ui::ImageView>(gfx::Rect(S - 38, (h - 20) * 0.5 + 2, 40, 40));
    accessory->setTag(kDWMenuDecorationTag);
    accessory->setImage(accessoryIcon());
    content->addSubview(accessory);
  }

  // Separator line below the row.
  const bool profile = std::dynamic_pointer_cast<DWProfileEditViewController>(e.controller) != nullptr;
  // Profile rows always get a line. Other rows get one only when a next row exists in the same
  // section and that row is not a home or settings screen, so a section's last row never has a
  // line.
  bool line = profile;
  if (!line && path.row + 1 < menuItems_.numberOfRows(path.section)) {
    const auto& next = menuItems_.entryAt({path.section, path.row + 1})->controller;
    line = !std::dynamic_pointer_cast<DWHomeViewController>(next) && !std::dynamic_pointer_cast<DWSettingsViewController>(next);
  }
  if (line) {
    // On scale-2 screens the line is half a point tall. y puts it at the bottom of the row: with
    // CH = 50 and h = 20, y is 49.5 there and 49 otherwise.
    const bool retina = fnd::Device::current().scale == 2.0;
    const double height = retina ? 0.5 : 1;
    const double y = (retina ? CH - 0.5 : CH - 1) + (h - 20);
    auto separator = std::make_shared<ui::View>(gfx::Rect(0, y, content->frame().size.width, height));
    separator->setTag(kDWMenuDecorationTag);
    separator->setBackgroundColor(style.separator);
    content->addSubview(separator);
  }

  if (auto selected = cell.selectedBackgroundView()) selected->setBackgroundColor(style.selectionBackground);
  if (menuCell) {
    menuCell->setOptions(options_);
    menuCell->setStyle(menuStyle_);
    menuCell->setNeedTrimm(e.needTrimm);
  }
  auto text = cell.textLabel();
  text->setNumberOfLines(0);
  text->setText(e.title);
  if (menuCell) menuCell->setBadgeText(e.badge);

  std::shared_ptr<gfx::Image> icon;
  // The icon is an image, a bundle image name (an empty name gives no icon), or nothing.
  if (const auto* image = std::get_if<std::shared_ptr<gfx::Image>>(&e.icon))
    icon = *image;
  else if (const auto* name = std::get_if<std::string>(&e.icon); name && !name->empty())
    icon = DWGetImageFromBundle(*name);

  auto u = user();
  // For a logged-in user the row titled "Profile" shows first and last name, or the email when
  // both are empty. The user's photo replaces the configured icon.
  if (e.title == "Profile" && u->isUserLoggedIn()) {
    const std::string first = u->getUserValueByKey("firstName"), last = u->getUserValueByKey("lastName");
    text->setText(first.empty() && last.empty() ? u->getEmail() : first + " " + last);
    icon = u->getUserPhoto();
  }
  cell.imageView()->setImage(icon);

  // Profile rows take the group colours and all other rows the channel and background colours
  // cached in resolveRowLooks.
  text->setTextColor(profile ? menuColors_.groupText : menuColors_.channelText);
  content->setBackgroundColor(profile ? menuColors_.groupBackground : menuColors_.background);

  if (auto d = accessibilityDelegate(); d && d->respondsToSlideOutCell())
    d->applyAccessibilityPropertiesToSlideOutCell(cell, e.tag, path.section);

  // Hidden rows are fully decorated and then blanked, so a reused cell at height 0 shows nothing.
  // removeDecorations runs again to drop the accessory and line just added.
  if (hidden) {
    cell.imageView()->setImage(nullptr);
    text->setText("");
    removeDecorations();
  }
  cell.setNeedsLayout();
}

std::shared_ptr<ui::View> DW_QXSlideOutNavigationController::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                            long sectionIndex) {
  // Out-of-range or negative sections get no header view.
  if (sectionIndex < 0 || static_cast<std::size_t>(sectionIndex) >= menuItems_.numberOfSections()) return nullptr;
  const auto section = static_cast<std::size_t>(sectionIndex);
  auto& o = options();
  std::string className;
  // The header class is looked up in this order: the section's own class, the options, the default
  // options, then the built-in header name.
  if (const auto& named = menuItems_.sections()[section].headerClass)
    className = *named;
  else if (auto option = DW_QXSlideOutGlobals::stringOption(o, QXOptionsTableHeaderClass))
    className = *option;
  else
    className = DW_QXSlideOutGlobals::stringOption(DW_QXSlideOutGlobals::defaultOptions(), QXOptionsTableHeaderClass)
                    .value_or("DW_QXSlideTableHeader");
  auto header = DW_QXClassRegistry::shared()->makeView(className);
  // An unknown class name is logged and replaced by the built-in header, so a view is always
  // returned.
  if (!header) {
    DWLog("no menu header class named \"%s\"", className.c_str());
    header = std::make_shared<DW_QXSlideTableHeader>();
  }
  // Only headers derived from DW_QXSlideTableHeader receive the options and the section title; a
  // missing title becomes an empty string.
  if (auto menuHeader = std::dynamic_pointer_cast<DW_QXSlideTableHeader>(header)) {
    menuHeader->setOptions(options_);
    if (menuHeader->titleLabel()) menuHeader->titleLabel()->setText(titleForHeaderInSection(section).value_or(""));
  }
  if (auto d = accessibilityDelegate(); d && d->respondsToHeaderView())
    d->applyAccessibilityPropertiesToHeaderView(*header, section);
  // In section 0 the menu header sits on a 320 by 70 view in the background colour, matching the
  // 70 returned by heightForHeaderInSection for this case.
  if (section == 0 && menuHeader_) {
    auto back = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 70));
    back->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsBackground));
    header->addSubview(back);
    header->addSubview(menuHeader_);
  }
  return header;
}
