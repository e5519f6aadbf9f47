// The in-player search: a field across the top of the screen with a cancel
// button over a grid of results from the backend's search of all videos.
// A picked result closes the overlay and the player switches to it; the side
// menu is locked while the overlay is open.
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Common/DWSDKNotifications.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace {

using dw::config;
using dw::post;

// Height of the search bar, and the fallback bar height that searchGridFrame uses when the bar
// does not exist yet.
constexpr double kSearchBarHeight = 50;
// Duration of the show and hide animations.
constexpr double kSearchAnimation = 0.3;

}  // namespace

// The search elements start invisible (alpha 0) and ignore touches, with the grid parked low;
// showSearchView brings them in. On a pad in landscape, the bar's starting width is read from the
// view's height. positionSearchView later stretches the field to the grid's width.
void DWVideoViewController::setupSearchElements() {
  auto v = view();
  searchVideos_.clear();
  const bool padSideways = DWIsPad() && ui::isLandscape(ui::Application::shared()->statusBarOrientation());
  const double width = padSideways ? v->bounds().height() : v->bounds().width();
  searchFieldContainerView_ = ui::make<ui::View>(gfx::Rect(0, 0, width, kSearchBarHeight));
  searchFieldContainerView_->setBackgroundColor(config()->videoColorForSpecifier("background"));
  searchFieldContainerView_->setAlpha(0);
  searchFieldContainerView_->setUserInteractionEnabled(true);
  v->addSubview(searchFieldContainerView_);

  searchTextField_ = ui::make<ui::TextField>(gfx::Rect(0, 0, width, kSearchBarHeight));
  searchTextField_->setBackgroundColor(gfx::Color::whiteColor());
  searchTextField_->setTextColor(gfx::Color::darkGrayColor());
  searchTextField_->setFont(ui::Font::systemFontOfSize(DWIsPad() ? 28 : 16));
  searchTextField_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
  searchTextField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
  searchFieldContainerView_->addSubview(searchTextField_);

  searchCancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  searchCancelButton_->setImage(DWGetImageFromBundle("DWCancel.png"), ui::ControlState::Normal);
  // The cancel button is 40x40, its left edge 45 points in from the field's right edge and 5 from
  // the top. For a 320-wide field, x is 275. positionSearchView repeats this after the field's
  // width changes.
  searchCancelButton_->setFrame(gfx::Rect(searchTextField_->frame().maxX() - 45, 5, 40, 40));
  searchCancelButton_->setAlpha(0.35);
  // The button holds the controller only weakly, so the target does not keep the screen alive.
  std::weak_ptr<DWVideoViewController> weak = self();
  searchCancelButton_->addTarget(this, [weak](ui::Control&) {
    if (auto s = weak.lock()) s->hideSearchView();
  }, ui::ControlEvents::TouchUpInside);
  searchFieldContainerView_->addSubview(searchCancelButton_);

  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
  layout->setSectionInset({0, 0, 0, 0});
  layout->setMinimumInteritemSpacing(0);
  layout->setMinimumLineSpacing(0);
  // The bar was created above, so searchGridFrame already places the grid under the bar's real
  // bottom edge.
  searchTableView_ = ui::make<ui::CollectionView>(searchGridFrame(), layout);
  searchTableView_->setContentInset({0, 0, DWIsPad() ? 430.0 : 300.0, 0});
  searchTableView_->setBackgroundColor(DWBackgroundColor());
  searchTableView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self()));
  searchTableView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self()));
  searchTableView_->registerClass<DWVideoCollectionViewCell>(kDWVideoCollectionViewCellIdentifier);
  searchTableView_->setAlpha(0);
  // Touches on the grid stay off until the show animation finishes.
  searchTableView_->setUserInteractionEnabled(false);
  moveSearchGridDown();
  v->addSubview(searchTableView_);
}

