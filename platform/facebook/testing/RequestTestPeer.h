#pragma once
// What tests read of Request beyond what callers use.
// Application code never includes this header.
#include "facebook/Request.h"

namespace fb {

class RequestTestPeer {
public:
  static const nlohmann::json& parameters(const Request& request) { return request.parameters_; }
};

}  // namespace fb
