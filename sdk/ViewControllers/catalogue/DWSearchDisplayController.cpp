/*
 * Drives search-as-you-type for a search bar by acting as its own search-display delegate: each
 * text change either restarts a one-shot pause timer or searches at once, and the search reply
 * replaces videos_. videos_ is the single source for the grid's item count, its cells and tile
 * selection, so a reply and the grid reload that follows it always agree. Every callback that
 * outlives a call (timer, search reply, posted reload) holds only a weak reference, so a
 * controller that has gone away is skipped rather than kept alive.
 */
#include "sdk/ViewControllers/catalogue/DWSearchDisplayController.h"

#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

std::shared_ptr<DWSearchDisplayController> DWSearchDisplayController::initWithSearchBar(
    std::shared_ptr<ui::SearchBar> bar, std::shared_ptr<ui::ViewController> contents) {
  auto c = make<DWSearchDisplayController>(std::move(bar), std::move(contents));
  // Registered through a weak pointer, so the controller does not own itself; the text-change
  // callback below is what starts every search.
  c->setDelegate(std::weak_ptr<ui::SearchDisplayDelegate>(c));
  if (c->searchBar()) c->searchBar()->setPlaceholder("Search Videos");
  // Set to the same values the members start with: pause before searching, for 0.4 s.
  c->setPausesTimerInterval(kDefaultPauseInterval);
  c->setPausesBeforeSearching(true);
  return c;
}

DWSearchDisplayController::DWSearchDisplayController(std::shared_ptr<ui::SearchBar> bar,
                                                     std::shared_ptr<ui::ViewController> contents)
    : ui::SearchDisplayController(std::move(bar), std::move(contents)) {}

DWSearchDisplayController::~DWSearchDisplayController() {
  // A pending pause is stopped so its timer does not fire later.
  if (pauseTimer_) pauseTimer_->invalidate();
}

std::shared_ptr<ui::CollectionView> DWSearchDisplayController::collectionView() {
  auto table = searchResultsTableView();
  // Built once: a vertical flow layout of 152×120 tiles with 5-point insets and spacing, with this
  // controller as data source and, weakly, as delegate.
  if (!collectionView_) {
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    layout->setItemSize({152, 120});
    layout->setSectionInset(gfx::EdgeInsets{5, 5, 5, 5});
    layout->setMinimumInteritemSpacing(5);
    layout->setMinimumLineSpacing(5);
    collectionView_ = std::make_shared<ui::CollectionView>(table->bounds(), layout);
    collectionView_->registerClass<DWVideoCollectionViewCell>(kDWVideoCollectionViewCellIdentifier);
    // shared_from_this needs the controller to be owned by a shared_ptr already, as
    // initWithSearchBar arranges.
    auto self = std::static_pointer_cast<DWSearchDisplayController>(shared_from_this());
    collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    collectionView_->setDelegate(
        std::weak_ptr<ui::CollectionViewDelegate>(std::static_pointer_cast<ui::CollectionViewDelegate>(self)));
  }
  // Fitted and added again on every read, so the grid follows the results table's current bounds;
  // the posted reload in search reads it this way too.
  collectionView_->setFrame(table->bounds());
  table->addSubview(collectionView_);
  return collectionView_;
}

// ---------------------------------------------------------------------------------------------
// Searching

bool DWSearchDisplayController::searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController&,
                                                                                       const std::string& text) {
  // With pausing, each keystroke only restarts the timer. Typing "cat" with less than 0.4 s
  // between letters therefore gives one search, for "cat", once typing stops.
  if (pausesBeforeSearching_)
    restartPauseTimer();
  else
    search(text);
  // False: the base controller never reloads its results table, so results appear only in the
  // grid.
  return false;
}

void DWSearchDisplayController::restartPauseTimer() {
  // Only the pause after the last change may fire.
  if (pauseTimer_) pauseTimer_->invalidate();
  std::weak_ptr<ui::SearchDisplayController> weak = weak_from_this();
  pauseTimer_ = fnd::Timer::scheduled(pausesTimerInterval_, false, [weak](fnd::Timer&) {
    if (auto self = std::static_pointer_cast<DWSearchDisplayController>(weak.lock())) self->searchAfterPause();
  });
}

