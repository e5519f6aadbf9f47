/*
 * Builds a DWChannel from one channel-group entry through its setters. A property is set only when
 * its key holds the expected kind, so the others keep their defaults (nullopt, order 0).
 * description() prints all eight properties through describeObject.
 */
#include "sdk/DataObjects/DWChannel.h"

#include "fnd/Json.h"
#include "sdk/DataObjects/DWRecordReading.h"

using namespace dw::records;

std::shared_ptr<DWChannel> DWChannel::initWithEntry(const nlohmann::json& entry) {
  auto channel = std::make_shared<DWChannel>();
  // A text contentId is ignored; a number becomes decimal text through dw::records::numberText.
  if (const nlohmann::json* id = fnd::jsonValue(entry, "contentId"); id && id->is_number()) {
    channel->setChannelID(numberText(*id));
  }
  if (auto v = fnd::jsonString(entry, "contentType")) channel->setChannelType(std::move(*v));
  if (auto v = fnd::jsonString(entry, "subType")) channel->setSubtype(std::move(*v));
  if (auto v = fnd::jsonString(entry, "name")) channel->setName(std::move(*v));
  if (const nlohmann::json* order = fnd::jsonValue(entry, "order"); order && order->is_number()) {
    // Read loosely to a whole number, so 3.7 gives order 3.
    channel->setOrder(fnd::jsonIntegerValue(*order));
  }
  if (auto v = fnd::jsonString(entry, "pageAction")) channel->setPageAction(std::move(*v));
  // Only space characters are removed, so "a b.html" becomes "ab.html"; tabs and other whitespace
  // stay.
  if (auto v = fnd::jsonString(entry, "pageContentUrl")) channel->setPageContentUrl(replacingAll(*v, " ", ""));
  // Always set, because no count key is read from the entry: a new channel reports 0 rather than
  // no count.
  channel->setTotalCount(0.0);
  return channel;
}

std::string DWChannel::description() const {
  return describeObject("DWChannel", this, {
      {"channelID", describe(channelID_)},
      {"channelType", describe(channelType_)},
      {"subtype", describe(subtype_)},
      {"name", describe(name_)},
      {"order", describe(order_)},
      {"pageAction", describe(pageAction_)},
      {"pageContentUrl", describe(pageContentUrl_)},
      {"totalCount", describe(totalCount_)}

  });
}
