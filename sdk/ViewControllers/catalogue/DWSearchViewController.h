#pragma once
// The "Search" screen: a search field with a cancel button at the top and,
// under it, a table of video rows that slides in as an overlay each time the
// screen appears. The keyboard's search key searches all of the
// application's videos on the backend; a tapped row opens the player. The
// cancel button empties the field and the results and leaves the overlay up;
// the search button (tappedSearchButton) closes and reopens it. Coming back
// from the player shows the results of the last search again.
//
// The newest search wins: a search started while another runs cancels it,
// and a reply for an earlier search is dropped.
#include <memory>
#include <vector>

#include "sdk/Managers/DWVideoSearch.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/catalogue/DWSearchDisplayController.h"
#include "ui/Button.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

inline constexpr const char* kDWMoreVideosCellIdentifier = "DWMoreVideosCell";

// Ends text entry anywhere inside a view tree.
struct FindAndResignFirstResponder {
  // The view itself, or else the first of its subviews (in order, depth
  // first) that is first responder, resigns; false when none was.
  static bool findAndResignFirstResponder(ui::View& view);
};

class DWSearchViewController : public DWViewController,
                               public DWSearchDisplayDelegate,
                               public ui::SearchBarDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate {
public:
  static constexpr double kRowHeight = 55;
  static constexpr double kBarHeight = 50;
  static constexpr double kExtraScroll = 300;
  static constexpr double kOverlayAnimationDuration = 0.3;

  DWSearchViewController();
  ~DWSearchViewController() override;

  // The results (made on first use) and the overlay's views.
  std::vector<std::shared_ptr<DWVideo>>& searchVideos() { return searchVideos_; }
  std::shared_ptr<ui::View> searchFieldContainerView();
  std::shared_ptr<ui::TextField> searchTextField();
  std::shared_ptr<ui::Button> searchCancelButton();
  std::shared_ptr<ui::TableView> searchTableView();
  // A search bar made elsewhere; kept at the view's top-left corner.
  const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
  void setSearchBar(std::shared_ptr<ui::SearchBar> bar) { searchBar_ = std::move(bar); }
  bool loading() const { return loading_; }
  // True until the screen has appeared once.
  bool firstTime() const { return firstTime_; }

  void setupSearchElements();
  // Opens the overlay when closed, closes it when open.
  void tappedSearchButton(const void* sender);
  bool isSearchVisible() const;
  void showSearchView();
  void hideSearchView();
  void clearSearch();
  void loadSearchVideos();
  void openVideo(const std::shared_ptr<DWVideo>& video);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;

  bool textFieldShouldReturn(ui::TextField& field) override;

  long tableViewNumberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override;

private:
  std::vector<std::shared_ptr<DWVideo>> searchVideos_;
  std::shared_ptr<ui::View> searchFieldContainerView_;
  std::shared_ptr<ui::TextField> searchTextField_;
  std::shared_ptr<ui::Button> searchCancelButton_;
  std::shared_ptr<ui::TableView> searchTableView_;
  std::shared_ptr<ui::SearchBar> searchBar_;
  bool loading_ = false;
  bool firstTime_ = true;
  DWVideoSearch search_;
};