void DWSearchDisplayController::searchAfterPause() {
  // Cleared first, so pauseTimer() reports no pending pause once the search is under way.
  pauseTimer_.reset();
  // Uses the bar's text at the moment the timer fires, or an empty string when there is no bar.
  search(searchBar() ? searchBar()->text() : std::string());
}

void DWSearchDisplayController::search(const std::string& text) {
  // The search before is no longer wanted: cancelled, its reply dropped.
  std::weak_ptr<ui::SearchDisplayController> weak = weak_from_this();
  search_.start(
      text,
      [weak](const std::vector<std::shared_ptr<DWVideo>>& videos) {
        auto self = std::static_pointer_cast<DWSearchDisplayController>(weak.lock());
        if (!self) return;
        // Results are replaced as a whole, an empty reply included.
        self->videos_ = videos;
        // The grid reloads once this callback has returned.
        fnd::RunLoop::main().post([weak] {
          if (auto c = std::static_pointer_cast<DWSearchDisplayController>(weak.lock())) c->collectionView()->reloadData();
        });
      },
      // A failed search keeps the results shown.
      nullptr);
}

// ---------------------------------------------------------------------------------------------
// The notices, passed on

void DWSearchDisplayController::searchDisplayControllerWillBeginSearch(ui::SearchDisplayController&) {
  // Each of the base controller's notices is passed on to the DW delegate, if it still exists,
  // with this controller as the sender.
  if (auto d = searchDisplayDelegate()) d->searchDisplayControllerWillBeginSearch(*this);
}

void DWSearchDisplayController::searchDisplayControllerDidBeginSearch(ui::SearchDisplayController&) {
  if (auto d = searchDisplayDelegate()) d->searchDisplayControllerDidBeginSearch(*this);
}

void DWSearchDisplayController::searchDisplayControllerWillEndSearch(ui::SearchDisplayController&) {
  if (auto d = searchDisplayDelegate()) d->searchDisplayControllerWillEndSearch(*this);
}

void DWSearchDisplayController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController&) {
  if (auto d = searchDisplayDelegate()) d->searchDisplayControllerDidEndSearch(*this);
}

// ---------------------------------------------------------------------------------------------
// The grid

long DWSearchDisplayController::collectionViewNumberOfItemsInSection(ui::CollectionView&, long) {
  // A single section is assumed; the section argument is not read.
  return static_cast<long>(videos_.size());
}

std::shared_ptr<ui::CollectionViewCell> DWSearchDisplayController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& cv, ui::IndexPath ip) {
  auto cell = cv.dequeueReusableCellWithReuseIdentifier(kDWVideoCollectionViewCellIdentifier, ip);
  const auto row = static_cast<std::size_t>(ip.row);
  // A cell is filled only when it is a video cell and its row is within the results; otherwise it
  // is returned as it came from the queue.
  if (auto videoCell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(cell); videoCell && row < videos_.size())
    videoCell->setVideo(videos_[row]);
  return cell;
}

void DWSearchDisplayController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath ip) {
  const auto row = static_cast<std::size_t>(ip.row);
  // Ignores index paths outside the current results, for example one left over from before a reply
  // replaced them.
  if (ip.row < 0 || row >= videos_.size()) return;
  auto player = DWVideoViewController::initWithVideo(videos_[row]);
  auto d = searchDisplayDelegate();
  // A delegate may refuse the push; with no delegate the player is pushed.
  if (d && !d->searchDisplayControllerWillPushViewController(*this, player)) return;
  auto contents = searchContentsController();
  auto nav = contents ? contents->navigationController() : nullptr;
  // Without a navigation controller nothing is pushed and no did-push notice is sent.
  if (!nav) return;
  nav->pushViewController(player, true);
  if (d) d->searchDisplayControllerDidPushViewController(*this, player);
}
