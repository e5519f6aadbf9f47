#pragma once
// What tests read of DW_RSSItem beyond what callers use.
// Application code never includes this header.
#include "sdk/DataObjects/DW_RSSItem.h"

class DW_RSSItemTestPeer {
public:
  static const nlohmann::json& thumbnailsArray(const DW_RSSItem& item) { return item.thumbnailsArray_; }
  static const nlohmann::json& updateDate(const DW_RSSItem& item) { return item.updateDate_; }
  static const nlohmann::json& builderComments(const DW_RSSItem& item) { return item.builderComments_; }
};
