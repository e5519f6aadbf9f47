// The menu container: content switching and routing (switch by tag, the
// channel or video of a push, the channel chosen on the home screen or
// returned to after a login, the login screen, players for links).
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/RunLoop.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "sdk/Extractors/DWVideoURLExtractionOperation.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXMenuScreens.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/Application.h"
#include "ui/OpenOutside.h"

namespace {

// The delay in seconds, after the presentation completes, before aboutToShowLogin_ is cleared.
// Until then supportedInterfaceOrientations keeps a player in portrait.
constexpr double kLoginFlagDelay = 0.3;

}  // namespace

// A null screen is ignored. The lines after this one dereference contentController_ unchecked, so
// they rely on view() creating it when the view is first loaded.
void DW_QXSlideOutNavigationController::setContentViewController(const std::shared_ptr<ui::ViewController>& vc) {
  if (!vc) return;
  if (!contentController_) view();
  // Hidden before the screen comes in, so that it never lays out under the bar.
  contentController_->setNavigationBarHidden(true);
  // Replaces the whole stack with this one screen, without animation, so it becomes the root and
  // gets the menu button.
  contentController_->setViewControllers({vc}, false);
  vc->navigationItem()->setLeftBarButtonItem(barButton_);
  currentViewController_ = vc;
  contentController_->setNavigationBarHidden(true);
  // Whatever was on screen before, the new content is kept off the tab bar.
  letContentCoverTabBar(false);
}

void DW_QXSlideOutNavigationController::navigationControllerWillShowViewController(ui::NavigationController& nav,
                                                                                   ui::ViewController& vc, bool) {
  // Other navigation controllers that share this delegate are ignored.
  if (&nav != contentController_.get()) return;
  const auto& stack = nav.viewControllers();
  const bool menuScreen = !stack.empty() && stack.front().get() == &vc;
  // The bar is hidden for the stack's root screen (the menu's screen) and for any player, and
  // shown for every other pushed screen.
  nav.setNavigationBarHidden(menuScreen || dynamic_cast<DWVideoViewController*>(&vc) != nullptr);
  letContentCoverTabBar(false);
}

void DW_QXSlideOutNavigationController::setLeftBarButton(std::shared_ptr<ui::BarButtonItem> button) {
  barButton_ = std::move(button);
  // An action is installed only when the button has none, so a caller's own action is kept.
  if (barButton_ && !barButton_->hasAction()) {
    // barButton_ is owned by this controller, so the action holds it weakly to avoid a reference
    // cycle.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    barButton_->setAction([weak](ui::BarButtonItem&) {
      if (auto self = weak.lock()) static_cast<DW_QXSlideOutNavigationController&>(*self).toggleMenu();
    });
  }
  // The current screen gets the button now. Later screens get it in setContentViewController.
  if (auto current = currentViewController()) current->navigationItem()->setLeftBarButtonItem(barButton_);
}

void DW_QXSlideOutNavigationController::switchToControllerTagged(std::int32_t tag, Perform perform, double delay) {
  // An unknown tag does nothing.
  auto path = menuItems_.indexPathForTag(tag);
  if (!path) return;
  auto screen = menuItems_.entryAt(*path)->controller;
  // Highlights the row and then runs the row-selection handler, just as a tap would.
  selectTableRow(*path, true);
  tableViewDidSelectRowAtIndexPath(*path);
  if (perform && screen) {
    // The screen is captured strongly, so it outlives the delay. perform's result is ignored.
    fnd::RunLoop::main().postAfter(delay, [perform, screen] { perform(screen); });
  }
}

void DW_QXSlideOutNavigationController::switchToSearch() { switchToControllerTagged(kDWMenuTagSearch); }

// Finds the first channel screen in section order, schedules a switch to its tag and returns it,
// or returns null when the menu has none.
std::shared_ptr<ui::ViewController> DW_QXSlideOutNavigationController::routeToFirstChannel() {
  for (const auto& s : menuItems_.sections()) {
    for (const auto& e : s.section) {
      if (DW_QXIsExactly<DWChannelViewController>(e.controller)) {
        scheduleSwitch(e.tag);
        return e.controller;
      }
    }
  }
  return nullptr;
}

