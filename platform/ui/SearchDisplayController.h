#pragma once
// A search interface around a search bar of a screen (the contents
// controller): beginning to edit the bar makes it active (the bar shows its
// cancel button and a results table covers the screen under the bar); each
// change of the text asks the delegate whether the table reloads; the cancel
// button (or setActive(false)) ends it, empties the bar and takes the table
// away. The controller becomes the bar's delegate: make it with make().
#include <memory>
#include <string>

#include "ui/SearchBar.h"
#include "ui/TableView.h"

namespace ui {

class SearchDisplayController;
class ViewController;

// Every method is optional.
class SearchDisplayDelegate {
public:
  virtual ~SearchDisplayDelegate() = default;
  virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController&) {}
  virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController&) {}
  virtual void searchDisplayControllerWillEndSearch(SearchDisplayController&) {}
  virtual void searchDisplayControllerDidEndSearch(SearchDisplayController&) {}
  // Whether the results table reloads for the new text.
  virtual bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController&,
                                                                      const std::string& /*text*/) {
    return true;
  }
};

class SearchDisplayController : public SearchBarDelegate, public std::enable_shared_from_this<SearchDisplayController> {
  friend class SearchDisplayControllerTestPeer;
public:
  // Makes T (a SearchDisplayController) and makes it the bar's delegate.
  template <class T = SearchDisplayController, class... Args>
  static std::shared_ptr<T> make(std::shared_ptr<SearchBar> bar, std::shared_ptr<ViewController> contents,
                                 Args&&... args) {
    auto c = std::make_shared<T>(std::move(bar), std::move(contents), std::forward<Args>(args)...);
    c->attach();
    return c;
  }
  SearchDisplayController(std::shared_ptr<SearchBar> bar, std::shared_ptr<ViewController> contents);
  ~SearchDisplayController() override;

  const std::shared_ptr<SearchBar>& searchBar() const { return bar_; }
  std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }
  // The results table, made on first use.
  std::shared_ptr<TableView> searchResultsTableView();
  std::shared_ptr<SearchDisplayDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SearchDisplayDelegate> d) { delegate_ = std::move(d); }
  void setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> d);
  void setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> d);

  void setActive(bool active, bool animated = false);

  // The bar's delegate.
  void searchBarTextDidBeginEditing(SearchBar&) override;
  void searchBarTextDidChange(SearchBar&, const std::string& text) override;
  void searchBarSearchButtonClicked(SearchBar&) override;
  void searchBarCancelButtonClicked(SearchBar&) override;

private:
  void attach();
  std::shared_ptr<SearchBar> bar_;
  std::weak_ptr<ViewController> contents_;
  std::weak_ptr<SearchDisplayDelegate> delegate_;
  std::weak_ptr<TableViewDataSource> resultsDataSource_;
  std::weak_ptr<TableViewDelegate> resultsDelegate_;
  std::shared_ptr<TableView> table_;
  bool active_ = false;
};

}  // namespace ui
