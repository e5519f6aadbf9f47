/*
 * Turns one RSS entry into a shared DW_RSSItem. The raw entry is kept first; then the text fields
 * are read by the shared reader, the "thumbnails" array is filtered down to its texts, and the
 * comment count is read only when it is a non-empty number or text.
 */
#include "sdk/DataObjects/DW_RSSItem.h"

#include "fnd/Json.h"
#include "sdk/DataObjects/DWRecordReading.h"

// Delegates to the shared emptiness test, so a missing key, null and empty texts or containers all
// count as empty.
bool IsItemEmpty(const nlohmann::json* obj) { return dw::records::isEmptyValue(obj); }

std::shared_ptr<DW_RSSItem> DW_RSSItem::initWithInfoDict(const nlohmann::json& info) {
  auto item = std::make_shared<DW_RSSItem>();
  // Stored whole before any field is read, so originalDict() also keeps the keys this reader
  // ignores.
  item->setOriginalDict(info);
  dw::records::readFields<DW_RSSItem>(*item, info,
                                      {{"id", &DW_RSSItem::itemID_},
                                       {"title", &DW_RSSItem::title_},
                                       {"description", &DW_RSSItem::rssDescription_},
                                       {"content", &DW_RSSItem::content_},
                                       {"thumbnail", &DW_RSSItem::thumbnail_},
                                       {"added", &DW_RSSItem::addedDate_},
                                       {"publishdate", &DW_RSSItem::publishDate_},
                                       {"updateDate", &DW_RSSItem::updateDate_},
                                       {"url", &DW_RSSItem::url_}});
  if (auto thumbnails = fnd::jsonArray(info, "thumbnails")) {
    // Elements that are not texts are dropped without notice: for example ["a.jpg", 3, null] gives
    // a one-element array.
    for (const auto& thumbnail : *thumbnails)
      if (thumbnail.is_string()) item->thumbnailsArray_.push_back(thumbnail.get<std::string>());
  }
  // A number, or a number written as text; 0 for anything else.
  const nlohmann::json* comments = fnd::jsonValue(info, "builderComments");
  // A missing, null or "" value, a boolean, or an array or object leaves the default count of 0
  // untouched.
  if (!IsItemEmpty(comments) && (comments->is_number() || comments->is_string())) {
    item->builderComments_ = DWCount::read(info, "builderComments");
  }
  return item;
}
