/*
 * Shows the logged-in owner's projects in one table and a search over them in a second table that
 * slides up over it, then launches a chosen project after a confirmation. Both tables share this
 * controller as data source and delegate, told apart by comparing the table with searchTableView_,
 * and each reads its own DWPagedList. Each request takes a ticket from its list; the reply comes
 * back through a weak pointer and is handed to the list with that ticket, and the indicators end
 * only when the list says the ticket still counts. The view must be loaded before any load runs,
 * and every alert confirmation comes back through alertViewClickedButtonAtIndex, where the logout
 * tag tells the two apart.
 */
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"

#include <exception>

#include "fnd/Bundle.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "fnd/UserDefaults.h"
#include "net/ImageLoading.h"
#include "net/QueryString.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Common/DWSDKNotifications.h"
#include "sdk/Routing/DWPreviewHost.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "ui/NavigationController.h"

namespace {

// Sort key sent with every search request.
constexpr const char* kSortByName = "name";
// Tint of the navigation bar, applied on each appearance.
const gfx::Color kBarColor = gfx::Color::rgba8(59, 89, 152);

// The "projects" list of a reply as items; empty for anything else.
DWSimulatorProjectsListViewController::Projects::Items projectsOf(const nlohmann::json& reply) {
  // Entries that are not objects are skipped, so a reply of three entries of which one is a number
  // gives two projects; an empty result is what the arrival handlers treat as a failed page.
  DWSimulatorProjectsListViewController::Projects::Items items;
  const auto* list = fnd::jsonValue(reply, "projects");
  if (!list || !list->is_array()) return items;
  for (const auto& project : *list)
    if (project.is_object()) items.push_back(std::make_shared<DWSimulatorProject>(project));
  return items;
}

// A reply without "total" hands totalFrom no value at all rather than a JSON null.
std::optional<long long> totalOf(const nlohmann::json& reply) {
  const auto* total = fnd::jsonValue(reply, "total");
  return DWPageRequests::totalFrom(total ? std::optional<nlohmann::json>(*total) : std::nullopt);
}

// An empty text stands for no token; haveAccessToken treats it as missing.
std::string ownerAccessToken() { return DWConfigManager::sharedManager()->simulatorAccessToken().value_or(""); }

}  // namespace

// Needs the controller to be held by a shared_ptr already; the callbacks below keep only weak
// pointers from it, so a reply that arrives after the controller is gone does nothing.
std::shared_ptr<DWSimulatorProjectsListViewController> DWSimulatorProjectsListViewController::self() {
  return std::static_pointer_cast<DWSimulatorProjectsListViewController>(shared_from_this());
}

// --- set-up ------------------------------------------------------------------------------

void DWSimulatorProjectsListViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  setTitle("Apps");
  auto v = view();
  auto me = self();

  // The main list fills the view and resizes with it.
  tableView_ = ui::make<ui::TableView>(v->bounds(), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(gfx::Color::clearColor());
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setSeparatorColor(gfx::Color::grayColor());
  tableView_->setSeparatorInset(gfx::EdgeInsets());
  tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  v->addSubview(tableView_);
  tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(me)));

  // Without the "dw_logo" image a light gray square of the placeholder side stands in, so
  // placeHolderImage_ is never built from nothing.
  auto logo = gfx::Image::named("dw_logo");
  if (!logo) logo = gfx::Image::make(static_cast<int>(kPlaceholderSide), static_cast<int>(kPlaceholderSide),
                                     gfx::Color::lightGrayColor());
  // At scale 1 the placeholder measures 57 by 57 points; the thumbnail scaling below compares
  // against this size.
  placeHolderImage_ = imageWithImage(logo, gfx::Size(kPlaceholderSide, kPlaceholderSide));

  std::weak_ptr<DWSimulatorProjectsListViewController> weak = me;
  auto refresh = refreshControl();
  // Pulling the list calls reloadContent, which starts again from page 1.
  refresh->addTarget(this, [weak](ui::Control&) {
    if (auto s = weak.lock()) s->reloadContent();
  }, ui::ControlEvents::ValueChanged);
  tableView_->addSubview(refresh);

  navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
      DWGetImageFromBundle("DWSearchSmall.png"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto s = weak.lock()) s->tappedSearchButton();
      }));

  // Built after the main table so the search views sit above it in subview order.
  setupSearchElements();
}

