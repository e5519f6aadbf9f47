#include "sdk/DataObjects/DW_RSSItem.h"

#include "fnd/Json.h"
#include "sdk/DataObjects/DWRecordReading.h"

bool IsItemEmpty(const nlohmann::json* obj) { return dw::records::isEmptyValue(obj); }

std::shared_ptr<DW_RSSItem> DW_RSSItem::initWithInfoDict(const nlohmann::json& info) {
  auto item = std::make_shared<DW_RSSItem>();
  item->setOriginalDict(info);
  auto value = [&](const char* key, nlohmann::json fallback) -> nlohmann::json {
    const nlohmann::json* v = fnd::jsonValue(info, key);
    return IsItemEmpty(v) ? fallback : *v;
  };
  item->setItemID(value("id", ""));
  item->setTitle(value("title", ""));
  item->setRssDescription(value("description", ""));
  item->setContent(value("content", ""));
  item->setThumbnailsArray(value("thumbnails", nlohmann::json::array()));
  item->setThumbnail(value("thumbnail", ""));
  item->setAddedDate(value("added", ""));
  item->setPublishDate(value("publishdate", ""));
  item->setUpdateDate(value("updateDate", ""));
  item->setUrl(value("url", ""));
  item->setBuilderComments(value("builderComments", 0));
  return item;
}
