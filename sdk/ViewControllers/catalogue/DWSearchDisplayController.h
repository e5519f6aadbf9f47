#pragma once
// Search as you type over all of the application's videos, for a screen with
// a search bar. After a pause of 0.4 s in typing (or at every change, without
// pausesBeforeSearching) the backend's search runs for the bar's text; the
// results show as a grid of video tiles laid over the results table, which
// itself is never reloaded. A newer search cancels the one before, whose
// reply is then dropped; a failed search keeps the results shown. A tapped
// tile opens the player on the navigation controller of the screen that owns
// the bar, unless the delegate refuses the push.
#include <memory>
#include <string>
#include <vector>

#include "fnd/RunLoop.h"
#include "net/HTTPRequestOperation.h"
#include "sdk/Managers/DWVideoSearch.h"
#include "sdk/DataObjects/DWVideo.h"
#include "ui/CollectionView.h"
#include "ui/SearchDisplayController.h"

class DWSearchDisplayController;
class DWVideoViewController;

// Every method is optional.
class DWSearchDisplayDelegate {
public:
  virtual ~DWSearchDisplayDelegate() = default;
  virtual void searchDisplayControllerWillBeginSearch(DWSearchDisplayController&) {}
  virtual void searchDisplayControllerDidBeginSearch(DWSearchDisplayController&) {}
  virtual void searchDisplayControllerWillEndSearch(DWSearchDisplayController&) {}
  virtual void searchDisplayControllerDidEndSearch(DWSearchDisplayController&) {}
  // False keeps the player from being pushed.
  virtual bool searchDisplayControllerWillPushViewController(DWSearchDisplayController&,
                                                             const std::shared_ptr<DWVideoViewController>&) {
    return true;
  }
  virtual void searchDisplayControllerDidPushViewController(DWSearchDisplayController&,
                                                            const std::shared_ptr<DWVideoViewController>&) {}
};

class DWSearchDisplayController : public ui::SearchDisplayController,
                                  public ui::SearchDisplayDelegate,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegate {
public:
  static constexpr double kDefaultPauseInterval = 0.4;

  static std::shared_ptr<DWSearchDisplayController> initWithSearchBar(std::shared_ptr<ui::SearchBar> bar,
                                                                      std::shared_ptr<ui::ViewController> contents);
  DWSearchDisplayController(std::shared_ptr<ui::SearchBar> bar, std::shared_ptr<ui::ViewController> contents);
  ~DWSearchDisplayController() override;

  // True: a search starts only after a pause in typing; false: at every
  // change of the text.
  bool pausesBeforeSearching() const { return pausesBeforeSearching_; }
  void setPausesBeforeSearching(bool value) { pausesBeforeSearching_ = value; }
  double pausesTimerInterval() const { return pausesTimerInterval_; }
  void setPausesTimerInterval(double seconds) { pausesTimerInterval_ = seconds; }
  // The pending pause, and the search request under way (each when any).
  const std::shared_ptr<fnd::Timer>& pauseTimer() const { return pauseTimer_; }
  net::OperationPtr searchOperation() const { return search_.operation(); }
  const std::vector<std::shared_ptr<DWVideo>>& videos() const { return videos_; }
  // The result grid, made on first use; every read fits it to the results
  // table again and puts it inside it.
  std::shared_ptr<ui::CollectionView> collectionView();
  std::shared_ptr<DWSearchDisplayDelegate> searchDisplayDelegate() const { return searchDisplayDelegate_.lock(); }
  void setSearchDisplayDelegate(std::weak_ptr<DWSearchDisplayDelegate> d) { searchDisplayDelegate_ = std::move(d); }

  void restartPauseTimer();
  void searchAfterPause();
  void search(const std::string& text);

  // Its own search-display delegate.
  bool searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController&,
                                                              const std::string& text) override;
  void searchDisplayControllerWillBeginSearch(ui::SearchDisplayController&) override;
  void searchDisplayControllerDidBeginSearch(ui::SearchDisplayController&) override;
  void searchDisplayControllerWillEndSearch(ui::SearchDisplayController&) override;
  void searchDisplayControllerDidEndSearch(ui::SearchDisplayController&) override;

  long collectionViewNumberOfItemsInSection(ui::CollectionView&, long section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView&,
                                                                              ui::IndexPath ip) override;
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath ip) override;

private:
  bool pausesBeforeSearching_ = true;
  double pausesTimerInterval_ = kDefaultPauseInterval;
  std::shared_ptr<fnd::Timer> pauseTimer_;
  DWVideoSearch search_;
  std::vector<std::shared_ptr<DWVideo>> videos_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::weak_ptr<DWSearchDisplayDelegate> searchDisplayDelegate_;
};
