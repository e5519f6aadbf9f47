#pragma once
// What tests read of Instagram beyond what callers use.
// Application code never includes this header.
#include "social/Instagram.h"

namespace social {

class InstagramTestPeer {
public:
  static const std::string& clientId(const Instagram& instagram) { return instagram.clientId_; }
  // The state of the login under way; empty when none is.
  static const std::string& pendingState(const Instagram& instagram) { return instagram.pendingState_; }
};

}  // namespace social
