#pragma once
// A scripted walk through the demo channel's account screens, as a person
// would take it: past the login landing shown at launch ("I want to try it
// out first"), the menu's "Sign up" entry, the sign-up form, the mail alert,
// the e-mail login with the new account, the profile (a location saved),
// "Sign Out" from the menu, and the login again through "Sign up". Each step
// waits (polling on the main loop) until the screen it needs is there and
// settled, reports it, then acts through the screens' own controls and
// actions. Like the host,
// which stands in for the system, the walk stands in for a person: it taps
// alert buttons through ui::testing.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fnd/RunLoop.h"

class DemoWalk {
public:
  struct Step {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  // The account the walk creates.
  static constexpr const char* kEmail = "robin.shore@tidewater.test";
  static constexpr const char* kFirstName = "Robin";
  static constexpr const char* kLastName = "Shore";
  static constexpr const char* kLocation = "Cardigan Bay";
  // How long a step may wait for its screen, and how often it looks.
  static constexpr double kStepTimeLimit = 20;
  static constexpr double kPollInterval = 0.1;

  // `reached(name)` runs when a step's screen is there, before its action;
  // `ended(ok, name)` once: true after the last step, or false and the name
  // of the step whose screen never came.
  DemoWalk(std::function<void(const std::string&)> reached, std::function<void(bool, const std::string&)> ended);
  ~DemoWalk();

  // The walk of the account screens; `password` is the new account's.
  static std::vector<Step> accountSteps(const std::string& password);
  // Past the login landing that the launch puts up (when it does) as a
  // person tries the channel first, then `then` once nothing covers the
  // menu: the demo's other drivers (a video to play, the tour) start so.
  static std::vector<Step> guestSteps(std::function<void()> then);
  // Taps the guest button of the login landing on top, as a finger would;
  // false when no landing is on top.
  static bool tryItOutFirst();

  void start(std::vector<Step> steps);
  bool isRunning() const { return timer_ != nullptr; }

private:
  void poll();
  void finish(bool ok, const std::string& name);

  std::function<void(const std::string&)> reached_;
  std::function<void(bool, const std::string&)> ended_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  double waited_ = 0;
  std::shared_ptr<fnd::Timer> timer_;
};
