/*
 * Shows one channel's videos in a paged grid that can interleave in-list ad rows, together with a
 * search overlay and the way into the player. A pull to refresh or an appearance calls
 * reloadContent, then loadVideos asks the backend for a page under a ticket from list_, and only a
 * reply whose ticket list_ still accepts changes the grid. Scrolling leads to checkEndOfList,
 * which may fetch the next page or resize the grid for a banner. A tap may first pass the
 * interstitial gate, whose closing calls reEnableView to push the player. The goToDetails flag,
 * set by pushPlayer, tells viewDidAppear and viewDidDisappear that the player was opened, so the
 * list is neither reloaded nor released.
 */
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"

#include <cstdlib>

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "fnd/UserDefaults.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWSDKNotifications.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/catalogue/DWInFeedAdRows.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/AlertView.h"
#include "ui/AppRatingPrompt.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

// The cell size is static and shared by every instance. On phones with system 8 or later,
// viewDidLoad replaces it with the screen width and a 16:9 height, for example 375 wide and 375 /
// 1.7778 = 210.94 high.
double DWChannelViewController::kDWVideoCellWidth = 320;
double DWChannelViewController::kDWVideoCellHeight = 180;
// Set while a layout pass runs with in-feed ads enabled. While it is set, ad rows are filled as
// video rows and the preroll checks are skipped.
bool DWChannelViewController::_pauseInFeed = false;

namespace {

// Duration given to ui::View::animate for showing and hiding the search overlay.
constexpr double kSearchAnimationDuration = 0.3;
// Delays passed to RunLoop postAfter: one before the root container's about-to-show-login flag is
// cleared, one between popping a player and pushing the next.
constexpr double kLoginFlagDelay = 0.1;
constexpr double kLoadNewVideoDelay = 0.25;
// The tile's text area under the 16:9 picture (phones), and on iPads.
constexpr double kPhoneTextArea = 51;
constexpr double kPadTextArea = 40;

using dw::config;
using dw::center;

// The process-wide cell size starts again with each clean process state.
void registerCellSizeReset() {
  // Guards against registering more than one handler. The handler clears the flag itself, so the
  // first viewDidLoad after a reset registers it again.
  static bool registered = false;
  if (registered) return;
  registered = true;
  fnd::registerResetHandler([] {
    DWChannelViewController::kDWVideoCellWidth = 320;
    DWChannelViewController::kDWVideoCellHeight = 180;
    DWChannelViewController::_pauseInFeed = false;
    registered = false;
  });
}

// An unknown orientation counts as portrait, so gridItemSize then uses the narrower portrait
// height.
bool isPortraitOrUnknown(ui::InterfaceOrientation o) {
  return o == ui::InterfaceOrientation::Portrait || o == ui::InterfaceOrientation::PortraitUpsideDown ||
         o == ui::InterfaceOrientation::Unknown;
}

// Used for both the main grid and the search results. The one margin serves as section inset, item
// spacing and line spacing, and registering the cell class lets dequeue hand back
// DWVideoCollectionViewCell instances.
std::shared_ptr<ui::CollectionView> makeGrid(const gfx::Rect& frame, double margin, gfx::Size itemSize) {
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
  layout->setSectionInset(gfx::EdgeInsets{margin, margin, margin, margin});
  layout->setMinimumInteritemSpacing(margin);
  layout->setMinimumLineSpacing(margin);
  layout->setItemSize(itemSize);
  auto grid = std::make_shared<ui::CollectionView>(frame, layout);
  grid->setBackgroundColor(config()->videoListColorForSpecifier("background"));
  grid->registerClass<DWVideoCollectionViewCell>(kDWVideoCollectionViewCellIdentifier);
  return grid;
}

// "videoId" of a notification, as text (a number is taken as its digits).
std::optional<std::string> videoIdOf(const fnd::Dictionary& info) {
  // The types are tried in order: text first, then long, long long and int. A value stored as int
  // 42 comes back as "42". Any other type gives nullopt.
  if (auto text = info.value<std::string>("videoId")) return text;
  if (auto n = info.value<long>("videoId")) return std::to_string(*n);
  if (auto n = info.value<long long>("videoId")) return std::to_string(*n);
  if (auto n = info.value<int>("videoId")) return std::to_string(*n);
  return std::nullopt;
}

}  // namespace

DWChannelViewController::DWChannelViewController() = default;

// Removes every observer this instance added with itself as the key, both in loadView and in
// observeNotifications.
DWChannelViewController::~DWChannelViewController() {
  center().removeObserver(this);
}

void DWChannelViewController::setChannel(std::shared_ptr<DWChannel> channel) {
  // Passing the same pointer again does nothing. A null channel is stored but leaves the list and
  // the title as they were.
  if (channel == channel_) return;
  channel_ = std::move(channel);
  if (!channel_) return;
  // A page of the earlier channel must not land in this one's list.
  if (list_.isLoading()) {
    // Cancelling also ends the refreshing state, so a later reloadContent is not turned away as
    // already busy.
    list_.cancelRequests();
    setRefreshing(false);
  }
  list_.resetPages();
  // A channel without a name gets an empty title.
  setTitle(channel_->name().value_or(""));
}

