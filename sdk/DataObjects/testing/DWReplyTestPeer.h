#pragma once
// What tests read of DWReply beyond what callers use.
// Application code never includes this header.
#include "sdk/DataObjects/DWReply.h"

class DWReplyTestPeer {
public:
  static const std::optional<std::string>& userLastName(const DWReply& reply) { return reply.userLastName_; }
};
