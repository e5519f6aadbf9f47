/*
 * Builds the search overlay from accessors that each make their view once and add it back to the
 * screen's view whenever it is detached, so they can be called in any order. The table's alpha
 * serves as the overlay's open or closed flag (isSearchVisible). The completion handlers of the
 * show and hide animations check this flag, so a reversal in mid-animation leaves the overlay in
 * its newest state. Searches run through search_; their replies fill searchVideos_, which the
 * result table reads, while loading_ marks a request in flight.
 */
#include "sdk/ViewControllers/catalogue/DWSearchViewController.h"

#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWMoreVideosCell.h"
#include "ui/NavigationController.h"

// Depth first: returns at the first first responder it finds, so at most one view resigns.
bool FindAndResignFirstResponder::findAndResignFirstResponder(ui::View& view) {
  if (view.isFirstResponder()) {
    view.resignFirstResponder();
    return true;
  }
  for (const auto& sub : view.subviews())
    if (sub && findAndResignFirstResponder(*sub)) return true;
  return false;
}

DWSearchViewController::DWSearchViewController() { setTitle("Search"); }

DWSearchViewController::~DWSearchViewController() = default;

// ---------------------------------------------------------------------------------------------
// Views, made on first use

std::shared_ptr<ui::View> DWSearchViewController::searchFieldContainerView() {
  // Made once, at the view's width at that time, and transparent until showSearchView fades it in.
  if (!searchFieldContainerView_) {
    auto v = view();
    searchFieldContainerView_ = ui::make<ui::View>(gfx::Rect(0, 0, v->frame().width(), kBarHeight));
    searchFieldContainerView_->setBackgroundColor(DWBackgroundColor());
    searchFieldContainerView_->setAlpha(0);
    // Calling these accessors here builds the field and the button as well.
    searchFieldContainerView_->addSubview(searchTextField());
    searchFieldContainerView_->addSubview(searchCancelButton());
  }
  // Added back whenever it has been detached from the screen's view.
  if (!searchFieldContainerView_->superview()) view()->addSubview(searchFieldContainerView_);
  return searchFieldContainerView_;
}

std::shared_ptr<ui::TextField> DWSearchViewController::searchTextField() {
  if (!searchTextField_) {
    // A 5-point margin all round: inside the 50-point bar the field is 40 tall and 10 narrower
    // than the view.
    searchTextField_ = ui::make<ui::TextField>(gfx::Rect(5, 5, view()->frame().width() - 10, 40));
    searchTextField_->setBackgroundColor(gfx::Color::whiteColor());
    searchTextField_->setTextColor(gfx::Color::darkGrayColor());
    searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
    // The screen is the field's delegate (held weakly), so the field's return key reaches
    // textFieldShouldReturn.
    searchTextField_->setDelegate(
        std::weak_ptr<ui::TextFieldDelegate>(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this())));
  }
  return searchTextField_;
}

std::shared_ptr<ui::Button> DWSearchViewController::searchCancelButton() {
  if (!searchCancelButton_) {
    searchCancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // 45 points in from the right edge, for a 40-point button plus a 5-point margin; a 320-wide
    // view gives x = 275.
    searchCancelButton_->setFrame({view()->frame().maxX() - 45, 5, 40, 40});
    searchCancelButton_->setImage(DWGetImageFromBundle("DWCancel.png"), ui::ControlState::Normal);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Weak capture, so the button does not keep the screen alive. A tap empties the field and the
    // results but leaves the overlay up.
    searchCancelButton_->addTarget(this, [weak](ui::Control&) {
      if (auto self = std::static_pointer_cast<DWSearchViewController>(weak.lock())) self->clearSearch();
    }, ui::ControlEvents::TouchUpInside);
  }
  return searchCancelButton_;
}

