/*
 * Runs a scripted walk as a list of steps, each with a name, a readiness check and an action. One
 * repeating main-loop timer drives poll, which waits on the current step's check, then reports the
 * step, runs its action and moves on. finish ends the walk with success after the last step, or
 * with failure when a step waits longer than kStepTimeLimit. The step lists are static and come
 * from helpers that read the window's root, the slide-out menu and the alert journal, and these
 * helpers reject a screen while an alert or a presentation still covers it.
 */
#include "app/DemoWalk.h"

#include "fnd/Text.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/accounts/DWEmailLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"
#include "sdk/ViewControllers/accounts/DWRegisterViewController.h"
#include "ui/AlertView.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/Synthetic.h"

namespace {

// The screen on top of the window's root, once its presentation has ended.
template <typename Screen>
std::shared_ptr<Screen> topScreen() {
  auto top = DWRootViewController();
  if (!top) return nullptr;
  while (auto presented = top->presentedViewController()) top = presented;
  auto screen = std::dynamic_pointer_cast<Screen>(top);
  // A screen whose view is not yet loaded or not yet in a window counts as absent, so no action
  // runs against a half-presented screen.
  if (!screen || !screen->isViewLoaded() || !screen->view()->window()) return nullptr;
  return screen;
}

bool nothingPresented() {
  auto root = DWRootViewController();
  return root && !root->presentedViewController();
}

std::shared_ptr<ui::AlertView> alertTitled(const std::string& prefix) {
  auto alert = ui::AlertJournal::shared()->topAlert();
  // rfind(prefix, 0) matches only at position 0, so a prefix such as "Welcome Back" matches any
  // title that begins with it.
  return alert && alert->title().rfind(prefix, 0) == 0 ? alert : nullptr;
}

std::shared_ptr<DW_QXSlideOutNavigationController> menu() {
  return DriftWellBuilderSDK::sharedSDK()->slideoutController();
}

// The menu's account entry carries `title` (and no alert stands over it).
bool accountEntryReads(const std::string& title) {
  auto container = menu();
  if (!container || ui::AlertJournal::shared()->topAlert() || !nothingPresented()) return false;
  // The account entry is the one tagged kDWMenuTagSignOut; the steps tell signed-in from
  // signed-out by whether its title reads "Sign up" or "Sign Out".
  auto path = container->menuItems().indexPathForTag(kDWMenuTagSignOut);
  auto entry = path ? container->menuItems().entryAt(*path) : nullptr;
  return entry && entry->title == title;
}

void selectEntry(std::int32_t tag) {
  auto container = menu();
  if (!container) return;
  // Selects the entry through the table delegate call that a tap makes; an absent tag does
  // nothing.
  if (auto path = container->menuItems().indexPathForTag(tag)) container->tableViewDidSelectRowAtIndexPath(*path);
}

void selectAccountEntry() { selectEntry(kDWMenuTagSignOut); }

// The menu's content shows the screen, loaded and settled (no alert over it).
template <typename Screen>
std::shared_ptr<Screen> shownContent() {
  auto container = menu();
  if (!container || ui::AlertJournal::shared()->topAlert() || !nothingPresented()) return nullptr;
  auto screen = std::dynamic_pointer_cast<Screen>(container->currentViewController());
  return screen && screen->isViewLoaded() && screen->view()->window() ? screen : nullptr;
}

// Types into a field as the keyboard would, then closes the keyboard.
void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
  // Focusing and clearing first means any old text is replaced, not appended to; resigning closes
  // the keyboard before the next field.
  field->becomeFirstResponder();
  field->setText("");
  field->insertText(text);
  field->resignFirstResponder();
}

bool pickerShown(const std::shared_ptr<DWRegisterViewController>& screen, const std::shared_ptr<ui::View>& picker) {
  // A picker counts as shown when it takes touches and its bottom edge lies within the view, with
  // half a point of slack: a picker ending at 568.3 in a view 568 tall passes.
  return picker->isUserInteractionEnabled() &&
         picker->frame().maxY() <= screen->view()->bounds().height() + 0.5;
}

