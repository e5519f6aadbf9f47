#pragma once
// The preview login: the channel owner signs in to see their projects. Its
// form is not built yet; what the facade relies on is here: a successful
// login keeps the owner's access token in the configuration store and the
// e-mail and password in the secret store under the Info "DWAppBundleId",
// has the project list reload, and dismisses the screen.
#include <string>

#include "ui/ViewController.h"

class DWSimulatorLoginViewController : public ui::ViewController {
public:
  DWSimulatorLoginViewController();

  void loginSucceeded(const std::string& accessToken, const std::string& email, const std::string& password);
  // The secret-store item that holds the owner's credentials.
  static std::string credentialsItemName();
};