// The grid sits directly under the bar and spans the view's width. Its height is the view's frame
// bottom minus the bar height. For example, a bar with bottom 50 and height 50 in a view whose
// frame ends at 568 gives {0, 50, width, 518}.
gfx::Rect DWVideoViewController::searchGridFrame() {
  auto v = view();
  const double barBottom = searchFieldContainerView_ ? searchFieldContainerView_->frame().maxY() : kSearchBarHeight;
  const double barHeight = searchFieldContainerView_ ? searchFieldContainerView_->frame().height() : kSearchBarHeight;
  return {0, barBottom, v->bounds().width(), v->frame().maxY() - barHeight};
}

// At rest the grid waits below the screen.
void DWVideoViewController::moveSearchGridDown() {
  auto v = view();
  // When the view's origin is 0, this puts the grid's centre on the view's bottom edge. With a
  // view height of 568, the centre y is 284 + 284 = 568. The show animation starts from there.
  searchTableView_->setCenter(gfx::Point(searchTableView_->center().x, v->center().y + v->bounds().height() / 2));
}

// Columns are 4 on a pad in landscape, 3 on a pad in portrait, 3 on a phone in landscape and 2 on
// a phone in portrait. The height keeps a 175:320 ratio. For example, W 320 on a phone in portrait
// gives 160 by 87.5.
gfx::Size DWVideoViewController::searchResultSize(double W, bool pad, bool landscape) {
  const double width = W / (pad ? (landscape ? 4 : 3) : (landscape ? 3 : 2));
  return {width, width * 175 / 320};
}

bool DWVideoViewController::isSearchResultsShowing() const {
  // Any alpha above 0 counts as showing, so this holds during a fade as well.
  return searchTableView_ && searchTableView_->alpha() > 0;
}

void DWVideoViewController::tappedSearchButton(ui::Control*) {
  if (!searchTableView_) return;
  if (searchTableView_->alpha() == 0)
    showSearchView();
  else
    hideSearchView();
}

void DWVideoViewController::showSearchView() {
  if (!searchTableView_) return;
  auto v = view();
  // The flag is set before the animation, so the completion of a hide that is still running sees
  // the reopening and keeps the results.
  isSearchActive_ = true;
  v->bringSubviewToFront(searchTableView_);
  // The container is raised last, so the bar stays above the grid.
  v->bringSubviewToFront(searchFieldContainerView_);
  searchTextField_->becomeFirstResponder();
  post(kDWNotificationDisableMenu);
  std::weak_ptr<DWVideoViewController> weak = self();
  ui::View::animate(
      kSearchAnimation, [weak] {
        if (auto s = weak.lock()) s->positionSearchView();
      },
      [weak](bool) {
        auto s = weak.lock();
        // If a hide came in while the grid was sliding in, the focus and touches stay off.
        if (!s || !s->isSearchActive_) return;
        s->searchTextField_->becomeFirstResponder();
        s->searchTableView_->setUserInteractionEnabled(true);
      });
}

// Moves the grid to its final frame, fades both views in, widens the field to the grid's width and
// places the cancel button again against the new right edge.
void DWVideoViewController::positionSearchView() {
  if (!searchTableView_) return;
  searchTableView_->setFrame(searchGridFrame());
  searchFieldContainerView_->setAlpha(1);
  searchTableView_->setAlpha(1);
  auto field = searchTextField_->frame();
  field.size.width = searchTableView_->frame().width();
  searchTextField_->setFrame(field);
  searchCancelButton_->setFrame(gfx::Rect(searchTextField_->frame().maxX() - 45, 5, 40, 40));
  searchTextField_->becomeFirstResponder();
}

