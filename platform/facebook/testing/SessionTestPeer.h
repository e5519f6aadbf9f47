#pragma once
// What tests read of Session beyond what callers use.
// Application code never includes this header.
#include "facebook/Session.h"

namespace fb {

class SessionTestPeer {
public:
  static std::optional<AccessTokenData> accessTokenData(const Session& session) { return session.token_; }
};

}  // namespace fb
