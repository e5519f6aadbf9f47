/*
 * Runs the preview walk one step per advance() call: each call looks for the screen the current
 * step needs, acts through its controls and moves step_ on, or returns false and leaves step_ as
 * it was. The static lookups read the SDK's navigation controller and the alert journal afresh
 * each time, so a caller can poll advance() repeatedly; once step_ reaches Launching every call
 * returns false.
 */
#include "app/DemoPreviewWalk.h"

#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/ViewControllers/preview/DWSimulatorLoginViewController.h"
#include "sdk/ViewControllers/preview/DWSimulatorProjectsListViewController.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/testing/Dialogs.h"

std::shared_ptr<DWSimulatorLoginViewController> DemoPreviewWalk::ownerLogin() {
  auto nav = DriftWellBuilderSDK::sharedSDK()->navController();
  return nav ? std::dynamic_pointer_cast<DWSimulatorLoginViewController>(nav->presentedViewController()) : nullptr;
}

std::shared_ptr<DWSimulatorProjectsListViewController> DemoPreviewWalk::loadedProjectList() {
  auto sdk = DriftWellBuilderSDK::sharedSDK();
  auto list = sdk->simulatorProjectsListController();
  auto nav = sdk->navController();
  // Null while anything is presented over the list, while it is still loading, or while it has no
  // projects yet.
  if (!list || !nav || nav->presentedViewController() || list->loading() || list->projects().empty()) return nullptr;
  if (ui::AlertJournal::shared()->topAlert()) return nullptr;  // "Login successfully" closes first
  return list;
}

bool DemoPreviewWalk::advance() {
  switch (step_) {
    case Step::OwnerLogin: {
      auto login = ownerLogin();
      // While a login is in flight the walk waits rather than sending the form again.
      if (!login || login->isLoggingIn()) return false;
      login->emailField()->setText(email_);
      login->passwordField()->setText(password_);
      login->loginButtonPressed();
      step_ = Step::ProjectList;
      return true;
    }
    case Step::ProjectList: {
      auto list = loadedProjectList();
      if (!list) return false;
      // Index path {0, 0} is the first project of the first section.
      list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
      // When no "OK" alert can be tapped, step_ stays at ProjectList, so the next call selects the
      // row again.
      if (!ui::testing::tapAlertButton("OK")) return false;
      step_ = Step::Launching;
      return true;
    }
    case Step::Launching:
      return false;
  }
  return false;
}
