/*
 * Fills the feed-header settings from one JSON object. Title and icon are read by hand because
 * each treats values of other kinds in its own way; the three cover fields go through the shared
 * reader.
 */
#include "sdk/DataObjects/DW_RSSFeedSettings.h"

#include "sdk/DataObjects/DWRecordReading.h"

DW_RSSFeedSettings::DW_RSSFeedSettings(const nlohmann::json& settings) {
  // A non-object argument (null, an array, a text) leaves the defaults: empty title, no icon and
  // no cover fields.
  if (!settings.is_object()) return;
  if (const auto* title = fnd::jsonValue(settings, "title_rss"); !dw::records::isEmptyValue(title))
    title_ = title->is_string() ? title->get<std::string>() : title->dump();
  // Unlike the title, an icon of another kind is not dumped: it becomes the empty text. An
  // explicit null is treated like a missing key.
  if (const auto* icon = fnd::jsonValue(settings, "icon_rss"); icon && !icon->is_null())
    icon_ = icon->is_string() ? icon->get<std::string>() : std::string();
  dw::records::readFields<DW_RSSFeedSettings>(*this, settings,
                                              {{"rss_background_type", &DW_RSSFeedSettings::backgroundType_},
                                               {"rss_background_image", &DW_RSSFeedSettings::backgroundImage_},
                                               {"rss_background_color", &DW_RSSFeedSettings::backgroundColor_}});
}
