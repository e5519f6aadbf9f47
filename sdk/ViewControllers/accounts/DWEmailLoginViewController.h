#pragma once
// The e-mail login screen. Its form is not built yet; after a successful
// login it finishes like the login landing screen.
#include "ui/ViewController.h"

class DWEmailLoginViewController : public ui::ViewController {
public:
  DWEmailLoginViewController() = default;
  void didSuceed();
};
