#pragma once
// What tests read of ComposeViewController beyond what callers use.
// Application code never includes this header.
#include "social/ComposeViewController.h"

namespace social {

class ComposeViewControllerTestPeer {
public:
  static ComposeService service(const ComposeViewController& controller) { return controller.service_; }
  static const std::vector<std::string>& urls(const ComposeViewController& controller) { return controller.urls_; }
};

}  // namespace social
