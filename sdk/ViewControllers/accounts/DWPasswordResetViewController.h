#pragma once
// The password reset the e-mail login presents. Its form is not built yet:
// it shows an empty screen.
#include "ui/ViewController.h"

class DWPasswordResetViewController : public ui::ViewController {
public:
  DWPasswordResetViewController() = default;
};
