/*
 * Gives tests read-only access to the private cancel and send buttons, title and instruction
 * labels and box image view of a DWPasswordResetViewController. Each getter returns a const
 * reference to the controller's own member, so the result is valid only while that controller
 * lives.
 */
#pragma once
// What tests read of DWPasswordResetViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/accounts/DWPasswordResetViewController.h"

class DWPasswordResetViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::Button>& buttonCancel(const DWPasswordResetViewController& controller) {
    return controller.buttonCancel_;
  }
  static const std::shared_ptr<ui::Label>& labelTitle(const DWPasswordResetViewController& controller) {
    return controller.labelTitle_;
  }
  static const std::shared_ptr<ui::Label>& labelInstructions(const DWPasswordResetViewController& controller) {
    return controller.labelInstructions_;
  }
  static const std::shared_ptr<ui::ImageView>& passwordResetBox(const DWPasswordResetViewController& controller) {
    return controller.passwordResetBox_;
  }
  static const std::shared_ptr<ui::Button>& buttonSend(const DWPasswordResetViewController& controller) {
    return controller.buttonSend_;
  }
};
