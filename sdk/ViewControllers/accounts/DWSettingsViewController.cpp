#include "sdk/ViewControllers/accounts/DWSettingsViewController.h"

DWSettingsViewController::DWSettingsViewController() {
  setTitle("Settings");
}