std::shared_ptr<ui::ViewController> DW_QXSlideOutNavigationController::routeToChannelWithId(
    const std::string& channelId) {
  for (const auto& s : menuItems_.sections()) {
    for (const auto& e : s.section) {
      if (!DW_QXIsExactly<DWChannelViewController>(e.controller)) continue;
      // Relies on the exact-type test above for this static_cast.
      const auto& channel = static_cast<DWChannelViewController&>(*e.controller).channel();
      if (channel && channel->channelID() == channelId) {
        auto screen = e.controller;
        // A match switches at once and drops any pending push route.
        switchToControllerTagged(e.tag);
        needToRouteForPushNotification_ = false;
        tempRoutingInfo_.reset();
        return screen;
      }
    }
  }
  // On a miss the route is stored, so that tryRoutingAgain can replay it later.
  fnd::Dictionary route;
  route.set("type", std::string("CHANNEL"));
  route.set("id", channelId);
  tempRoutingInfo_ = route;
  return nullptr;
}

// Replays the stored route. Other types, or a route without an id, are left untouched. The route
// is not cleared here: a success clears it, and a miss stores it again.
void DW_QXSlideOutNavigationController::tryRoutingAgain() {
  if (!tempRoutingInfo_) return;
  auto type = tempRoutingInfo_->value<std::string>("type");
  auto id = tempRoutingInfo_->value<std::string>("id");
  if (type == std::optional<std::string>("VIDEO") && id)
    routeToVideoWithId(*id);
  else if (type == std::optional<std::string>("CHANNEL") && id)
    routeToChannelWithId(*id);
}

void DW_QXSlideOutNavigationController::switchToSelectedChannel(const fnd::Notification& notification) {
  auto channel = notification.objectAs<DWChannel>();
  if (!channel) return;
  const std::string wanted = channel->channelID().value_or("");
  std::optional<std::int32_t> tag;
  for (const auto& s : menuItems_.sections()) {
    for (const auto& e : s.section) {
      if (!e.controller) continue;
      const std::string id = DW_QXChannelIdOfScreen(e.controller, DW_QXChannelScreens::HomeChoice);
      if (DW_QXSameChannelId(id, wanted)) {
        tag = e.tag;  // a later section replaces an earlier match
        break;
      }
    }
  }
  // A negative tag is treated as no match.
  if (!tag || *tag < 0) return;
  switchToControllerTagged(*tag);
  needToRouteForPushNotification_ = false;
  tempRoutingInfo_.reset();
}

// Only the first matching screen is used. It uses the LoginReturn id rule rather than HomeChoice.
// With no match nothing changes, and pending routing state is kept.
void DW_QXSlideOutNavigationController::switchToSelectedChannelWithVideo(const std::shared_ptr<DWChannel>& channel,
                                                                         const std::shared_ptr<DWVideo>& video) {
  if (!channel) return;
  const std::string wanted = channel->channelID().value_or("");
  for (const auto& s : menuItems_.sections()) {
    for (const auto& e : s.section) {
      if (!e.controller) continue;
      const std::string id = DW_QXChannelIdOfScreen(e.controller, DW_QXChannelScreens::LoginReturn);
      if (!DW_QXSameChannelId(id, wanted)) continue;
      // Once the switch's delay has passed, the video is opened on the channel page. The lambda
      // reports false when the screen is not a channel page.
      switchToControllerTagged(e.tag, [video](const std::shared_ptr<ui::ViewController>& screen) {
        auto page = std::dynamic_pointer_cast<DWChannelViewController>(screen);
        if (!page) return false;
        page->showVideo(video);
        return true;
      });
      needToRouteForPushNotification_ = false;
      tempRoutingInfo_.reset();
      return;
    }
  }
}

void DW_QXSlideOutNavigationController::presentWhileAboutToShowLogin(const std::shared_ptr<ui::ViewController>& presenter,
                                                                    const std::shared_ptr<ui::ViewController>& screen) {
  // The flag holds until 0.3 s after the presentation has finished.
  aboutToShowLogin_ = true;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Holding the controller weakly lets the flag-clearing step do nothing if the controller is
  // gone.
  presenter->presentViewController(screen, false, [weak] {
    fnd::RunLoop::main().postAfter(kLoginFlagDelay, [weak] {
      if (auto self = weak.lock()) static_cast<DW_QXSlideOutNavigationController&>(*self).setAboutToShowLogin(false);
    });
  });
}

// Presents from the top container when there is one, and from this controller otherwise.
std::shared_ptr<ui::ViewController> DW_QXSlideOutNavigationController::windowRoot() {
  if (auto root = rootContainer()) return root;
  return shared_from_this();
}

void DW_QXSlideOutNavigationController::switchToSelectedVideo(const std::shared_ptr<DWVideo>& video,
                                                              const std::shared_ptr<DWChannel>& channel) {
  auto player = DWVideoViewController::initWithVideo(video);
  player->setChannel(channel);
  // Marks the player to go back to the home screen, and presents it without animation from this
  // controller, under the login flag.
  player->setShouldBackToHome(true);
  presentWhileAboutToShowLogin(shared_from_this(), player);
}

