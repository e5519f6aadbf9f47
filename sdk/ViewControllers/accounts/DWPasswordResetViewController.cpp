/*
 * Lets the user ask the builder backend to mail a password reset for an e-mail address. loadView
 * builds the close button, title, wrapping instructions and a framed box that holds the e-mail
 * field between its side parts with "OK" at the right. viewDidLayoutSubviews places the close
 * button and title for phone or pad, then layoutBelowTitle stacks the rest under the title,
 * centred. sendButtonPressed validates the address, sends it with the user manager's id, and locks
 * the field and "OK" through setSending until a callback runs. Success shows an alert and
 * dismisses on its OK; a backend refusal reports an unrecognised address; other failures unlock
 * and report the lost connection.
 */
#include "sdk/ViewControllers/accounts/DWPasswordResetViewController.h"

#include "fnd/Log.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWInputValidator.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/Views/DWFindAndResignFirstResponder.h"

namespace {

// The box's side parts: "OK" on the right, the field between them.
constexpr double kBoxButtonWidth = 43;

// Centres the view horizontally on `centerX`, keeping its y.
void centerX(ui::View& view, double centerX) { view.setCenter(gfx::Point(centerX, view.center().y)); }

}  // namespace

void DWPasswordResetViewController::loadView() {
  ui::ViewController::loadView();
  auto v = view();
  v->setBackgroundColor(DWBackgroundColor());
  // Button targets hold only this weak pointer, so they never keep the screen alive and do nothing
  // once it is gone.
  std::weak_ptr<DWPasswordResetViewController> weak =
      std::static_pointer_cast<DWPasswordResetViewController>(shared_from_this());

  buttonCancel_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  buttonCancel_->setImage(DWGetImageFromBundle("FBDialogClose.png"));
  buttonCancel_->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->cancelButtonPressed();
  }, ui::ControlEvents::TouchUpInside);
  v->addSubview(buttonCancel_);

  labelTitle_ = ui::make<ui::Label>();
  labelTitle_->setText("Reset your Password");
  labelTitle_->setFont(ui::Font::boldSystemFontOfSize(20));
  labelTitle_->setTextColor(gfx::Color::whiteColor());
  labelTitle_->setTextAlignment(ui::TextAlignment::Center);
  labelTitle_->setNumberOfLines(1);
  labelTitle_->setBackgroundColor(gfx::Color::clearColor());
  v->addSubview(labelTitle_);

  passwordResetBox_ = ui::make<ui::ImageView>(DWGetImageFromBundle("DWPasswordReset.png"));
  v->addSubview(passwordResetBox_);

  emailField_ = ui::make<ui::TextField>();
  emailField_->setTextAlignment(ui::TextAlignment::Left);
  emailField_->setFont(ui::Font::systemFontOfSize(18));
  emailField_->setAdjustsFontSizeToFitWidth(true);
  emailField_->setMinimumFontSize(16);
  emailField_->setTextColor(gfx::Color::darkGrayColor());
  emailField_->setPlaceholder("Email");
  emailField_->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  // The screen is its own field delegate, so the return key reaches textFieldShouldReturn and only
  // closes the keyboard.
  emailField_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
  v->addSubview(emailField_);

  buttonSend_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  buttonSend_->setTitle("OK");
  buttonSend_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
  // Sent the moment the finger lands: sliding off does not take it back.
  buttonSend_->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->sendButtonPressed();
  }, ui::ControlEvents::TouchDown);
  v->addSubview(buttonSend_);

  labelInstructions_ = ui::make<ui::Label>();
  labelInstructions_->setText(
      "Enter your account's email address and press send. A password reset email will be sent to your email "
      "address.");
  labelInstructions_->setFont(ui::Font::systemFontOfSize(14));
  labelInstructions_->setTextColor(gfx::Color::lightGrayColor());
  labelInstructions_->setTextAlignment(ui::TextAlignment::Center);
  labelInstructions_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  // Zero lines lets the text wrap onto as many lines as the 42-point-high frame set in layout can
  // show.
  labelInstructions_->setNumberOfLines(0);
  labelInstructions_->setBackgroundColor(gfx::Color::clearColor());
  v->addSubview(labelInstructions_);
}

void DWPasswordResetViewController::viewDidLayoutSubviews() {
  ui::ViewController::viewDidLayoutSubviews();
  if (DWIsPad())
    layoutForIPad();
  else
    layoutForIPhone();
}

