#pragma once
// What tests read of MailComposeViewController beyond what callers use.
// Application code never includes this header.
#include "ui/MailComposeViewController.h"

namespace ui {

class MailComposeViewControllerTestPeer {
public:
  static const std::string& messageBody(const MailComposeViewController& controller) { return controller.body_; }
};

}  // namespace ui