// ---------------------------------------------------------------------------------------------
// Construction

std::shared_ptr<ui::CollectionView> DWChannelViewController::collectionView() {
  auto v = view();
  // The grid is built once. On iPad it has two columns with a margin of 10, so a width of 768
  // gives w = (768 - 30) / 2 = 369 and a height of 369 / (320/180) = 207.56. On phones the margin
  // is 0 and the static size is used.
  if (!collectionView_) {
    const double m = DWIsPad() ? 10 : 0;
    gfx::Size item(kDWVideoCellWidth, kDWVideoCellHeight);
    if (DWIsPad()) {
      const double w = (v->bounds().width() - 3 * m) / 2;
      item = gfx::Size(w, w / (kDWVideoCellWidth / kDWVideoCellHeight));
    }
    collectionView_ = makeGrid(v->bounds(), m, item);
    collectionView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    collectionView_->setContentInset(gfx::EdgeInsets{});
    collectionView_->setAlwaysBounceVertical(true);
  }
  // Runs on every call, not only the first. The grid is re-added if it was detached, and its data
  // source and delegate are set again, which restores the delegate that the cleanup in
  // viewDidDisappear cleared.
  if (!collectionView_->superview()) v->addSubview(collectionView_);
  auto self = std::dynamic_pointer_cast<DWChannelViewController>(shared_from_this());
  collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(
      std::static_pointer_cast<ui::CollectionViewDelegate>(self)));
  return collectionView_;
}

void DWChannelViewController::loadView() {
  DWViewController::loadView();
  collectionView();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Captures a weak pointer, so the observer never keeps the controller alive; after destruction
  // the callback does nothing.
  center().addObserver(this, kDWVideoDetailLoadNewVideo, [weak](const fnd::Notification& n) {
    if (auto self = std::static_pointer_cast<DWChannelViewController>(weak.lock())) self->loadNewVideo(n);
  });
  auto icon = DWImageWithOverlayColor(DWGetImageFromBundle("DWSearchSmall.png"),
                                      config()->headerColorForSpecifier("text"));
  searchButton_ = std::make_shared<ui::BarButtonItem>(icon, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem& b) {
    if (auto self = std::static_pointer_cast<DWChannelViewController>(weak.lock())) self->tappedSearchButton(&b);
  });
  navigationItem()->setRightBarButtonItems({searchButton_});
}

void DWChannelViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  // Registered before the static size is overwritten, so a process reset brings back 320x180.
  registerCellSizeReset();
  if (fnd::Device::systemVersionNumber() >= 8.0 && !DWIsPad()) {
    kDWVideoCellWidth = fnd::Device::current().screenBounds.width;
    kDWVideoCellHeight = kDWVideoCellWidth / 1.7777777777777777;
  }
  setAutomaticallyAdjustsScrollViewInsets(false);
  observeNotifications();
  // The first channel shown becomes the default when none is set yet.
  if (!config()->defaultChannel()) config()->setDefaultChannel(channel_);
  setupSearchElements();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto refresh = refreshControl();
  // A pull on the refresh control goes through reloadContent, which ignores it while a load is
  // already running.
  refresh->addTarget(this, [weak](ui::Control&) {
    if (auto self = std::static_pointer_cast<DWChannelViewController>(weak.lock())) self->reloadContent();
  }, ui::ControlEvents::ValueChanged);
  collectionView()->addSubview(refresh);

  // Without in-list ads, inFeedAds_ stays null and inListAdsOn stays false.
  if (!showsInListAds()) return;
  DWInFeedAdRows::Host host;
  host.list = [weak]() -> std::shared_ptr<ui::CollectionView> {
    auto self = std::static_pointer_cast<DWChannelViewController>(weak.lock());
    return self ? self->collectionView_ : nullptr;
  };
  host.itemSize = [weak] {
    auto self = std::static_pointer_cast<DWChannelViewController>(weak.lock());
    // Once the controller is gone, the host falls back to the phone item size built from the
    // static cell size.
    return self ? self->gridItemSize() : gfx::Size(kDWVideoCellWidth, kDWVideoCellHeight + kPhoneTextArea);
  };
  host.probeOffset = kDWVideoCellHeight / 2;
  host.rearmAboveFlatView = true;
  host.pause = [](const std::shared_ptr<DWPrerollView>& v) { v->pause(); };
  host.resume = [](const std::shared_ptr<DWPrerollView>& v) { v->resume(); };
  inFeedAds_ = std::make_shared<DWInFeedAdRows>(std::move(host));
}

void DWChannelViewController::observeNotifications() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto page = [weak] { return std::static_pointer_cast<DWChannelViewController>(weak.lock()); };
  // When the interstitial gate closes, it reports how it ended. That name is wrapped in a
  // notification for reEnableView, which may then push the selected video.
  gate_ = std::make_unique<DWInterstitialGate>([page](const std::string& ending) {
    auto self = page();
    if (!self) return;
    fnd::Notification ended;
    ended.name = ending;
    self->reEnableView(&ended);
  });
  center().addObserver(this, ui::kApplicationDidChangeStatusBarOrientationNotification,
                       [page](const fnd::Notification& n) {
                         if (auto self = page()) self->statusBarOrientationChange(n);
                       });
  // Declining and opting to rate both end in neverRateApp, so the prompt is not offered again
  // either way.
  for (const char* name : {ui::kAppRatingPromptDidDeclineNotification, ui::kAppRatingPromptDidOptToRateNotification}) {
    center().addObserver(this, name, [page](const fnd::Notification&) {
      if (auto self = page()) self->neverRateApp();
    });
  }
}