void DW_QXSlideOutNavigationController::showLoginScreen() {
  // The login screen is presented from the window root, under the same orientation hold as a
  // player.
  presentWhileAboutToShowLogin(windowRoot(), std::make_shared<DWLoginViewController>());
}

void DW_QXSlideOutNavigationController::showYoutubeVideo(const std::shared_ptr<DWVideo>& video) {
  auto player = DWVideoViewController::initWithVideo(video);
  // On a phone held other than portrait, the player is asked to force its rotation. A pad never
  // is.
  if (!DWIsPad() && fnd::Device::current().orientation != fnd::DeviceOrientation::Portrait)
    player->setNeedToForceRotate(true);
  windowRoot()->presentViewController(player, true);
}

// With no top screen yet, the route is stored for tryRoutingAgain. Otherwise the pending state is
// cleared before the request is made, so a missing request function drops the route for good.
void DW_QXSlideOutNavigationController::routeToVideoWithId(const std::string& videoId) {
  auto top = contentController_ ? contentController_->topViewController() : nullptr;
  if (!top) {
    fnd::Dictionary route;
    route.set("type", std::string("VIDEO"));
    route.set("id", videoId);
    tempRoutingInfo_ = route;
    return;
  }
  tempRoutingInfo_.reset();
  needToRouteForPushNotification_ = false;
  if (!videoDetailsRequest_) {
    DWLog("video details cannot be requested: no backend client is set");
    return;
  }
  // The top screen is held weakly, and if it has gone when the details arrive the result is
  // dropped. A null video is dropped too.
  std::weak_ptr<ui::ViewController> weakTop = top;
  videoDetailsRequest_(videoId, [weakTop](std::shared_ptr<DWVideo> video) {
    auto top = weakTop.lock();
    if (!video || !top) return;
    if (auto channel = std::dynamic_pointer_cast<DWChannelViewController>(top)) channel->setGoToDetails(true);
    // A player already on top is stopped and reused for the new video. Any other top screen has a
    // new player pushed onto its navigation stack.
    if (auto player = std::dynamic_pointer_cast<DWVideoViewController>(top)) {
      player->stopAll();
      player->player()->setContentURL(std::nullopt);
      player->resetWithVideo(video);
    } else if (auto nav = top->navigationController()) {
      nav->pushViewController(DWVideoViewController::initWithVideo(video), true);
    }
    auto topMost = DWTopMostViewController();
    // Whichever path was taken, a login screen left on top is dismissed once the video is shown.
    if (std::dynamic_pointer_cast<DWLoginViewController>(topMost)) topMost->dismissViewControllerAnimated(true);
  });
}

void DW_QXSlideOutNavigationController::showYoutubeVideoFromUrl(const std::string& link, const std::string& title,
                                                                const std::string& description) {
  auto openWithSystem = [link] { ui::openOutsideAddress(link); };
  // Links that are not YouTube addresses are handed straight to the system.
  if (!DWIsYouTubeAddress(link)) {
    openWithSystem();
    return;
  }
  const std::string id = DWExtractYoutubeID(link).value_or("");
  auto video = std::make_shared<DWVideo>();
  video->setUrl(link);
  video->setSourceType("YOUTUBE");
  video->setRemoteId(id);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(
      video, 1, std::nullopt,
      [weak, openWithSystem, link, id, title, description](const fnd::Dictionary& result) {
        // An empty result falls back to the system before the controller is checked, so the link
        // still opens if the controller has gone.
        if (result.empty()) {
          openWithSystem();
          return;
        }
        auto self = weak.lock();
        if (!self) return;
        // A fresh video is built from the extraction result, keeping the id, title and description
        // from the call.
        auto v = std::make_shared<DWVideo>();
        v->setIsFromYoutubeLink(true);
        v->setUrl(result.value<std::string>(DWVideoURLExtractionOperationVideoURL));
        v->setSourceType("YOUTUBE");
        v->setRemoteId(id);
        v->setTitle(title);
        // The site gives the length as a text of seconds, as the backend does.
        if (auto seconds = result.value<std::string>(DWVideoURLExtractionOperationDuration))
          v->setDuration(DWDecimalNumberFromString(*seconds));
        v->setThumbnail(result.value<std::string>(DWVideoURLExtractionOperationThumbnailURL));
        v->setVideoDescription(description);
        v->setVideoID(id);
        static_cast<DW_QXSlideOutNavigationController&>(*self).showYoutubeVideo(v);
      },
      [openWithSystem](const fnd::Error&) { openWithSystem(); });
}