std::shared_ptr<ui::TableView> DWSearchViewController::searchTableView() {
  if (!searchTableView_) {
    auto v = view();
    // Reading the bar first ensures it exists, so its bottom and height are known. The table
    // starts under the bar and fills the rest of the view: a 568-tall view gives a table 518 tall.
    const double barBottom = searchFieldContainerView()->frame().maxY();
    searchTableView_ = ui::make<ui::TableView>(
        gfx::Rect(0, barBottom, v->frame().width(), v->frame().height() - searchFieldContainerView_->frame().height()));
    auto self = std::dynamic_pointer_cast<DWSearchViewController>(shared_from_this());
    searchTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    searchTableView_->setDelegate(
        std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(self)));
    searchTableView_->setAlpha(0);
    searchTableView_->setBackgroundColor(DWBackgroundColor());
    // The 300-point bottom inset lets the list scroll that far past its last row.
    searchTableView_->setContentInset(gfx::EdgeInsets{0, 0, kExtraScroll, 0});
    searchTableView_->setSeparatorColor(DWConfigManager::sharedManager()->shiftFourShadesWithColor(DWBackgroundColor()));
    searchTableView_->setSeparatorInset(gfx::EdgeInsets{});
    searchTableView_->setRowHeight(kRowHeight);
    // Hidden below the screen until the overlay shows.
    searchTableView_->setCenter({searchTableView_->center().x, v->center().y + v->frame().height() / 2});
  }
  // Added back whenever it has been detached, like the bar.
  if (!searchTableView_->superview()) view()->addSubview(searchTableView_);
  return searchTableView_;
}

void DWSearchViewController::setupSearchElements() {
  // Only the results are emptied; views that already exist are kept as they are.
  searchVideos_.clear();
  searchFieldContainerView();
  searchTableView();
}

// ---------------------------------------------------------------------------------------------
// Screen

void DWSearchViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  // Keeps the table's insets as set here (the 300-point bottom inset) rather than having them
  // adjusted for the screen.
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->setBackgroundColor(DWBackgroundColor());
  setupSearchElements();
}

void DWSearchViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  // On every layout the bar moves to the top-left corner and keeps its size.
  if (searchBar_) {
    auto f = searchBar_->frame();
    searchBar_->setFrame({0, 0, f.size.width, f.size.height});
  }
}

void DWSearchViewController::viewDidAppear(bool animated) {
  DWViewController::viewDidAppear(animated);
  firstTime_ = false;
  // Opens at every appearance. showSearchView does not clear the query or the results, so coming
  // back from the player shows them again.
  showSearchView();
}

// ---------------------------------------------------------------------------------------------
// The overlay

bool DWSearchViewController::isSearchVisible() const { return searchTableView_ && searchTableView_->alpha() != 0; }

void DWSearchViewController::tappedSearchButton(const void*) {
  if (isSearchVisible())
    hideSearchView();
  else
    showSearchView();
}

void DWSearchViewController::showSearchView() {
  auto v = view();
  auto table = searchTableView();
  auto bar = searchFieldContainerView();
  // Brought to the front so the overlay covers the screen's other subviews, with the bar last so
  // it sits above the table.
  v->bringSubviewToFront(table);
  v->bringSubviewToFront(bar);
  // Focus comes first, so the keyboard rises while the overlay slides in.
  searchTextField()->becomeFirstResponder();
  ui::View::animate(
      kOverlayAnimationDuration,
      [bar, table, v] {
        bar->setAlpha(1);
        table->setAlpha(1);
        table->setCenter(v->center());
      },
      [table](bool) {
        // Closed again meanwhile: it stays out of reach.
        if (table->alpha() != 0) table->setUserInteractionEnabled(true);
      });
}

