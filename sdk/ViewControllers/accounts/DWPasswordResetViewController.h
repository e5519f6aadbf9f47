#pragma once
// The password reset, presented by the login screens: one e-mail address
// sent to the builder backend, which mails the user a way to choose a new
// password. "OK" sends on touch-down. Portrait only.
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

class DWPasswordResetViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
  DWPasswordResetViewController() = default;
  const std::shared_ptr<ui::Button>& buttonCancel() const { return buttonCancel_; }
  const std::shared_ptr<ui::Label>& labelTitle() const { return labelTitle_; }
  const std::shared_ptr<ui::Label>& labelInstructions() const { return labelInstructions_; }
  const std::shared_ptr<ui::ImageView>& passwordResetBox() const { return passwordResetBox_; }

  const std::shared_ptr<ui::TextField>& emailField() const { return emailField_; }
  const std::shared_ptr<ui::Button>& buttonSend() const { return buttonSend_; }
  const std::string& fieldEmail() const { return fieldEmail_; }

  // The view in DWBackgroundColor(), the title, instructions, the framed
  // field with its "OK" and the close button.
  void loadView() override;
  void viewDidLayoutSubviews() override;
  bool shouldAutorotate() override { return false; }
  unsigned supportedInterfaceOrientations() override { return ui::InterfaceOrientationMask::Portrait; }
  void layoutForIPhone();
  void layoutForIPad();

  void cancelButtonPressed();
  // Checks the address and asks the backend for the reset mail; the field
  // and "OK" take no touches until the backend has answered.
  void sendButtonPressed();
  void didSuceed();
  void didFail();

  // The return key only closes the keyboard.
  bool textFieldShouldReturn(ui::TextField& field) override;
  void touchesBegan(const ui::Touch& touch) override;

private:
  void setSending(bool sending);
  // The title, instructions, box, "OK" and field from the title's frame down.
  void layoutBelowTitle();

  std::shared_ptr<ui::Button> buttonCancel_;
  std::shared_ptr<ui::Label> labelTitle_;
  std::shared_ptr<ui::Label> labelInstructions_;
  std::shared_ptr<ui::ImageView> passwordResetBox_;
  std::shared_ptr<ui::TextField> emailField_;
  std::shared_ptr<ui::Button> buttonSend_;
  std::string fieldEmail_;
};
