#pragma once
// The home of preview mode ("Apps"): the logged-in owner's projects, twenty
// to a page, with pull to refresh, paging at the end of the list, a search
// over the owner's projects whose later pages replace the results shown, a
// logout button and, after a tap and a confirmation, the launch of a
// project: the application's data is cleared, the project's build id and
// deciphered app key take the place of the Info dictionary's own (in memory
// only) and the launch runs again as that project's channel application.
#include <memory>
#include <optional>
#include <string>

#include "fnd/Error.h"
#include "gfx/Image.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/DataObjects/DWSimulatorProject.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

class DWSimulatorProjectsListViewController : public DWViewController,
                                              public ui::TableViewDataSource,
                                              public ui::TableViewDelegate,
                                              public ui::TextFieldDelegate,
                                              public ui::AlertViewDelegate {
public:
  using Project = DWSimulatorProject;
  using Projects = DWPagedList<Project>;

  static constexpr long kPageSize = 20;
  static constexpr double kRowHeight = 90;
  static constexpr double kPlaceholderSide = 57;
  static constexpr double kPlaceholderCornerRadius = 8;
  static constexpr long kLogoutAlertTag = 101;
  static constexpr double kSearchAnimationDuration = 0.3;
  static constexpr double kLogoutAlertSeconds = 1.0;
  static constexpr const char* kCellIdentifier = "ProjectsCell";
  static constexpr const char* kKeyUnreadableMessage =
      "This project's key could not be read, so it cannot be run. Please try again later.";

  DWSimulatorProjectsListViewController() = default;

  // --- state ---
  const Projects& projects() const { return projects_; }
  // Pages of `projects` loaded so far, and the total the last page named.
  long pageNumber() const { return projects_.pagesLoaded(); }
  long long totalCount() const { return projects_.total().value_or(0); }
  // A page or a search request runs.
  bool loading() const { return projects_.isLoading() || searchProjects_.isLoading(); }
  // The results of the current search, the next search page to ask for, and
  // the total the last search named.
  const Projects& searchProjects() const { return searchProjects_; }
  long searchPages() const { return searchProjects_.pagesLoaded() + 1; }
  long long totalSearchCount() const { return searchProjects_.total().value_or(0); }
  // The row tapped last, for the launch.
  const std::optional<ui::IndexPath>& selectedIndexPath() const { return selectedIndexPath_; }
  const std::shared_ptr<gfx::Image>& placeHolderImage() const { return placeHolderImage_; }

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& searchFieldContainerView() const { return searchFieldContainerView_; }
  const std::shared_ptr<ui::TextField>& searchTextField() const { return searchTextField_; }
  const std::shared_ptr<ui::Button>& searchCancelButton() const { return searchCancelButton_; }
  const std::shared_ptr<ui::TableView>& searchTableView() const { return searchTableView_; }
  // The logout button of the navigation bar.
  const std::shared_ptr<ui::Button>& barButton() const { return barButton_; }
  // The search table is on screen.
  bool isSearchVisible() const;

  // --- lifecycle ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void setupSearchElements();
  // The pull-to-refresh control in black on the white list.
  void setRefreshColor();

  // --- the list ---
  // Loads the next page; without an access token the owner login shows.
  void loadContent();
  // Unless a request runs: from page 1 again, the list emptied first.
  void reloadContent();
  // Ends any load: the table reloads, indicators and the refresh end.
  void stopLoading();

  // --- tables ---
  long tableViewNumberOfRowsInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The user's drag: a page that failed is asked for again at the next end.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // --- search ---
  void tappedSearchButton();
  void showSearchView();
  void hideSearchView();
  // Asks for search page `searchPages`; its results replace those shown.
  void loadSearchProjects();
  bool textFieldShouldReturn(ui::TextField& field) override;

  // --- logout and launch ---
  // The logout button: asks first.
  void logoutFromSimulator();
  // The confirmed logout: the lists let go and the facade's preview logout.
  void logout();
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
  // Runs the project of `selectedIndexPath` (from the search results while
  // they show); a key that does not decipher leaves everything as it was.
  void launchSelectedProject();
  // Runs a project: clears the facade's application data, writes the
  // project's app key and build id into the in-memory Info dictionary, sets
  // "showApplication" and posts "ShowApplicationNotification".
  void launchProject(const std::string& appKey, const std::string& buildID);

  // The image drawn into a new image of that size at scale 1.
  static std::shared_ptr<gfx::Image> imageWithImage(const std::shared_ptr<gfx::Image>& image, const gfx::Size& size);
  // A project's "appkey" deciphered with the first 16 characters of the
  // preview key; none when it does not decipher into printable text.
  static std::optional<std::string> decryptedAppKey(const Project& project);

private:
  std::shared_ptr<DWSimulatorProjectsListViewController> self();
  bool haveAccessToken();
  void projectsArrived(const DWPageTicket& ticket, Projects::Items page, std::optional<long long> total);
  void searchArrived(const DWPageTicket& ticket, Projects::Items page, std::optional<long long> total);
  void searchFailed(const DWPageTicket& ticket, const fnd::Error& error);
  void searchEnded();
  void showPlaceholder(ui::TableViewCell& cell);
  std::shared_ptr<ui::TableViewCell> dequeueCell();

  Projects projects_;
  Projects searchProjects_;
  std::optional<ui::IndexPath> selectedIndexPath_;
  std::shared_ptr<gfx::Image> placeHolderImage_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> searchFieldContainerView_;
  std::shared_ptr<ui::TextField> searchTextField_;
  std::shared_ptr<ui::Button> searchCancelButton_;
  std::shared_ptr<ui::TableView> searchTableView_;
  std::shared_ptr<ui::Button> barButton_;
};