void DWSearchViewController::hideSearchView() {
  auto v = view();
  auto table = searchTableView();
  auto bar = searchFieldContainerView();
  searchTextField()->resignFirstResponder();
  // Touches are cut off at once, so rows cannot be tapped while the overlay slides out.
  table->setUserInteractionEnabled(false);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  ui::View::animate(
      kOverlayAnimationDuration,
      [bar, table, v] {
        bar->setAlpha(0);
        table->setAlpha(0);
        // Back to the off-centre position the table was given when it was made.
        table->setCenter({table->center().x, v->center().y + v->frame().height() / 2});
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<DWSearchViewController>(weak.lock());
        // Opened again meanwhile: its query and results stay.
        if (!self || self->isSearchVisible()) return;
        auto page = self->view();
        // Sent behind the screen's other subviews before being emptied. clearSearch also reloads
        // the table, so the next opening starts blank.
        page->sendSubviewToBack(self->searchTableView_);
        page->sendSubviewToBack(self->searchFieldContainerView_);
        self->clearSearch();
      });
}

void DWSearchViewController::clearSearch() {
  // Clears the field, the results and the table only; it does not change whether the overlay is
  // shown.
  searchTextField()->setText("");
  searchVideos_.clear();
  searchTableView()->reloadData();
}

// ---------------------------------------------------------------------------------------------
// Searching

void DWSearchViewController::loadSearchVideos() {
  // The newest search wins: the one before is cancelled and its reply dropped.
  loading_ = true;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Returns the screen if it still exists; both handlers use it, so neither keeps the screen
  // alive.
  auto screen = [weak] { return std::static_pointer_cast<DWSearchViewController>(weak.lock()); };
  search_.start(
      searchTextField()->text(),
      [screen](const std::vector<std::shared_ptr<DWVideo>>& videos) {
        auto self = screen();
        if (!self) return;
        // On a reply: the results are replaced, the loading state ends, the table reloads, and the
        // keyboard goes down so the rows are in view.
        self->searchVideos_ = videos;
        self->loading_ = false;
        self->showLoading(false);
        self->searchTableView()->reloadData();
        self->searchTextField()->resignFirstResponder();
      },
      [screen](const fnd::Error& error) {
        auto self = screen();
        if (!self) return;
        // On failure the earlier results stay in place; the keyboard goes down, then an alert and
        // the screen's error view are shown.
        self->searchTextField()->resignFirstResponder();
        DWVideoSearch::showFailureAlert(error);
        self->showError(error);
        self->showLoading(false);
        self->loading_ = false;
      });
}

bool DWSearchViewController::textFieldShouldReturn(ui::TextField& field) {
  // Only the screen's own field searches; any other field reporting here just ends editing. False
  // is returned in both cases.
  if (searchTextField_ && &field == searchTextField_.get())
    loadSearchVideos();
  else
    field.resignFirstResponder();
  return false;
}

void DWSearchViewController::openVideo(const std::shared_ptr<DWVideo>& video) {
  // A null video is ignored. Without a navigation controller the player is made but not shown.
  if (!video) return;
  auto player = DWVideoViewController::initWithVideo(video);
  if (auto nav = navigationController()) nav->pushViewController(player, true);
}

// ---------------------------------------------------------------------------------------------
// The result table

long DWSearchViewController::tableViewNumberOfRowsInSection(ui::TableView&, long) {
  // A single section is assumed; the section argument is not read.
  return static_cast<long>(searchVideos_.size());
}

std::shared_ptr<ui::TableViewCell> DWSearchViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          ui::IndexPath ip) {
  // A reused cell when the queue has one, otherwise a new one with the same identifier.
  auto cell = std::dynamic_pointer_cast<DWMoreVideosCell>(table.dequeueReusableCellWithIdentifier(kDWMoreVideosCellIdentifier));
  if (!cell) cell = DWMoreVideosCell::initWithStyle(ui::TableViewCellStyle::Default, kDWMoreVideosCellIdentifier);
  const auto row = static_cast<std::size_t>(ip.row);
  // A row outside the results leaves the cell as it came.
  if (row < searchVideos_.size()) cell->configureVideo(searchVideos_[row]);
  return cell;
}

void DWSearchViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  const auto row = static_cast<std::size_t>(ip.row);
  // Index paths outside the current results are ignored.
  if (ip.row >= 0 && row < searchVideos_.size()) openVideo(searchVideos_[row]);
}