bool DWChannelViewController::shouldRotateToPortrait() { return !DWIsPad(); }

// ---------------------------------------------------------------------------------------------
// Appearance

void DWChannelViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  // With an empty list a full reload starts; otherwise the cached items are only drawn again.
  if (inListAdsOn()) inFeedAds_->prepare();
  if (list_.empty())
    reloadContent();
  else
    collectionView()->reloadData();
}

void DWChannelViewController::viewDidAppear(bool animated) {
  std::weak_ptr<DWContentContainer> container = DWRootContentContainer();
  // The container is held weakly, so a container gone by then is left alone.
  fnd::RunLoop::main().postAfter(kLoginFlagDelay, [container] {
    if (auto c = container.lock()) c->setAboutToShowLogin(false);
  });
  // The flag is read before it is cleared further down. If the controller is back from the player,
  // no analytics event is logged and no reload starts.
  const bool comingBack = goToDetails();
  if (!comingBack) DWAnalyticsManager::sharedManager()->logEventScreenType("VIDEO", navigationItem()->title());
  DWViewController::viewDidAppear(animated);
  collectionView();
  // When viewWillAppear has already started a load, reloadContent returns early, so an empty list
  // is not requested twice.
  if (!comingBack) reloadContent();
  setGoToDetails(false);
  // On iPad every appearance posts the notification that shows the menu.
  if (DWIsPad()) center().post(kDWShowMenuForIPad);
  askForRatingIfDue();
}

void DWChannelViewController::viewWillDisappear(bool animated) {
  DWViewController::viewWillDisappear(animated);
  if (collectionView_) collectionView_->setContentInset(gfx::EdgeInsets{});
}

void DWChannelViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  if (inFeedAds_) {
    inFeedAds_->stopObservingCompletion();
    // When popped or outside a navigation controller, the ad views are dismissed; otherwise they
    // are only paused for a later return.
    if (isMovingFromParentViewController() || !navigationController())
      inFeedAds_->dismissAll();
    else
      inFeedAds_->pauseAll();
  }
  auto container = DWRootContentContainer();
  // Cleanup happens only when neither the player nor the login screen was opened. Clearing the
  // delegate stops scroll callbacks, and collectionView() sets it again on the next appearance.
  if (container && !goToDetails() && !container->getAboutToShowLogin()) {
    // Left for another menu entry, not for the player or the login screen.
    DWLog("!!!! CLEANUP !!!!");
    if (collectionView_) collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>());
    releaseList();
  }
}

void DWChannelViewController::releaseList() {
  // After the list is released, viewWillAppear finds it empty and loads from the first page again.
  list_.release();
  setRefreshing(false);
  hideLoadingViews();
}

void DWChannelViewController::viewWillLayoutSubviews() {
  if (config()->areInFeedAdsEnabled()) _pauseInFeed = true;
  DWViewController::viewWillLayoutSubviews();
  // The layout is invalidated so that item sizes are asked for again, for instance after a
  // rotation.
  if (collectionView_) collectionView_->collectionViewLayout()->invalidateLayout();
}

void DWChannelViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  layoutSearchElements();
  if (collectionView_) collectionView_->setContentInset(gfx::EdgeInsets{});
  if (config()->areInFeedAdsEnabled()) _pauseInFeed = false;
}

// ---------------------------------------------------------------------------------------------
// Loading

void DWChannelViewController::hideLoadingViews() {
  showLoading(false);
  showLoadingMore(false);
}

void DWChannelViewController::reloadContent() {
  // Example: a pull while a page load runs has refreshing false and loading true, so only the pull
  // spinner is stopped and nothing is requested.
  if (refreshing() || loading()) {
    // A pull while a load runs asks for nothing; its spinner stops.
    if (!refreshing() && refreshControl()->isRefreshing()) refreshControl()->endRefreshing();
    return;
  }
  // The page counter is reset before the refreshing flag is set, so loadVideos asks list_ for a
  // refresh ticket.
  list_.resetPages();
  setRefreshing(true);
  showLoading(true);
  loadVideos();
}

