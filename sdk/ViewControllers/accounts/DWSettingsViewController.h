#pragma once
// The settings screen of the menu's settings entry. Its rows (linked
// accounts, player settings, Facebook log-in and log-out) are not built yet.
#include "ui/ViewController.h"

class DWSettingsViewController : public ui::ViewController {
public:
  DWSettingsViewController();
};