bool pickersClosed(const std::shared_ptr<DWRegisterViewController>& screen) {
  // Closed means the dim mask is fully transparent and sits first among the view's subviews.
  return screen->blackMask()->alpha() == 0 && screen->view()->subviews().front() == screen->blackMask();
}

std::vector<DemoWalk::Step> logInSteps(const std::string& password, const std::string& suffix) {
  // The suffix keeps the names of the second login's steps, such as "login landing again", apart
  // from the first login's.
  return {
      {"login landing" + suffix, [] { return topScreen<DWLoginViewController>() != nullptr; },
       [] { topScreen<DWLoginViewController>()->loginButtonPressed(); }},
      {"e-mail login" + suffix, [] { return topScreen<DWEmailLoginViewController>() != nullptr; },
       [password] {
         auto screen = topScreen<DWEmailLoginViewController>();
         type(screen->emailField(), DemoWalk::kEmail);
         type(screen->passwordField(), password);
         screen->loginButtonPressed();
       }},
      {"welcome" + suffix, [] { return alertTitled("Welcome Back") && nothingPresented(); }, [] {}},
  };
}

}  // namespace

DemoWalk::DemoWalk(std::function<void(const std::string&)> reached,
                   std::function<void(bool, const std::string&)> ended)
    : reached_(std::move(reached)), ended_(std::move(ended)) {}

DemoWalk::~DemoWalk() {
  if (timer_) timer_->invalidate();
}

bool DemoWalk::tryItOutFirst() {
  auto landing = topScreen<DWLoginViewController>();
  if (!landing) return false;
  const auto& button = landing->buttonGuest();
  const auto bounds = button->bounds();
  // Taps the button's centre through hit testing and counts the tap only when it lands on the
  // button itself, so a covered button gives false.
  return ui::testing::tap(button, {bounds.midX(), bounds.midY()}) == button;
}

std::vector<DemoWalk::Step> DemoWalk::guestSteps(std::function<void()> then) {
  return {
      {"login landing at launch",
       [] { return topScreen<DWLoginViewController>() != nullptr || nothingPresented(); },
       [] { tryItOutFirst(); }},
      {"trying it out first", [] { return nothingPresented(); }, std::move(then)},
  };
}

