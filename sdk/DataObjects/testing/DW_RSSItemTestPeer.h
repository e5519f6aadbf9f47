#pragma once
// What tests read of DW_RSSItem beyond what callers use.
// Application code never includes this header.
#include "sdk/DataObjects/DW_RSSItem.h"

class DW_RSSItemTestPeer {
public:
  static const std::vector<std::string>& thumbnailsArray(const DW_RSSItem& item) { return item.thumbnailsArray_; }
  static const std::string& updateDate(const DW_RSSItem& item) { return item.updateDate_; }
  static const DWCount& builderComments(const DW_RSSItem& item) { return item.builderComments_; }
};
