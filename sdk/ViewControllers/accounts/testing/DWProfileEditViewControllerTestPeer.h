/*
 * Gives tests read-only access to the private state of a DWProfileEditViewController: its buttons,
 * labels, image views, the image picker and the birthdate, photo and shift fields. Each getter is
 * a static function that takes the controller and hands back its member, mostly as a const
 * reference. Such a reference shows later changes to the member and must not outlive the
 * controller.
 */
#pragma once
// What tests read of DWProfileEditViewController beyond what callers use.
// Application code never includes this header.
#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"

class DWProfileEditViewControllerTestPeer {
public:
  static const std::shared_ptr<ui::ImageView>& genderButtonBG(const DWProfileEditViewController& controller) {
    return controller.genderButtonBG_;
  }
  static const std::shared_ptr<ui::Label>& labelInstructions(const DWProfileEditViewController& controller) {
    return controller.labelInstructions_;
  }
  static const std::shared_ptr<ui::Button>& buttonBirthdate(const DWProfileEditViewController& controller) {
    return controller.buttonBirthdate_;
  }
  static const std::shared_ptr<ui::Button>& buttonSave(const DWProfileEditViewController& controller) {
    return controller.buttonSave_;
  }
  static const std::shared_ptr<ui::Button>& buttonMale(const DWProfileEditViewController& controller) {
    return controller.buttonMale_;
  }
  static const std::shared_ptr<ui::Button>& buttonFemale(const DWProfileEditViewController& controller) {
    return controller.buttonFemale_;
  }
  static const std::shared_ptr<ui::Button>& buttonPhoto(const DWProfileEditViewController& controller) {
    return controller.buttonPhoto_;
  }
  static const std::shared_ptr<ui::Label>& emailLabel(const DWProfileEditViewController& controller) {
    return controller.emailLabel_;
  }
  static const std::shared_ptr<ui::ImagePickerController>& picker(const DWProfileEditViewController& controller) {
    return controller.picker_;
  }
  // Returned by value, unlike the other getters, so a test gets a snapshot that later changes to
  // the controller do not alter.
  static double shiftValue(const DWProfileEditViewController& controller) { return controller.shiftValue_; }
  static const std::string& fieldBirthdateString(const DWProfileEditViewController& controller) {
    return controller.fieldBirthdateString_;
  }
  // An empty optional here means the controller holds no birthdate at all, which is different from
  // holding an empty birthdate string.
  static const std::optional<fnd::Date>& fieldBirthdate(const DWProfileEditViewController& controller) {
    return controller.fieldBirthdate_;
  }
  static const std::shared_ptr<gfx::Image>& fieldUserPhoto(const DWProfileEditViewController& controller) {
    return controller.fieldUserPhoto_;
  }
};