void DWChannelViewController::loadVideos() {
  // A refresh ticket is used only while refreshing and with no page request running; otherwise the
  // next page is asked for. When list_ gives no ticket, nothing is requested.
  auto ticket = refreshing() && !list_.isLoading() ? list_.beginRefresh() : list_.beginNextPage();
  if (!ticket) return;
  auto client = DWBuilderClient::sharedClient();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto page = [weak] { return std::static_pointer_cast<DWChannelViewController>(weak.lock()); };
  // While the same page keeps failing the same way the user is told once.
  auto toldBefore = [page, ticket = *ticket](const fnd::Error& error) {
    auto self = page();
    return self && self->list_.failsAgain(ticket, error);
  };
  auto failure = [page, toldBefore, ticket = *ticket](const fnd::Error& error) {
    auto self = page();
    if (!self) return;
    const bool told = toldBefore(error);
    // A ticket list_ no longer accepts, such as one from before a reset or a channel change,
    // leaves the screen as it is.
    if (!self->list_.fail(ticket, error)) return;
    self->hideLoadingViews();
    if (ticket.refresh) self->stopRefresh();
    // The empty-channel alert shows only for error code 0 with that exact description, and only
    // the first time this failure occurs.
    if (!told && error.code == 0 && error.localizedDescription == "No Entry Found")
      ui::AlertView::make("Warning", "This channel does not have any video, Please try a different channel",
                          std::string("OK"))
          ->show();
  };
  if (!client) {
    // Without a backend client the same failure path runs at once, with an offline error.
    failure(fnd::Error{DWBuilderAPIErrorDomain, DWBuilderApiErrorOffline, "No backend client"});
    return;
  }
  // Without a channel, or with a channel that has no ID, the request is sent with an empty ID.
  const std::string channelID = channel_ ? channel_->channelID().value_or("") : std::string();
  client->getChannelVideosWithChannelIDPageSuccessFailure(
      channelID, ticket->page,
      [page, ticket = *ticket](const DWVideoPage& reply) {
        auto self = page();
        if (!self) return;
        // A reply with no videos counts as an empty page. When list_ rejects the ticket, the reply
        // is dropped.
        if (!self->list_.receive(ticket, reply.videos.value_or(DWPagedList<DWVideo>::Items{}),
                                 DWPageRequests::totalFrom(reply.total)))
          return;
        // A refresh reply reloads the grid in stopRefresh. Page 1 reloads everything, and later
        // pages reload section 0 without animation.
        if (ticket.refresh) {
          self->stopRefresh();
          return;
        }
        if (ticket.page <= 1)
          self->collectionView()->reloadData();
        else
          self->reloadCollectionView(self->collectionView(), false);
        self->hideLoadingViews();
      },
      DWAlertingConnectionFailures(failure, toldBefore));
}

void DWChannelViewController::stopRefresh() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Runs on the next main run loop turn. Refreshing stays on while list_ still reports a refresh
  // running, and the pull spinner is left alone when the isUITest environment variable is set.
  fnd::RunLoop::main().post([weak] {
    auto self = std::static_pointer_cast<DWChannelViewController>(weak.lock());
    if (!self) return;
    if (self->collectionView_) self->collectionView_->reloadData();
    self->setRefreshing(self->list_.isRefreshing());
    if (!std::getenv("isUITest")) self->refreshControl()->endRefreshing();
    self->showLoading(false);
  });
}

void DWChannelViewController::reloadCollectionView(const std::shared_ptr<ui::CollectionView>& grid, bool animated) {
  // This switches view animations on or off for the whole app; the completion always turns them
  // back on.
  ui::View::setAnimationsEnabled(animated);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  grid->performBatchUpdates(
      [this, &grid] {
        showLoadingMore(true);
        grid->reloadSections({0});
      },
      [weak](bool) {
        ui::View::setAnimationsEnabled(true);
        if (auto self = std::static_pointer_cast<DWChannelViewController>(weak.lock())) self->showLoadingMore(false);
      });
}

// ---------------------------------------------------------------------------------------------
// Rows, cells and sizes

bool DWChannelViewController::inListAdsOn() const { return inFeedAds_ && DWInFeedAdRows::enabled(); }

long DWChannelViewController::numberOfGridRows() const {
  // Without ads every grid row is a video. With ads, the shared row map adds its ad rows to the
  // video count.
  if (!inListAdsOn()) return static_cast<long>(list_.count());
  return DWInFeedAdRows::rowMap().rowCount(list_.count());
}

std::optional<std::size_t> DWChannelViewController::videoIndexForGridRow(long row) const {
  // Negative rows map to no video. With ads, the row map gives the video index, or none for an ad
  // row.
  if (row < 0) return std::nullopt;
  if (!inListAdsOn()) return static_cast<std::size_t>(row);
  return DWInFeedAdRows::rowMap().videoIndexForRow(row);
}

std::shared_ptr<DWVideo> DWChannelViewController::videoForGridRow(long row) const {
  auto index = videoIndexForGridRow(row);
  return index ? list_.itemAt(*index) : nullptr;
}

long DWChannelViewController::collectionViewNumberOfItemsInSection(ui::CollectionView& cv, long) {
  if (isSearchGrid(cv)) return static_cast<long>(searchVideos_.size());
  return numberOfGridRows();
}

void DWChannelViewController::configureCell(DWVideoCollectionViewCell& cell, const std::shared_ptr<DWVideo>& video,
                                            bool inGrid) {
  auto tile = cell.thumbnailView();
  // The channel label is hidden on every main-grid cell, including cells with no video. A null
  // video leaves the rest of the dequeued cell as it was.
  if (inGrid) tile->channelLabel()->setHidden(true);
  if (!video) return;
  // The labels are raised after setVideo so they stay above the thumbnail.
  if (auto like = cell.watchLaterButton()) like->setHidden(false);
  cell.setVideo(video);
  tile->bringSubviewToFront(tile->titleLabel());
  tile->bringSubviewToFront(tile->postedLabel());
  tile->bringSubviewToFront(tile->durationLabel());
  cell.setWatchLaterActivated(video->isWatchLater());
}