void DWSimulatorProjectsListViewController::setupSearchElements() {
  auto v = view();
  auto me = self();
  std::weak_ptr<DWSimulatorProjectsListViewController> weak = me;

  // The search table starts invisible and takes no part until showSearchView fades it in.
  searchTableView_ = ui::make<ui::TableView>(v->bounds(), ui::TableViewStyle::Plain);
  searchTableView_->setAlpha(0);
  searchTableView_->setBackgroundColor(DWBackgroundColor());
  // 300 points of extra scroll room below the last search row.
  searchTableView_->setContentInset(gfx::EdgeInsets(0, 0, 300, 0));
  searchTableView_->setSeparatorColor(DWConfigManager::sharedManager()->shiftFourShadesWithColor(DWBackgroundColor()));
  searchTableView_->setSeparatorInset(gfx::EdgeInsets());
  searchTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  searchTableView_->setDelegate(
      std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(me)));
  gfx::Rect frame = searchTableView_->frame();
  // With bounds 600 high the table is 600 high and starts at y 300; showSearchView slides it up
  // from here and hideSearchView puts it back here.
  frame.origin.y = v->bounds().height() - frame.height() / 2;  // its centre on the view's bottom edge
  searchTableView_->setFrame(frame);
  v->addSubview(searchTableView_);

  searchFieldContainerView_ = ui::make<ui::View>();
  searchFieldContainerView_->setBackgroundColor(gfx::Color::blackColor());
  searchFieldContainerView_->setAlpha(0);

  searchTextField_ = ui::make<ui::TextField>();
  searchTextField_->setFont(ui::Font::systemFontOfSize(DWIsPad() ? 24 : 18));
  searchTextField_->setTextAlignment(ui::TextAlignment::Center);
  searchTextField_->setTextColor(gfx::Color::darkGrayColor());
  searchTextField_->setBackgroundColor(gfx::Color::whiteColor());
  searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
  searchTextField_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  // This controller also answers the return key of the owner login's fields, so
  // textFieldShouldReturn checks which field it got.
  searchTextField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  searchFieldContainerView_->addSubview(searchTextField_);

  searchCancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  searchCancelButton_->setImage(DWGetImageFromBundle("DWCancel.png"));
  searchCancelButton_->setAlpha(0.35);
  // Cancel only hides the search; hideSearchView also clears the query and the results.
  searchCancelButton_->addTarget(this, [weak](ui::Control&) {
    if (auto s = weak.lock()) s->hideSearchView();
  }, ui::ControlEvents::TouchUpInside);
  searchFieldContainerView_->addSubview(searchCancelButton_);
  v->addSubview(searchFieldContainerView_);
}

void DWSimulatorProjectsListViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) {
    auto bar = nav->navigationBar();
    bar->setBarTintColor(kBarColor);
    bar->setTintColor(gfx::Color::whiteColor());
    ui::TextAttributes title;
    title.foregroundColor = gfx::Color::whiteColor();
    bar->setTitleTextAttributes(title);
  }
  // Made on the first appearance only; later appearances keep the same button and target.
  if (!barButton_) {
    std::weak_ptr<DWSimulatorProjectsListViewController> weak = self();
    auto image = DWGetImageFromBundle("logout.png");
    barButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    barButton_->setImage(image);
    barButton_->setFrame(gfx::Rect(0, 0, image->size().width, image->size().height));
    barButton_->addTarget(this, [weak](ui::Control&) {
      if (auto s = weak.lock()) s->logoutFromSimulator();
    }, ui::ControlEvents::TouchUpInside);
    navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(barButton_));
  }
  // Takes down the preview host's splash once the list is on screen.
  if (auto host = DWCurrentPreviewHost()) host->removeSplash();
  view()->setBackgroundColor(gfx::Color::whiteColor());
  // The refresh control is drawn in black so it shows against the white background set just
  // before.
  setRefreshColor();
}

void DWSimulatorProjectsListViewController::setRefreshColor() {
  auto refresh = refreshControl();
  refresh->setTintColor(gfx::Color::blackColor());
  ui::TextAttributes black;
  black.foregroundColor = gfx::Color::blackColor();
  refresh->setAttributedTitle(ui::AttributedString("Pull to Refresh", black));
}

void DWSimulatorProjectsListViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  const double W = view()->bounds().width();
  // On a phone with W 320: the field at 5,15 sized 310 by 40, the bar at 0,55 sized 320 by 60, the
  // cancel button at 275,15 and the search table 115 shorter than the list.
  const double h = DWIsPad() ? 60 : 40;
  searchTextField_->setFrame(gfx::Rect(5, 15, W - 10, h));
  searchFieldContainerView_->setFrame(gfx::Rect(0, 55, W, h + 20));
  searchCancelButton_->setFrame(gfx::Rect(view()->bounds().maxX() - 45, 15, 40, 40));
  const gfx::Rect search = searchTableView_->frame();
  // The search table keeps its origin, so the hidden or shown position set by the animations
  // survives a layout pass.
  searchTableView_->setFrame(gfx::Rect(search.minX(), search.minY(), W,
                                       tableView_->frame().height() - searchFieldContainerView_->frame().maxY()));
}

// --- the list ----------------------------------------------------------------------------

bool DWSimulatorProjectsListViewController::haveAccessToken() {
  // Any non-empty token counts; whether the backend still accepts it shows only in the request's
  // answer.
  if (!ownerAccessToken().empty()) return true;
  // The owner signs in first; the login loads the first page.
  if (auto host = DWCurrentPreviewHost()) host->presentSimulatorLogin();
  return false;
}

void DWSimulatorProjectsListViewController::loadContent() {
  view();  // the tables exist before a reply can reach them
  if (!haveAccessToken()) return;
  auto client = DWBuilderClient::sharedClient();
  if (!client) return;
  // The ticket carries the page number to ask for and ties the reply to this load.
  const auto ticket = projects_.beginNextPage();
  if (!ticket) return;  // the running load answers first
  // The first page shows the full loading indicator, later pages the loading-more one.
  if (!projects_.empty()) showLoadingMore(true);
  else showLoading(true);
  std::weak_ptr<DWSimulatorProjectsListViewController> weak = self();
  // The token is read again when sending; it is the same one haveAccessToken just checked.
  client->getProjectsWithAccessToken(
      ownerAccessToken(), ticket->page, kPageSize,
      [weak, t = *ticket](const nlohmann::json& reply) {
        if (auto s = weak.lock()) s->projectsArrived(t, projectsOf(reply), totalOf(reply));
      },
      DWAlertingConnectionFailures(
          [weak, t = *ticket](const fnd::Error& error) {
            // A controller that is gone lets the failure go unrecorded.
            auto s = weak.lock();
            if (!s) return;
            // No message: the next pull tries again, and so does the end of
            // the list once the user drags it.
            if (s->projects_.fail(t, error)) s->stopLoading();
          },
          [weak, t = *ticket](const fnd::Error& error) {
            // Tells the wrapper whether this page already failed with this error; a controller
            // that is gone answers false.
            auto s = weak.lock();
            return s && s->projects_.failsAgain(t, error);
          }));
}

void DWSimulatorProjectsListViewController::projectsArrived(const DWPageTicket& ticket, Projects::Items page,
                                                            std::optional<long long> total) {
  // An empty page changes neither the list nor its counters.
  const bool current = page.empty() ? projects_.fail(ticket) : projects_.receive(ticket, std::move(page), total);
  // Both calls answer false for a ticket the list no longer waits on, such as one from before a
  // refresh released the list, and then the newer load's indicators are left alone.
  if (current) stopLoading();
}

void DWSimulatorProjectsListViewController::reloadContent() {
  if (loading()) return;  // the running load ends the refresh
  // Emptying the list makes the next page asked for page 1 again.
  projects_.release();
  loadContent();
  // When loadContent sent nothing (no token, no client or no ticket) the refresh spinner still
  // ends and the emptied table reloads.
  if (!loading()) stopLoading();
}

