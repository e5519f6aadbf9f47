#pragma once
// What tests read of PageControl beyond what callers use.
// Application code never includes this header.
#include "ui/PageControl.h"

namespace ui {

class PageControlTestPeer {
public:
  static long numberOfPages(const PageControl& control) { return control.pages_; }
};

}  // namespace ui