void DWVideoViewController::hideSearchView() {
  if (!searchTableView_) return;
  isSearchActive_ = false;
  // Cancelling the pending search keeps a late reply from refilling the list while it is hidden.
  search_.cancel();
  searchTextField_->resignFirstResponder();
  searchTableView_->setUserInteractionEnabled(false);
  post(kDWNotificationEnableMenu);
  // The bar is captured strongly, so the fade acts on this same container.
  auto bar = searchFieldContainerView_;
  std::weak_ptr<DWVideoViewController> weak = self();
  ui::View::animate(
      kSearchAnimation, [weak, bar] {
        auto s = weak.lock();
        if (!s) return;
        bar->setAlpha(0);
        s->searchTableView_->setAlpha(0);
        s->moveSearchGridDown();
      },
      [weak](bool) {
        auto s = weak.lock();
        // Opened again meanwhile: its results stay.
        if (!s || s->isSearchActive_) return;
        auto v = s->view();
        // After sending the views to the back, the text and results are cleared and the grid is
        // reloaded, so the next opening starts empty.
        v->sendSubviewToBack(s->searchTableView_);
        v->sendSubviewToBack(s->searchFieldContainerView_);
        s->searchTextField_->setText("");
        s->searchVideos_.clear();
        s->searchTableView_->reloadData();
      });
}

// The text as typed, an empty one too; the newest search wins.
void DWVideoViewController::loadSearchVideos() {
  // Nothing happens before setupSearchElements has made the field.
  if (!searchTextField_) return;
  showLoading(true);
  std::weak_ptr<DWVideoViewController> weak = self();
  search_.start(
      searchTextField_->text(),
      [weak](const std::vector<std::shared_ptr<DWVideo>>& videos) {
        auto s = weak.lock();
        if (!s) return;
        // A reply replaces the whole result list, and the grid is then reloaded to match it.
        s->searchVideos_ = videos;
        s->showLoading(false);
        s->searchTableView_->reloadData();
      },
      [weak](const fnd::Error& error) {
        auto s = weak.lock();
        if (!s) return;
        DWVideoSearch::showFailureAlert(error);
        s->showError(error);
        // The loading indicator goes off on failure as well as on success.
        s->showLoading(false);
      });
}

void DWVideoViewController::showError(const fnd::Error& error) {
  ui::AlertView::make("Error", error.localizedDescription, std::string("OK"))->show();
}

bool DWVideoViewController::textFieldShouldReturn(ui::TextField& field) {
  // Return in the search field runs the search and keeps the keyboard up; in any other field it
  // only dismisses the keyboard. Both paths return false.
  if (&field == searchTextField_.get())
    loadSearchVideos();
  else
    field.resignFirstResponder();
  return false;
}

long DWVideoViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, long) {
  // Every section reports the same count, so this is effectively a single section of results.
  return static_cast<long>(searchVideos_.size());
}

std::shared_ptr<ui::CollectionViewCell> DWVideoViewController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& cv, ui::IndexPath ip) {
  // The negative check comes before the unsigned compare; a row outside the list gets a cell with
  // a null video.
  const auto row = static_cast<std::size_t>(ip.row);
  return DWVideoCollectionViewCell::dequeueShowingVideo(
      cv, ip, ip.row >= 0 && row < searchVideos_.size() ? searchVideos_[row] : nullptr);
}

std::optional<gfx::Size> DWVideoViewController::collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView&,
                                                                                          ui::CollectionViewLayout&,
                                                                                          ui::IndexPath) {
  // The size is recomputed for each item from the current orientation, so after a rotation it
  // comes from searchResultSize again.
  return searchResultSize(view()->bounds().width(), DWIsPad(),
                          ui::isLandscape(ui::Application::shared()->statusBarOrientation()));
}

// No interstitial for a picked result; the choice is shown once.
void DWVideoViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath ip) {
  const auto row = static_cast<std::size_t>(ip.row);
  // Rows outside the current list are ignored.
  if (ip.row < 0 || row >= searchVideos_.size()) return;
  // The video is kept before hideSearchView, since that hide's completion empties searchVideos_.
  selectedVideo_ = searchVideos_[row];
  hideSearchView();
  switchToSelectedVideo();
}

void DWVideoViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  if (!searchTableView_) return;
  // An empty batch update makes the layout ask for item sizes again under the new orientation; the
  // reload then refreshes the cells.
  searchTableView_->performBatchUpdates([] {});
  searchTableView_->reloadData();
}
