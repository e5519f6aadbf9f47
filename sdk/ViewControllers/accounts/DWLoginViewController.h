#pragma once
// The login landing screen the menu presents. Its sign-in forms are not built
// yet; what the menu relies on is here: after a successful login
// (didSuceed) the menu is rebuilt and a pending return to a video is taken.
#include "ui/ViewController.h"

inline constexpr const char* kDWNotificationReloadMenu = "DWNotificationReloadMenu";

class DWLoginViewController : public ui::ViewController {
public:
  DWLoginViewController() = default;

  // After a successful login.
  void didSuceed();

  // Posts "DWNotificationReloadMenu"; then, when the menu container waits to
  // return to a video (needToBackToLastController with a non-empty
  // tempRoutingInfo), switches to its channel and video and clears the wait.
  static void finishLoginRouting();
};
