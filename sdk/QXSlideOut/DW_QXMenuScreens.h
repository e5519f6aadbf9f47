#pragma once
// The menu's screens as plain rules: which channel a menu screen shows, when
// two channel ids name the same channel, and which screen a group entry of
// each kind gets. The container (DW_QXSlideOutNavigationController) routes and
// builds with them.
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "ui/ViewController.h"

class DWChannel;

// The screen's class is exactly T (a subclass does not count).
template <class T>
bool DW_QXIsExactly(const std::shared_ptr<ui::ViewController>& screen) {
  return screen && typeid(*screen) == typeid(T);
}

// Two channel ids name one channel when the texts are equal or their integer
// values are ("012" and "12"). A text's integer value is its leading decimal
// number ("12x" → 12, "x" → 0); an empty text, a lone sign and a number too
// large for 64 bits have none.
bool DW_QXSameChannelId(const std::string& a, const std::string& b);

// The screen classes whose channel counts when a channel is looked up.
enum class DW_QXChannelScreens {
  // A channel chosen on the home screen: the video, Facebook, Twitter,
  // Instagram, Tumblr, RSS, Vine and page screens.
  HomeChoice,
  // The return to a channel after a login: the video, Facebook, Twitter,
  // Instagram and Tumblr screens.
  LoginReturn,
};

// The channel id of the screen's channel when the screen's exact class is one
// of `which`, else "-1" (also for a screen without a channel or id).
std::string DW_QXChannelIdOfScreen(const std::shared_ptr<ui::ViewController>& screen, DW_QXChannelScreens which);

// A new screen for a group entry of the kind, showing the channel; null for
// the kinds without a screen (an outside page, a skipped entry).
std::shared_ptr<ui::ViewController> DW_QXMakeGroupScreen(DW_QXMenuChildKind kind,
                                                         const std::shared_ptr<DWChannel>& channel);

// The address a page screen shows; nothing for other screens.
std::optional<std::string> DW_QXPageContentUrlOf(const std::shared_ptr<ui::ViewController>& screen);