std::shared_ptr<ui::CollectionViewCell> DWChannelViewController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& cv, ui::IndexPath ip) {
  auto cell = cv.dequeueReusableCellWithReuseIdentifier(kDWVideoCollectionViewCellIdentifier, ip);
  auto videoCell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(cell);
  if (!videoCell) return cell;
  if (isSearchGrid(cv)) {
    const auto row = static_cast<std::size_t>(ip.row);
    // A row beyond the current search results gets a cell with no video.
    configureCell(*videoCell, row < searchVideos_.size() ? searchVideos_[row] : nullptr, false);
    return cell;
  }
  const bool ads = inListAdsOn();
  const auto map = ads ? DWInFeedAdRows::rowMap() : DWInFeedRowMap{};
  if (ads && map.isAdRow(ip.row)) {
    const auto row = static_cast<std::size_t>(ip.row);
    if (_pauseInFeed) {
      // Laid out meanwhile: filled as a video row, no view placed.
      configureCell(*videoCell, list_.itemAt(row - row / map.n), true);
    } else {
      videoCell->thumbnailView()->channelLabel()->setHidden(true);
      videoCell->thumbnailView()->titleLabel()->setClipsToBounds(true);
      videoCell->thumbnailView()->postedLabel()->setClipsToBounds(true);
      inFeedAds_->placeAdInCell(*videoCell, ip);
    }
    return cell;
  }
  auto video = videoForGridRow(ip.row);
  // A cell that showed an ad keeps nothing of the ad's byline.
  if (ads && videoCell->thumbnailView()->titleLabel()->text() == kDWInFeedAdTitle)
    videoCell->thumbnailView()->postedLabel()->setText("");
  configureCell(*videoCell, video, true);
  if (ads) DWInFeedAdRows::restoreVideoCell(*videoCell, video);
  return cell;
}

std::optional<gfx::Size> DWChannelViewController::collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& cv,
                                                                                            ui::CollectionViewLayout&,
                                                                                            ui::IndexPath ip) {
  const gfx::Size size = gridItemSize();
  // Rows of the main grid get their size from the ad rows when ads are on. The search grid always
  // uses the plain item size.
  if (isGrid(cv) && inListAdsOn()) return inFeedAds_->sizeForRow(ip, size);
  return size;
}

gfx::Size DWChannelViewController::gridItemSize() {
  // On phones the size is the cell width by the cell height plus 51, e.g. 375 x 261.94.
  if (!DWIsPad()) return gfx::Size(kDWVideoCellWidth, kDWVideoCellHeight + kPhoneTextArea);
  const double W = view()->bounds().width();
  const double r = kDWVideoCellWidth / kDWVideoCellHeight;
  // Example iPad portrait, W 768: w = 369 - 5 = 364, height 364 / 1.7778 + 40 = 244.75. In
  // landscape, W 1024: w = 492 but the height uses 497, giving 279.56 + 40 = 319.56.
  const double w = (W - 30) / 2 - 5;
  const double shown = isPortraitOrUnknown(ui::Application::shared()->statusBarOrientation()) ? w : (W - 30) / 2;
  return gfx::Size(w, shown / r + kPadTextArea);
}

// ---------------------------------------------------------------------------------------------
// End of the list

void DWChannelViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!isGrid(scrollView)) return;
  // Prerolls are not checked during a layout pass; the end of the list is checked on every scroll
  // of the main grid.
  if (inListAdsOn() && !_pauseInFeed) {
    checkCustomPreroll(inFeedAds_->customPreroll);
    checkCustomPreroll(inFeedAds_->customPreroll2);
  }
  checkEndOfList(true);
}

// The user's drag: a page that failed is asked for again at the next end.
void DWChannelViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  if (isGrid(scrollView)) list_.userDragged();
}

void DWChannelViewController::collectionViewDidEndDisplayingCell(ui::CollectionView&, ui::CollectionViewCell&,
                                                                 ui::IndexPath ip) {
  // Every cell that leaves the screen is reported while ads are on; the ad rows decide whether it
  // held an ad.
  if (inListAdsOn()) inFeedAds_->adRowEndedDisplay(ip);
}

// ---------------------------------------------------------------------------------------------
// In-list ad rows

void DWChannelViewController::preloadInFeedAdForFrame(const gfx::Rect& frame,
                                                      const std::shared_ptr<DWPrerollView>& preroll) {
  if (inFeedAds_) inFeedAds_->preloadInFeedAdForFrame(frame, preroll);
}

void DWChannelViewController::checkCustomPreroll(const std::shared_ptr<DWPrerollView>& preroll) {
  // During a layout pass the check is skipped.
  if (inFeedAds_ && !_pauseInFeed) inFeedAds_->checkCustomPreroll(preroll);
}

