#pragma once
// What tests read of DWChannel beyond what callers use.
// Application code never includes this header.
#include "sdk/DataObjects/DWChannel.h"

class DWChannelTestPeer {
public:
  static long long order(const DWChannel& channel) { return channel.order_; }
  static const std::optional<double>& totalCount(const DWChannel& channel) { return channel.totalCount_; }
};