void DWPasswordResetViewController::layoutForIPhone() {
  buttonCancel_->setFrame(gfx::Rect(5, 25, 29, 29));
  // Phone: the close button ends at y 54 (25 + 29), so the title starts at y 104.
  labelTitle_->setFrame(gfx::Rect(0, buttonCancel_->frame().maxY() + 50, 260, 26));
  layoutBelowTitle();
}

void DWPasswordResetViewController::layoutForIPad() {
  const gfx::Rect bounds = view()->bounds();
  buttonCancel_->setFrame(gfx::Rect(5, 25, 40, 40));
  labelTitle_->setFrame(gfx::Rect(0, 0, 260, 26));
  // Pad: the title's centre sits one title height (26) above the middle of the screen.
  labelTitle_->setCenter(gfx::Point(bounds.midX(), bounds.midY() - labelTitle_->frame().height()));
  layoutBelowTitle();
}

void DWPasswordResetViewController::layoutBelowTitle() {
  const double mid = view()->bounds().midX();
  centerX(*labelTitle_, mid);
  // The instructions start 30 below the title and the box 16 below the instructions. Both are 301
  // wide and centred on the view.
  labelInstructions_->setFrame(gfx::Rect(0, labelTitle_->frame().maxY() + 30, 301, 42));
  centerX(*labelInstructions_, mid);
  passwordResetBox_->setFrame(gfx::Rect(0, labelInstructions_->frame().maxY() + 16, 301, 42));
  centerX(*passwordResetBox_, mid);
  const gfx::Rect box = passwordResetBox_->frame();
  // Worked example: the box is 301 wide, so "OK" takes its right 43 points and the field starts 43
  // in from the left with a width of 301 - 86 = 215.
  buttonSend_->setFrame(gfx::Rect(box.maxX() - kBoxButtonWidth, box.minY(), kBoxButtonWidth, box.height()));
  emailField_->setFrame(
      gfx::Rect(box.minX() + kBoxButtonWidth, box.minY(), box.width() - 2 * kBoxButtonWidth, box.height()));
}

void DWPasswordResetViewController::cancelButtonPressed() { dismissViewControllerAnimated(true); }

void DWPasswordResetViewController::sendButtonPressed() {
  // Kept even when it fails the check, so fieldEmail() shows the last text that was tried.
  fieldEmail_ = emailField_->text();
  if (!DWInputValidator::validateEmailAddress(fieldEmail_)) {
    DWShowOKAlert("Error", "Please complete the email address field and make sure there are no mistakes.");
    emailField_->resignFirstResponder();
    return;
  }
  auto client = DWBuilderClient::sharedClient();
  // With no shared client, the screen behaves as if the backend refused: didFail unlocks and shows
  // "Unrecognized".
  if (!client) {
    didFail();
    return;
  }
  // The callbacks hold a strong pointer, so the screen stays alive until the backend answers,
  // unlike the button targets.
  auto self = std::static_pointer_cast<DWPasswordResetViewController>(shared_from_this());
  client->requestPasswordResetWithEmail(
      fieldEmail_, DWUserManager::sharedManager()->getId(), [self](const nlohmann::json&) { self->didSuceed(); },
      DWAlertingConnectionFailures([self](const fnd::Error& error) {
        DWLog("password reset failed: %s", error.localizedDescription.c_str());
        // A refusal means the address was not accepted and goes to didFail. Any other error only
        // unlocks and shows the connection message.
        if (DWIsBackendRefusal(error)) {
          self->didFail();
        } else {
          self->setSending(false);
          DWShowOKAlert("Error", kDWConnectionFailedMessage);
        }
      }));
  emailField_->resignFirstResponder();
  // Success never unlocks: the screen is dismissed when its alert is closed.
  setSending(true);
}

void DWPasswordResetViewController::didSuceed() {
  auto self = std::static_pointer_cast<DWPasswordResetViewController>(shared_from_this());
  // Dismissal waits until the user closes the alert.
  DWShowOKAlert("Check Your Email", "You have been sent an email with instructions on how to reset your password.",
                [self] { self->dismissViewControllerAnimated(true); });
}

void DWPasswordResetViewController::didFail() {
  setSending(false);
  DWShowOKAlert("Unrecognized",
                "The email address you provided was not recognized by our system. Please check your email address to "
                "make sure you are using the correct one.");
}

void DWPasswordResetViewController::setSending(bool sending) {
  // Only touches are blocked; the field and button look the same while locked.
  emailField_->setUserInteractionEnabled(!sending);
  buttonSend_->setUserInteractionEnabled(!sending);
}

bool DWPasswordResetViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

// A touch on the background closes the keyboard for whichever field holds it.
void DWPasswordResetViewController::touchesBegan(const ui::Touch&) { findAndResignFirstResponder(*view()); }
