#pragma once
// The sign-up screen the login landing screen presents. Its form is not
// built yet: it shows an empty screen.
#include "ui/ViewController.h"

class DWRegisterViewController : public ui::ViewController {
public:
  DWRegisterViewController() = default;
};