void DWChannelViewController::prerollAdCompleted(const fnd::Notification& notification) {
  if (inFeedAds_) inFeedAds_->prerollAdCompleted(notification);
}

// The in-list ad views sit on their rows again once the turned grid has
// settled.
void DWChannelViewController::statusBarOrientationChange(const fnd::Notification&) {
  if (!inListAdsOn()) return;
  std::weak_ptr<DWInFeedAdRows> ads = inFeedAds_;
  // Waits 0.4 before calling replaceAfterRotation, so the turned grid has settled. The ad rows are
  // held weakly and are left alone once freed.
  fnd::RunLoop::main().postAfter(0.4, [ads] {
    if (auto a = ads.lock()) a->replaceAfterRotation();
  });
}

void DWChannelViewController::checkEndOfList(bool mayLoadMore) {
  auto grid = collectionView_;
  auto v = viewIfLoaded();
  // Nothing is done until both the grid and the view exist.
  if (!grid || !v) return;
  DWListEndState s;
  s.visibleBounds = grid->bounds();
  s.contentHeight = grid->contentSize().height;
  s.bandWidth = v->frame().width();
  s.listHeight = grid->frame().height();
  s.fullHeight = v->frame().height();
  s.loading = loading();
  // Passing false forbids a next page, though a banner resize can still happen.
  s.hasMore = mayLoadMore && list_.hasMore();
  s.bannerAdsEnabled = config()->areBannerAdsEnabled();
  switch (DWListEndActionFor(s)) {
    case DWListEndAction::LoadNextPage:
      showLoadingMore(true);
      loadVideos();
      break;
    case DWListEndAction::MakeRoomForBanner: {
      auto f = grid->frame();
      // Shrinks the grid by the banner height and paints the view in the grid's colour, so the
      // strip left for the banner matches the list.
      f.size.height = v->frame().height() - DWRootBannerHeight();
      grid->setFrame(f);
      v->setBackgroundColor(grid->backgroundColor());
      break;
    }
    case DWListEndAction::RestoreHeight: {
      auto f = grid->frame();
      // Gives the grid the full view height back.
      f.size.height = v->frame().height();
      grid->setFrame(f);
      break;
    }
    case DWListEndAction::None:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Selection, the interstitial gate and the player

void DWChannelViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& cv, ui::IndexPath ip) {
  if (isSearchGrid(cv)) {
    const auto row = static_cast<std::size_t>(ip.row);
    // Out-of-range rows are ignored. The overlay is hidden before the player opens.
    if (ip.row < 0 || row >= searchVideos_.size()) return;
    auto video = searchVideos_[row];
    hideSearchView();
    openVideo(video);
    return;
  }
  auto index = videoIndexForGridRow(ip.row);
  // Ad rows have no video index, so tapping them opens nothing.
  if (!index) return;
  // Stores the video index, not the grid row, because reEnableView reads it straight from list_.
  selectedVideoPath_ = ui::IndexPath{0, static_cast<long>(*index)};
  // When the gate counts this view as due, the player waits for the interstitial. Otherwise
  // reEnableView pushes it at once.
  if (DWInterstitialGate::countViewAndCheck()) {
    showLoading(true);
    askToShowInterstitialAds();
  } else {
    reEnableView(nullptr);
  }
}

void DWChannelViewController::askToShowInterstitialAds() {
  if (!DWInterstitialGate::isDue() || !gate_) return;
  // Touches stay off until the gate's callback reaches reEnableView.
  view()->setUserInteractionEnabled(false);
  gate_->ask();
}

void DWChannelViewController::reEnableView(const fnd::Notification* notification) {
  DWLog("reEnableView %s", notification ? notification->name.c_str() : "(none)");
  if (viewIfLoaded()) {
    showLoading(false);
    viewIfLoaded()->setUserInteractionEnabled(true);
  }
  DWInterstitialGate::dismissInterstitial();
  if (!selectedVideoPath_) return;
  const auto row = static_cast<std::size_t>(selectedVideoPath_->row);
  // Cleared before the push, so a second call, for example a late gate callback, opens nothing.
  selectedVideoPath_.reset();
  // The list may have been replaced while the gate was closed: a position
  // past its end opens nothing.
  if (auto video = list_.itemAt(row)) pushPlayer(video, true, false);
}

void DWChannelViewController::pushPlayer(const std::shared_ptr<DWVideo>& video, bool animated, bool showComments) {
  auto player = DWVideoViewController::initWithVideo(video);
  if (!DWIsPad() && fnd::Device::current().orientation != fnd::DeviceOrientation::Portrait)
    player->setNeedToForceRotate(true);
  player->setChannel(channel_);
  if (showComments) player->setShowCommentsAtStart(true);
  // Set before the push so that the coming viewDidDisappear and viewDidAppear know the player was
  // opened.
  setGoToDetails(true);
  if (auto nav = navigationController()) nav->pushViewController(player, animated);
}

void DWChannelViewController::showVideo(const std::shared_ptr<DWVideo>& video) {
  // Drops any pending gated selection, so a later reEnableView does not push a second player; this
  // one opens with comments.
  selectedVideoPath_.reset();
  pushPlayer(video, true, true);
}

void DWChannelViewController::loadNewVideo(const fnd::Notification& notification) {
  auto id = videoIdOf(notification.userInfo);
  if (!id) return;
  std::shared_ptr<DWVideo> match;
  // Only videos already loaded can match; an unknown ID does nothing.
  for (const auto& v : list_.items()) {
    if (v && v->videoID() == id) {
      match = v;
      break;
    }
  }
  auto nav = navigationController();
  if (!match || !nav) return;
  if (auto player = std::dynamic_pointer_cast<DWVideoViewController>(nav->topViewController())) player->stopAll();
  // The pop brings this screen back with goToDetails set, so viewDidAppear neither reloads nor
  // logs. After the delay pushPlayer sets the flag again.
  setGoToDetails(true);
  nav->popViewControllerAnimated(false);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  fnd::RunLoop::main().postAfter(kLoadNewVideoDelay, [weak, match] {
    if (auto self = std::static_pointer_cast<DWChannelViewController>(weak.lock())) self->pushPlayer(match, false, false);
  });
}

// ---------------------------------------------------------------------------------------------
// The rating prompt

void DWChannelViewController::askForRatingIfDue() {
  auto cfg = config();
  if (!cfg->rateMeEnabled()) return;
  if (fnd::UserDefaults::standard()->boolForKey(kDWNeverRateThisAppKey)) return;
  // The count is reset before the prompt, so the next prompt needs a full count again.
  if (cfg->rateMeCount() < cfg->rateMeCountNeeded()) return;
  cfg->setRateMeCount(0);
  ui::AppRatingPrompt::shared()->promptForRating();
}

void DWChannelViewController::neverRateApp() {
  auto defaults = fnd::UserDefaults::standard();
  // Saved as 1, which boolForKey above reads as true, and synchronized at once.
  defaults->setInteger(kDWNeverRateThisAppKey, 1);
  defaults->synchronize();
}

// ---------------------------------------------------------------------------------------------
// The search overlay

void DWChannelViewController::setupSearchElements() {
  auto v = view();
  searchVideos_.clear();
  const gfx::Color background = config()->videoListColorForSpecifier("background");

  // The bar, field and button start with empty frames; layoutSearchElements gives them their
  // places.
  searchFieldContainerView_ = ui::make<ui::View>(gfx::Rect());
  searchFieldContainerView_->setBackgroundColor(background);
  searchFieldContainerView_->setAlpha(0);
  v->addSubview(searchFieldContainerView_);

  searchTextField_ = ui::make<ui::TextField>(gfx::Rect());
  searchTextField_->setFont(ui::Font::systemFontOfSize(DWIsPad() ? 24 : 18));
  searchTextField_->setTextAlignment(ui::TextAlignment::Center);
  searchTextField_->setBackgroundColor(gfx::Color::whiteColor());
  searchTextField_->setTextColor(gfx::Color::darkGrayColor());
  searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
  searchTextField_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  searchTextField_->setDelegate(
      std::weak_ptr<ui::TextFieldDelegate>(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this())));
  searchFieldContainerView_->addSubview(searchTextField_);

  searchCancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  searchCancelButton_->setImage(DWGetImageFromBundle("DWCancel.png"), ui::ControlState::Normal);
  searchCancelButton_->setAlpha(0.35);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  searchCancelButton_->addTarget(this, [weak](ui::Control&) {
    if (auto self = std::static_pointer_cast<DWChannelViewController>(weak.lock())) self->hideSearchView();
  }, ui::ControlEvents::TouchUpInside);
  searchFieldContainerView_->addSubview(searchCancelButton_);

  const double W = v->bounds().width();
  // The bar still has an empty frame here, so barBottom is the bottom of that empty frame.
  const double barBottom = searchFieldContainerView_->frame().maxY();
  searchTableView_ = makeGrid(gfx::Rect(0, barBottom, W, v->frame().maxY() - searchFieldContainerView_->frame().height()),
                              10, gfx::Size(kDWVideoCellWidth, kDWVideoCellHeight));
  searchTableView_->setAlpha(0);
  searchTableView_->setUserInteractionEnabled(false);
  // The bottom inset lets the last results scroll clear of the keyboard area: 430 on iPad, 300 on
  // phones.
  searchTableView_->setContentInset(gfx::EdgeInsets{0, 0, DWIsPad() ? 430.0 : 300.0, 0});
  auto c = searchTableView_->center();
  // Parked half a view height below its place; transparent and not touchable until showSearchView.
  searchTableView_->setCenter({c.x, c.y + v->bounds().height() / 2});
  auto self = std::dynamic_pointer_cast<DWChannelViewController>(shared_from_this());
  // The results share this controller as data source and delegate; isSearchGrid tells the two
  // grids apart.
  searchTableView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  searchTableView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(
      std::static_pointer_cast<ui::CollectionViewDelegate>(self)));
  v->addSubview(searchTableView_);
}

