/*
 * Implements DWCount, which keeps a count both in the kind it arrived in and as a loose integer.
 * Also builds a DWFeedAccount from a feed's account information. The constructor reads the id, six
 * counts and the following flag in its initializer list. It then reads the eight text fields
 * through readFields, which maps keys onto member pointers.
 */
#include "sdk/DataObjects/DWFeedAccount.h"

#include "fnd/Json.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/DataObjects/DWRecordReading.h"

using namespace dw::records;

DWCount DWCount::read(const nlohmann::json& entry, const std::string& key) {
  DWCount count;
  const nlohmann::json* value = fnd::jsonValue(entry, key);
  if (!value) return count;
  // Computed for any present value, so a text "12" still yields integer 12 while value_ keeps the
  // text.
  count.integer_ = fnd::jsonIntegerValue(*value);
  // The integer test comes first so that 7 stays a long long rather than becoming 7.0.
  if (value->is_number_integer()) {
    count.value_ = value->get<long long>();
  } else if (value->is_number()) {
    count.value_ = value->get<double>();
  } else if (value->is_string()) {
    count.value_ = value->get<std::string>();
  }
  return count;
}

DWCount DWCount::of(long long value) {
  DWCount count;
  count.value_ = value;
  // Both parts are set from one value, so integerValue() and number() agree for counts built here.
  count.integer_ = value;
  return count;
}

std::optional<double> DWCount::number() const {
  if (const auto* n = std::get_if<long long>(&value_)) return static_cast<double>(*n);
  if (const auto* n = std::get_if<double>(&value_)) return *n;
  return std::nullopt;
}

std::optional<std::string> DWCount::numberText() const {
  if (const auto* n = std::get_if<long long>(&value_)) return DWAddCommasToNumber(*n);
  if (const auto* n = std::get_if<double>(&value_)) return DWAddCommasToNumber(*n);
  return std::nullopt;
}

std::optional<std::string> DWCount::plainText() const {
  if (const auto* n = std::get_if<long long>(&value_)) return std::to_string(*n);
  // The namespace qualifier is needed: an unqualified numberText inside this member would find
  // DWCount::numberText() first.
  if (const auto* n = std::get_if<double>(&value_)) return dw::records::numberText(nlohmann::json(*n));
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  return std::nullopt;
}

std::string DWCount::groupedText() const {
  if (auto grouped = numberText()) return *grouped;
  if (const auto* text = std::get_if<std::string>(&value_)) {
    // The number is truncated, so the text "1234.9" gives "1,234" (in a locale grouping by
    // commas); "many" is returned unchanged.
    if (auto number = DWDecimalNumberFromString(*text)) return DWAddCommasToNumber(static_cast<long long>(*number));
    return *text;
  }
  // Reached only for a count that held nothing (a missing key or an unreadable kind).
  return "";
}

DWFeedAccount::DWFeedAccount(const nlohmann::json& info)
    : empty_(!info.is_object() || info.empty()),
      accountID_(identifierText(info, "id")),
      followers_(DWCount::read(info, "followers")),
      friends_(DWCount::read(info, "friends")),
      posts_(DWCount::read(info, "posts")),
      loopCount_(DWCount::read(info, "loopCount")),
      likes_(DWCount::read(info, "likes")),
      talkingAboutCount_(DWCount::read(info, "talkingAboutCount")),
      following_(fnd::jsonTruthy(info, "following")) {
  // Fields missing from this list, or keys spelled differently, stay nullopt.
  readFields<DWFeedAccount>(*this, info,
                            {{"name", &DWFeedAccount::name_},
                             {"screenName", &DWFeedAccount::screenName_},
                             {"description", &DWFeedAccount::accountDescription_},
                             {"category", &DWFeedAccount::category_},
                             {"thumbnailBig", &DWFeedAccount::thumbnailBig_},
                             {"thumbnailSmall", &DWFeedAccount::thumbnailSmall_},
                             {"coverImage", &DWFeedAccount::coverImage_},
                             {"link", &DWFeedAccount::link_}});
}