void DWSimulatorProjectsListViewController::stopLoading() {
  std::weak_ptr<DWSimulatorProjectsListViewController> weak = self();
  // The work goes through dispatchMain behind a weak pointer, so a controller closed in between is
  // skipped.
  fnd::dispatchMain([weak] {
    auto s = weak.lock();
    if (!s) return;
    // A reload that throws is only logged; the spinner and both indicators still end after it.
    try {
      s->tableView_->reloadData();
    } catch (const std::exception& e) {
      DWLog("the project list could not reload: %s", e.what());
    }
    s->refreshControl()->endRefreshing();
    s->showLoading(false);
    s->showLoadingMore(false);
  });
}

// --- tables ------------------------------------------------------------------------------

long DWSimulatorProjectsListViewController::tableViewNumberOfRowsInSection(ui::TableView& table, long) {
  // The section index is ignored: each table has one section of its list's items.
  return static_cast<long>(&table == searchTableView_.get() ? searchProjects_.count() : projects_.count());
}

std::shared_ptr<ui::TableViewCell> DWSimulatorProjectsListViewController::dequeueCell() {
  // Rows of both tables are taken from the main table's reuse queue or made new with the subtitle
  // style.
  if (auto cell = tableView_->dequeueReusableCellWithIdentifier(kCellIdentifier)) return cell;
  return ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
}

void DWSimulatorProjectsListViewController::showPlaceholder(ui::TableViewCell& cell) {
  auto imageView = cell.imageView();
  imageView->setImage(placeHolderImage_);
  imageView->layer().setCornerRadius(kPlaceholderCornerRadius);
  imageView->setClipsToBounds(true);
  // Undoes the shrink a larger thumbnail left on a reused cell, so the placeholder keeps its
  // 57-point size.
  imageView->setTransform(gfx::AffineTransform::identity());
  cell.setNeedsLayout();
}

std::shared_ptr<ui::TableViewCell> DWSimulatorProjectsListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath ip) {
  const bool search = &table == searchTableView_.get();
  // After a logout or refresh the table can still ask for rows it counted before; an empty main
  // list answers with blank cells.
  if (!search && projects_.empty()) return ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle);
  auto project = (search ? searchProjects_ : projects_).itemAt(static_cast<std::size_t>(ip.row));
  auto cell = dequeueCell();
  // itemAt yields nothing for a row the list no longer holds.
  if (!project) return cell;
  cell->textLabel()->setText(project->name());
  cell->detailTextLabel()->setText(project->projectDescription());
  auto imageView = cell->imageView();
  // Cancelling the cell's earlier request keeps a late thumbnail of another project from landing
  // in a reused cell.
  net::cancelImageRequestOperation(imageView);
  imageView->setImage(nullptr);
  imageView->setTransform(gfx::AffineTransform::identity());

  const std::string thumb = project->thumb();
  if (thumb.empty()) {
    showPlaceholder(*cell);
    return cell;
  }
  std::weak_ptr<ui::TableViewCell> weakCell = cell;
  std::weak_ptr<DWSimulatorProjectsListViewController> weak = self();
  // The placeholder shows while the thumbnail loads.
  net::setImageWithURLRequest(
      imageView, net::imageRequestWithURL(thumb), placeHolderImage_,
      [weakCell, weak](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                       std::shared_ptr<gfx::Image> image) {
        auto c = weakCell.lock();
        auto s = weak.lock();
        if (!c || !s || !image) return;
        auto view = c->imageView();
        view->setImage(image);
        const gfx::Size placeholder = s->placeHolderImage_->size();
        const gfx::Size size = image->size();
        // Only images wider than the placeholder shrink: a 114 by 114 thumbnail is scaled by 0.5
        // both ways to look 57 by 57; a narrower one keeps its size.
        if (size.width > placeholder.width)
          view->setTransform(
              gfx::AffineTransform::scale(placeholder.width / size.width, placeholder.height / size.height));
        c->setNeedsLayout();
      },
      [weakCell, weak](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, const fnd::Error&) {
        auto c = weakCell.lock();
        auto s = weak.lock();
        // A thumbnail that fails to load leaves the rounded placeholder.
        if (c && s) s->showPlaceholder(*c);
      });
  return cell;
}

void DWSimulatorProjectsListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) {
  tableView_->deselectRowAtIndexPath(ip, false);
  // Kept for the launch after the OK; launchSelectedProject reads this row from whichever list
  // shows at that time.
  selectedIndexPath_ = ip;
  const auto project = (&table == searchTableView_.get() ? searchProjects_ : projects_).itemAt(ip.row);
  // A row without a project still asks, with an empty name.
  const std::string name = project ? project->name() : "";
  // This alert has no tag, so its OK goes to launchSelectedProject.
  auto alert = std::make_shared<ui::AlertView>("Simulation", "Tap OK to simulate the " + name,
                                               std::static_pointer_cast<ui::AlertViewDelegate>(self()),
                                               std::string("Cancel"), std::vector<std::string>{"OK"});
  alert->show();
}

void DWSimulatorProjectsListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double W = view()->bounds().width();
  auto reachesEnd = [&](ui::TableView& table, const Projects& list) {
    DWListEndState state;
    state.visibleBounds = scrollView.bounds();
    state.contentHeight = table.contentSize().height;
    state.bandWidth = W;
    state.loading = loading();
    state.hasMore = list.hasMore();
    // A list shorter than one page (say 15 projects) never asks for more, and no table pages while
    // either list loads.
    return state.contentHeight > 0 && list.count() >= static_cast<std::size_t>(kPageSize) &&
           DWListEndActionFor(state) == DWListEndAction::LoadNextPage;
  };
  if (&scrollView == tableView_.get()) {
    if (reachesEnd(*tableView_, projects_)) loadContent();
    return;
  }
  // The search table pages only while it shows.
  if (&scrollView == searchTableView_.get() && isSearchVisible() && reachesEnd(*searchTableView_, searchProjects_))
    loadSearchProjects();
}

void DWSimulatorProjectsListViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Each table's drag clears only its own list's failed page.
  if (&scrollView == tableView_.get()) projects_.userDragged();
  if (&scrollView == searchTableView_.get()) searchProjects_.userDragged();
}

// --- search ------------------------------------------------------------------------------

bool DWSimulatorProjectsListViewController::isSearchVisible() const {
  return searchTableView_ && searchTableView_->alpha() > 0;
}

void DWSimulatorProjectsListViewController::tappedSearchButton() {
  // The magnifier button toggles the search on and off.
  if (isSearchVisible()) hideSearchView();
  else showSearchView();
}

void DWSimulatorProjectsListViewController::showSearchView() {
  auto v = view();
  // The bar is raised above the search table so it covers the table's top edge, and the keyboard
  // comes up before the slide.
  v->bringSubviewToFront(searchTableView_);
  v->bringSubviewToFront(searchFieldContainerView_);
  searchFieldContainerView_->bringSubviewToFront(searchTextField_);
  searchFieldContainerView_->bringSubviewToFront(searchCancelButton_);
  searchTextField_->becomeFirstResponder();
  auto bar = searchFieldContainerView_;
  auto search = searchTableView_;
  const gfx::Rect list = tableView_->frame();
  // With the bar ending at 115 and the list 600 high, the search table moves to y 115 with height
  // 485.
  const gfx::Rect target(list.minX(), bar->frame().maxY(), list.width(), list.height() - bar->frame().maxY());
  ui::View::animate(
      kSearchAnimationDuration,
      [bar, search, target] {
        bar->setAlpha(1);
        search->setAlpha(1);
        search->setFrame(target);
      },
      [search](bool) { search->setUserInteractionEnabled(true); });
}

void DWSimulatorProjectsListViewController::hideSearchView() {
  searchTextField_->resignFirstResponder();
  searchTableView_->setUserInteractionEnabled(false);
  auto v = view();
  auto bar = searchFieldContainerView_;
  auto search = searchTableView_;
  gfx::Rect target = search->frame();
  // Back to the start position of setupSearchElements, its centre on the view's bottom edge.
  target.origin.y = v->bounds().height() - target.height() / 2;
  std::weak_ptr<DWSimulatorProjectsListViewController> weak = self();
  ui::View::animate(
      kSearchAnimationDuration,
      [bar, search, target] {
        bar->setAlpha(0);
        search->setAlpha(0);
        search->setFrame(target);
      },
      [weak](bool) {
        auto s = weak.lock();
        if (!s) return;
        // Clearing happens after the slide, so the old results stay visible while the table fades.
        s->view()->sendSubviewToBack(s->searchFieldContainerView_);
        s->view()->sendSubviewToBack(s->searchTableView_);
        s->searchTextField_->setText("");
        s->searchProjects_.release();
        s->searchTableView_->reloadData();
      });
}