void DWChannelViewController::layoutSearchElements() {
  auto v = viewIfLoaded();
  if (!v || !searchFieldContainerView_) return;
  const double h = DWIsPad() ? 60 : 40;
  const double W = v->frame().width();
  // The bar starts 20 below the top and is 10 taller than the field (40 or 60). The 40x40 cancel
  // button sits 5 from the right edge, centred on the bar.
  searchFieldContainerView_->setFrame({0, 20, W, h + 10});
  searchTextField_->setFrame({5, 5, W - 10, h});
  searchCancelButton_->setFrame({v->frame().maxX() - 45, 5, 40, 40});
  searchCancelButton_->setCenter({searchCancelButton_->center().x, searchFieldContainerView_->bounds().height() / 2});
  auto f = searchTableView_->frame();
  searchTableView_->setFrame({f.origin.x, f.origin.y, W, v->frame().height()});
}

// Visibility is judged by alpha alone; the show and hide animations move it between 0 and 1.
bool DWChannelViewController::isSearchVisible() const { return searchTableView_ && searchTableView_->alpha() != 0; }

void DWChannelViewController::tappedSearchButton(const void*) {
  // Loads the view first, so the overlay exists before it is toggled.
  view();
  if (!isSearchVisible())
    showSearchView();
  else
    hideSearchView();
}