std::vector<DemoWalk::Step> DemoWalk::accountSteps(const std::string& password) {
  // Starts with the guest steps and an empty follow-up action.
  std::vector<Step> steps = guestSteps([] {});
  std::vector<Step> signUp = {
      {"menu with Sign up", [] { return accountEntryReads("Sign up"); }, selectAccountEntry},
      {"login landing", [] { return topScreen<DWLoginViewController>() != nullptr; },
       [] { topScreen<DWLoginViewController>()->signupButtonPressed(); }},
      {"sign-up", [] { return topScreen<DWRegisterViewController>() != nullptr; },
       [password] {
         auto screen = topScreen<DWRegisterViewController>();
         type(screen->emailField(), kEmail);
         type(screen->passwordField(), password);
         type(screen->firstNameField(), kFirstName);
         type(screen->lastNameField(), kLastName);
         screen->birthdateButtonPressed();
       }},
      {"birth-date wheel",
       [] {
         auto screen = topScreen<DWRegisterViewController>();
         return screen && pickerShown(screen, screen->datePicker());
       },
       [] {
         auto screen = topScreen<DWRegisterViewController>();
         // The date is parsed in the current time zone; if parsing fails, the wheel keeps its
         // date.
         if (auto date = fnd::DateFormatter("yyyy-MM-dd", fnd::currentTimeZoneName()).parse("1990-05-04"))
           screen->datePicker()->turnToDate(*date);
         // Touching the dim mask closes the wheel; the next step's pickersClosed check waits for
         // that.
         screen->touchedBlackMask();
       }},
      {"birth date chosen",
       [] {
         auto screen = topScreen<DWRegisterViewController>();
         return screen && pickersClosed(screen);
       },
       [] { topScreen<DWRegisterViewController>()->genderButtonPressed(); }},
      {"gender wheel",
       [] {
         auto screen = topScreen<DWRegisterViewController>();
         // Also waits for fieldGender to be set, not only for the wheel to show.
         return screen && pickerShown(screen, screen->genderPicker()) && screen->fieldGender();
       },
       [] {
         auto screen = topScreen<DWRegisterViewController>();
         // Row 1 of component 0, the wheel's second row.
         screen->genderPicker()->turnToRow(1, 0);
         screen->touchedBlackMask();
       }},
      {"sign-up filled in",
       [] {
         auto screen = topScreen<DWRegisterViewController>();
         return screen && pickersClosed(screen);
       },
       [] { topScreen<DWRegisterViewController>()->sendButtonPressed(); }},
      {"check your email", [] { return alertTitled("Check Your Email") != nullptr; },
       [] { ui::testing::tapAlertButton("OK"); }},
  };
  // poll runs the steps by index, so the order in which they are appended here is the walk's
  // order.
  steps.insert(steps.end(), signUp.begin(), signUp.end());
  auto first = logInSteps(password, "");
  steps.insert(steps.end(), first.begin(), first.end());
  // The profile, as the menu's first entry shows it, gets a location.
  steps.push_back({"menu with the profile",
                   [] {
                     auto container = menu();
                     // Waits until the menu has an entry tagged kDWMenuTagProfile, with no alert
                     // or presentation over it.
                     return container && !ui::AlertJournal::shared()->topAlert() && nothingPresented() &&
                            container->menuItems().indexPathForTag(kDWMenuTagProfile);
                   },
                   [] { selectEntry(kDWMenuTagProfile); }});
  steps.push_back({"profile", [] { return shownContent<DWProfileEditViewController>() != nullptr; },
                   [] {
                     auto screen = shownContent<DWProfileEditViewController>();
                     type(screen->locationField(), kLocation);
                     screen->saveButtonPressed();
                   }});
  steps.push_back({"profile saved", [] { return alertTitled("Profile Updated") != nullptr; },
                   [] { ui::testing::tapAlertButton("OK"); }});
  steps.push_back({"menu with Sign Out", [] { return accountEntryReads("Sign Out"); }, selectAccountEntry});
  // No action: the step only waits for the "Signed Out" alert, and the next check waits until no
  // alert remains.
  steps.push_back({"signed out", [] { return alertTitled("Signed Out") != nullptr; }, [] {}});
  steps.push_back({"menu with Sign up again", [] { return accountEntryReads("Sign up"); }, selectAccountEntry});
  auto again = logInSteps(password, " again");
  steps.insert(steps.end(), again.begin(), again.end());
  return steps;
}

void DemoWalk::start(std::vector<Step> steps) {
  // Resets the position and the time waited and cancels any earlier timer, so calling start again
  // restarts with the new steps.
  steps_ = std::move(steps);
  next_ = 0;
  waited_ = 0;
  if (timer_) timer_->invalidate();
  timer_ = fnd::Timer::scheduled(kPollInterval, true, [this](fnd::Timer&) { poll(); });
}

void DemoWalk::poll() {
  // An empty list finishes successfully on the first poll.
  if (next_ >= steps_.size()) return finish(true, {});
  const Step& step = steps_[next_];
  if (!step.ready()) {
    waited_ += kPollInterval;
    // The wait grows by kPollInterval per tick, so with 0.1 and 20 a step fails after about two
    // hundred unsuccessful checks.
    if (waited_ > kStepTimeLimit) finish(false, step.name);
    return;
  }
  waited_ = 0;
  // The step counts as taken before its callbacks run, so its action runs only once.
  ++next_;
  if (reached_) reached_(step.name);
  step.act();
  // After the last action the walk finishes at once, not on the next tick.
  if (next_ >= steps_.size()) finish(true, {});
}

void DemoWalk::finish(bool ok, const std::string& name) {
  if (timer_) timer_->invalidate();
  // Clearing timer_ is what isRunning reports; ended_ runs afterwards, so it may call start again.
  timer_ = nullptr;
  if (ended_) ended_(ok, name);
}