bool DWSimulatorProjectsListViewController::textFieldShouldReturn(ui::TextField& field) {
  if (&field != searchTextField_.get()) {
    // Every other field just closes its keyboard; no branch lets the field handle the return
    // itself.
    field.resignFirstResponder();
    return false;
  }
  if (field.text().empty()) {
    // An empty query sends nothing.
    ui::AlertView::make("Warning", "Search field can not be empty", std::string("Dismiss"))->show();
    return false;
  }
  // A new search starts at page 1; the results of another query go.
  searchProjects_.release();
  searchTableView_->reloadData();
  loadSearchProjects();
  return false;
}

void DWSimulatorProjectsListViewController::loadSearchProjects() {
  if (!haveAccessToken()) return;
  auto client = DWBuilderClient::sharedClient();
  // No search starts while a page of the main list loads; both lists share the loading indicators.
  if (!client || projects_.isLoading()) return;
  const auto ticket = searchProjects_.beginNextPage();
  if (!ticket) return;
  if (!searchProjects_.empty()) showLoadingMore(true);
  else showLoading(true);
  std::weak_ptr<DWSimulatorProjectsListViewController> weak = self();
  client->searchProjectsWithAccessToken(
      ownerAccessToken(), ticket->page, kPageSize, kSortByName, searchTextField_->text(),
      [weak, t = *ticket](const nlohmann::json& reply) {
        if (auto s = weak.lock()) s->searchArrived(t, projectsOf(reply), totalOf(reply));
      },
      DWAlertingConnectionFailures(
          [weak, t = *ticket](const fnd::Error& error) {
            if (auto s = weak.lock()) s->searchFailed(t, error);
          },
          [weak, t = *ticket](const fnd::Error& error) {
            auto s = weak.lock();
            return s && s->searchProjects_.failsAgain(t, error);
          }));
}

void DWSimulatorProjectsListViewController::searchArrived(const DWPageTicket& ticket, Projects::Items page,
                                                          std::optional<long long> total) {
  if (page.empty()) {
    // A ticket the list no longer waits on is dropped without touching the screen.
    if (!searchProjects_.fail(ticket)) return;
    // A new search that found nothing says so; an empty later page keeps
    // the results shown.
    if (ticket.page <= 1) {
      ui::AlertView::make("Search Results",
                          "Your search returned zero results. Please try again with a different search query.",
                          std::string("OK"))
          ->show();
    }
    searchEnded();
    return;
  }
  // A later page takes the place of the results shown.
  if (!searchProjects_.receive(ticket, {}, total)) return;
  // receive takes only the page count and total; setItems then replaces the rows, so page 2 of 20
  // shows those 20, not 40, and searchPages moves to 3.
  searchProjects_.setItems(std::move(page));
  searchEnded();
}

void DWSimulatorProjectsListViewController::searchFailed(const DWPageTicket& ticket, const fnd::Error& error) {
  // While the same page keeps failing the same way the user is told once.
  const bool told = searchProjects_.failsAgain(ticket, error);
  if (!searchProjects_.fail(ticket, error)) return;
  if (told) {
    searchEnded();
    return;
  }
  // A failed search found nothing out: the backend's refusal is told in its
  // own words, anything else as the connection that failed (after the
  // "Connection Error" alert the client's callback has already shown).
  const std::string refusal =
      error.localizedDescription.empty() ? std::string(kDWBuilderUnknownFailureMessage) : error.localizedDescription;
  ui::AlertView::make("Search Results", DWFailureMessage(error, refusal), std::string("OK"))->show();
  showError(error);
  searchEnded();
}

void DWSimulatorProjectsListViewController::searchEnded() {
  // An empty footer view ends the table after its last result.
  searchTableView_->setTableFooterView(ui::make<ui::View>());
  searchTableView_->reloadData();
  refreshControl()->endRefreshing();
  showLoading(false);
  showLoadingMore(false);
  // The keyboard closes whether the search found something, nothing or failed.
  searchTextField_->resignFirstResponder();
}

// --- logout and launch -------------------------------------------------------------------