void DWChannelViewController::showSearchView() {
  auto v = view();
  if (!searchTableView_) return;
  // Only when the view sits at the top does it move down by the grid's top inset and get that much
  // shorter. The offset grows by the same amount, so the rows stay in place, e.g. a top inset of
  // 64 moves the view to y 64.
  if (collectionView_ && v->frame().origin.y == 0) {
    const double top = collectionView_->contentInset().top;
    auto f = v->frame();
    v->setFrame({f.origin.x, f.origin.y + top, f.size.width, f.size.height - top});
    auto offset = collectionView_->contentOffset();
    collectionView_->setContentOffset({offset.x, offset.y + top});
    collectionView_->setContentInset(gfx::EdgeInsets{});
  }
  v->bringSubviewToFront(searchTableView_);
  v->bringSubviewToFront(searchFieldContainerView_);
  searchTextField_->becomeFirstResponder();
  auto bar = searchFieldContainerView_;
  auto results = searchTableView_;
  std::weak_ptr<ui::View> weakView = v;
  ui::View::animate(
      kSearchAnimationDuration,
      [bar, results, v] {
        bar->setAlpha(1);
        results->setAlpha(1);
        results->setFrame({0, bar->frame().maxY(), v->frame().width(), v->frame().maxY() - bar->frame().height()});
      },
      [results](bool) {
        // Closed again meanwhile: it stays out of reach.
        if (results->alpha() != 0) results->setUserInteractionEnabled(true);
      });
}

void DWChannelViewController::hideSearchView() {
  auto v = view();
  if (!searchTableView_) return;
  // A search still under way is no longer wanted.
  search_.cancel();
  searchTextField_->resignFirstResponder();
  // Touches stop at once, before the fade-out starts.
  searchTableView_->setUserInteractionEnabled(false);
  auto bar = searchFieldContainerView_;
  auto results = searchTableView_;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  ui::View::animate(
      kSearchAnimationDuration,
      [bar, results, v] {
        bar->setAlpha(0);
        results->setAlpha(0);
        // Slides the results back down to half a view height below the centre, where they started.
        results->setCenter({results->center().x, v->center().y + v->bounds().height() / 2});
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<DWChannelViewController>(weak.lock());
        // Opened again meanwhile: its results stay.
        if (!self || self->isSearchVisible()) return;
        auto page = self->view();
        page->sendSubviewToBack(self->searchTableView_);
        page->sendSubviewToBack(self->searchFieldContainerView_);
        // Clears the text and the results only after the fade-out, so the old results do not flash
        // away while still visible.
        self->searchTextField_->setText("");
        self->searchVideos_.clear();
        self->searchTableView_->reloadData();
      });
}

void DWChannelViewController::loadSearchVideos() {
  if (!searchTextField_) return;
  // The newest search wins: the one before is cancelled and its reply dropped.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto page = [weak] { return std::static_pointer_cast<DWChannelViewController>(weak.lock()); };
  search_.start(
      searchTextField_->text(),
      [page](const std::vector<std::shared_ptr<DWVideo>>& videos) {
        auto self = page();
        if (!self) return;
        self->searchVideos_ = videos;
        self->showLoading(false);
        // On success the results replace the old ones and the keyboard goes away; a failure shows
        // an alert and keeps the old results.
        self->searchTableView_->reloadData();
        self->searchTextField_->resignFirstResponder();
      },
      [page](const fnd::Error& error) {
        auto self = page();
        if (!self) return;
        DWVideoSearch::showFailureAlert(error);
        self->showLoading(false);
        self->searchTextField_->resignFirstResponder();
      });
}

bool DWChannelViewController::textFieldShouldReturn(ui::TextField& field) {
  // Return on the search field starts a search; on any other field it only dismisses the keyboard.
  // Both cases return false.
  if (searchTextField_ && &field == searchTextField_.get())
    loadSearchVideos();
  else
    field.resignFirstResponder();
  return false;
}

void DWChannelViewController::openVideo(const std::shared_ptr<DWVideo>& video) {
  // A null video opens nothing.
  if (video) pushPlayer(video, true, false);
}
