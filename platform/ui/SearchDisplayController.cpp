/*
 * Implements the search display controller as the search bar's delegate. Editing the bar activates
 * the search. Text changes let the delegate veto a reload of the results table. The cancel button
 * deactivates it. setActive inserts and removes the lazily made results table in the contents
 * controller's view. The data source and delegate for that table are stored so a table made later
 * still receives them.
 */
#include "ui/SearchDisplayController.h"

#include <algorithm>

#include "ui/ViewController.h"

namespace ui {

// The contents controller is held weakly, so the search never keeps the screen alive.
SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> bar, std::shared_ptr<ViewController> contents)
    : bar_(std::move(bar)), contents_(contents) {}

// Takes the table out of the contents view so it does not outlive the controller there.
SearchDisplayController::~SearchDisplayController() {
  if (table_) table_->removeFromSuperview();
}

void SearchDisplayController::attach() {
  // shared_from_this cannot work inside the constructor, hence make() calls this. The bar holds
  // the controller weakly.
  if (bar_) bar_->setDelegate(std::weak_ptr<SearchBarDelegate>(shared_from_this()));
}

std::shared_ptr<TableView> SearchDisplayController::searchResultsTableView() {
  if (!table_) {
    table_ = std::make_shared<TableView>();
    table_->setDataSource(resultsDataSource_);
    table_->setDelegate(resultsDelegate_);
    table_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  }
  return table_;
}

void SearchDisplayController::setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> d) {
  resultsDataSource_ = d;
  if (table_) table_->setDataSource(std::move(d));
}

void SearchDisplayController::setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> d) {
  resultsDelegate_ = d;
  if (table_) table_->setDelegate(std::move(d));
}

// The animated flag is unused. Repeating the current state does nothing. The local shared pointer
// keeps the controller alive through delegate calls.
void SearchDisplayController::setActive(bool active, bool) {
  if (active == active_) return;
  auto self = shared_from_this();  // a delegate may let the controller go
  auto d = delegate();
  if (active) {
    if (d) d->searchDisplayControllerWillBeginSearch(*this);
    active_ = true;
    if (bar_) bar_->setShowsCancelButton(true);
    // The table covers the screen under the bar.
    if (auto contents = searchContentsController()) {
      auto v = contents->view();
      double top = 0;
      if (bar_ && bar_->superview() == v) top = bar_->frame().maxY();
      auto table = searchResultsTableView();
      // Example: a bar 44 high at the top of a 320x480 view gives a table at (0, 44, 320, 436). A
      // bar that is not a direct subview gives a top of 0.
      table->setFrame({0, top, v->bounds().width(), std::max(0.0, v->bounds().height() - top)});
      v->addSubview(table);
      table->reloadData();
    }
    if (d) d->searchDisplayControllerDidBeginSearch(*this);
  } else {
    if (d) d->searchDisplayControllerWillEndSearch(*this);
    active_ = false;
    if (bar_) {
      bar_->setShowsCancelButton(false);
      // setText does not notify the delegate, so emptying the bar triggers no reload.
      bar_->setText("");
      bar_->resignFirstResponder();
    }
    if (table_) table_->removeFromSuperview();
    if (d) d->searchDisplayControllerDidEndSearch(*this);
  }
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar&) { setActive(true); }

void SearchDisplayController::searchBarTextDidChange(SearchBar&, const std::string& text) {
  auto self = shared_from_this();
  auto d = delegate();
  const bool reload = d ? d->searchDisplayControllerShouldReloadTableForSearchString(*this, text) : true;
  // Before the search first activates, no table exists and nothing reloads.
  if (reload && table_) table_->reloadData();
}

// The search button only ends editing; the search stays active with its results.
void SearchDisplayController::searchBarSearchButtonClicked(SearchBar& bar) { bar.resignFirstResponder(); }

void SearchDisplayController::searchBarCancelButtonClicked(SearchBar&) { setActive(false); }

}  // namespace ui
