#pragma once
// What tests read of DWRegisterViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/accounts/DWRegisterViewController.h"

class DWRegisterViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::Button>& buttonCancel(const DWRegisterViewController& controller) {
    return controller.buttonCancel_;
  }
  static const std::shared_ptr<ui::Button>& buttonSend(const DWRegisterViewController& controller) {
    return controller.buttonSend_;
  }
  static const std::shared_ptr<ui::View>& requiredDataView(const DWRegisterViewController& controller) {
    return controller.requiredDataView_;
  }
  static const std::shared_ptr<ui::View>& optionalDataView(const DWRegisterViewController& controller) {
    return controller.optionalDataView_;
  }
  static const std::shared_ptr<ui::Button>& buttonFB(const DWRegisterViewController& controller) {
    return controller.buttonFB_;
  }
  static const std::shared_ptr<ui::Button>& buttonBirthdate(const DWRegisterViewController& controller) {
    return controller.buttonBirthdate_;
  }
  static const std::shared_ptr<ui::Button>& buttonGender(const DWRegisterViewController& controller) {
    return controller.buttonGender_;
  }
  static const std::shared_ptr<ui::Label>& labelInstructions(const DWRegisterViewController& controller) {
    return controller.labelInstructions_;
  }
  static const std::shared_ptr<ui::Button>& privacyButton(const DWRegisterViewController& controller) {
    return controller.privacyButton_;
  }
  static const std::shared_ptr<ui::Button>& buttonTryAsGuest(const DWRegisterViewController& controller) {
    return controller.buttonTryAsGuest_;
  }
  static const std::shared_ptr<ui::View>& formBackground(const DWRegisterViewController& controller) {
    return controller.formBackground_;
  }
  // The return-key order: e-mail, password, first name, last name.
  static const std::vector<std::shared_ptr<ui::TextField>>& textfieldsArray(const DWRegisterViewController& controller) {
    return controller.textfieldsArray_;
  }
  // "dd-MM-yyyy"; unset until the date wheel has turned once.
  static const std::optional<std::string>& fieldBirthdateString(const DWRegisterViewController& controller) {
    return controller.fieldBirthdateString_;
  }
  static const std::optional<fnd::Date>& fieldBirthdate(const DWRegisterViewController& controller) {
    return controller.fieldBirthdate_;
  }
  static double shiftValue(const DWRegisterViewController& controller) { return controller.shiftValue_; }
  // True from "Sign Me Up" until the backend has answered.
  static bool isRegistering(const DWRegisterViewController& controller) { return controller.registering_; }
};