void DWSimulatorProjectsListViewController::logoutFromSimulator() {
  auto alert = std::make_shared<ui::AlertView>("Simulation", "Are you sure want to Logout ?",
                                               std::static_pointer_cast<ui::AlertViewDelegate>(self()),
                                               std::string("Cancel"), std::vector<std::string>{"OK"});
  // The tag is what alertViewClickedButtonAtIndex uses to tell the logout apart from a launch.
  alert->setTag(kLogoutAlertTag);
  alert->show();
}

void DWSimulatorProjectsListViewController::logout() {
  // The tables keep their rows until the next load; they ask for blank ones.
  projects_.release();
  searchProjects_.release();
  // The preview host carries out the logout itself.
  if (auto host = DWCurrentPreviewHost()) host->logoutFromSimulator();
  auto alert = ui::AlertView::make("Logout successfully", "");
  alert->show();
  // The confirmation closes by itself after one second.
  showAlertAndDismiss(alert, static_cast<float>(kLogoutAlertSeconds));
}

void DWSimulatorProjectsListViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
  // Index 0 is Cancel for both alerts; only the OK acts.
  if (buttonIndex == 0) return;
  if (alert.tag() == kLogoutAlertTag) logout();
  else launchSelectedProject();
}

std::optional<std::string> DWSimulatorProjectsListViewController::decryptedAppKey(const Project& project) {
  const auto& cipher = project.appKey();
  const auto previewKey = fnd::Bundle::main()->infoString("DWPreviewKey");
  // Nothing comes out when the project has no "appkey" or the Info dictionary has no
  // "DWPreviewKey".
  if (!cipher || cipher->empty() || !previewKey || previewKey->empty()) return std::nullopt;
  // A key of 16 characters or fewer is used as it stands.
  std::string key = *previewKey;
  if (key.size() > 16) key.resize(16);  // the preview key is ASCII (a UUID)
  auto plain = DWConfigManager::AES128DecryptWithKey(*cipher, key, /*checkPadding=*/true);
  // Text that removeJunkFromString would change counts as a failed decipher, as does an empty
  // result.
  if (!plain || plain->empty() || DWConfigManager::removeJunkFromString(*plain) != *plain) return std::nullopt;
  return plain;
}

void DWSimulatorProjectsListViewController::launchSelectedProject() {
  if (!selectedIndexPath_) return;
  const auto project = (isSearchVisible() ? searchProjects_ : projects_).itemAt(selectedIndexPath_->row);
  if (!project) return;
  const auto appKey = decryptedAppKey(*project);
  const auto& id = project->buildID();
  // The project runs only with both a deciphered key and a build id; otherwise the stored values
  // stay as they were.
  if (!appKey || !id) {
    DWLog("the chosen project's key does not decipher; it is not run");
    ui::AlertView::make("Simulation", kKeyUnreadableMessage, std::string("OK"))->show();
    return;
  }
  launchProject(*appKey, *id);
}

void DWSimulatorProjectsListViewController::launchProject(const std::string& appKey, const std::string& buildID) {
  // Application data is cleared before the new identity is written, so what is cleared belongs to
  // the application that ran before.
  if (auto host = DWCurrentPreviewHost()) host->clearAppData();
  auto bundle = fnd::Bundle::main();
  bundle->setInfoValue("DWAppBundleId", buildID);
  bundle->setInfoValue("DWAppBundleKey", appKey);
  auto defaults = fnd::UserDefaults::standard();
  defaults->setBool(kDWShowApplicationKey, true);
  // The flag is written to disk before the notification goes out, so observers reading it see it
  // set.
  defaults->synchronize();
  fnd::NotificationCenter::defaultCenter().post(kDWShowApplicationNotification);
}

// --- images ------------------------------------------------------------------------------

std::shared_ptr<gfx::Image> DWSimulatorProjectsListViewController::imageWithImage(
    const std::shared_ptr<gfx::Image>& image, const gfx::Size& size) {
  // An empty image or a scaling that fails gives nothing.
  if (!image) return nullptr;
  auto scaled = image->scaledToPixelSize(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!scaled) return nullptr;
  // Drawn at scale 1, so a 57-point size gives an image 57 pixels wide and 57 points wide.
  return gfx::Image::imageWithImage(*scaled, 1, gfx::ImageOrientation::Up);
}
