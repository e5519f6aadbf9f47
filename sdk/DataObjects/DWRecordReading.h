#pragma once
// Small readers shared by the record classes: how a value of a backend entry
// becomes a record property. Kept private to the records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <initializer_list>

#include <nlohmann/json.hpp>

#include "fnd/Clock.h"
#include "fnd/Json.h"

namespace dw::records {

// Missing, null, an empty text, an empty array or an empty object.
bool isEmptyValue(const nlohmann::json* value);
bool isEmptyValue(const nlohmann::json& obj, const std::string& key);

// Every occurrence of `from` replaced by `to`.
std::string replacingAll(std::string text, const std::string& from, const std::string& to);

// The decimal text of a JSON number: integers without a fraction, others in
// their shortest form.
std::string numberText(const nlohmann::json& number);

// An identifier sent as a text or a number: the text as it stands, the
// number in its decimal form; none for anything else.
std::optional<std::string> identifierText(const nlohmann::json& entry, const std::string& key);

// A record's table of keys and fields: each key read with the checked reader
// of its kind and kept in its field only when it holds that kind (a missing
// key, null or another kind leaves the field as it was).
template <class Record>
struct TextField {
  const char* key;
  std::optional<std::string> Record::*field;
};
template <class Record>
struct NumberField {
  const char* key;
  std::optional<double> Record::*field;
};
template <class Record>
struct FlagField {
  const char* key;
  std::optional<bool> Record::*field;
};

template <class Record>
void readFields(Record& record, const nlohmann::json& entry, std::initializer_list<TextField<Record>> texts,
                std::initializer_list<NumberField<Record>> numbers = {},
                std::initializer_list<FlagField<Record>> flags = {}) {
  for (const auto& f : texts)
    if (auto v = fnd::jsonString(entry, f.key)) record.*(f.field) = std::move(*v);
  for (const auto& f : numbers)
    if (auto v = fnd::jsonNumber(entry, f.key)) record.*(f.field) = *v;
  for (const auto& f : flags)
    if (auto v = fnd::jsonBool(entry, f.key)) record.*(f.field) = *v;
}

// A table of text fields that show what the feed sent as text: a text as it
// stands, a number in its decimal form (identifierText); a missing key, null
// or another kind leaves the field as it was (empty unless set before).
template <class Record>
struct ShownTextField {
  const char* key;
  std::string Record::*field;
};

template <class Record>
void readFields(Record& record, const nlohmann::json& entry, std::initializer_list<ShownTextField<Record>> texts) {
  for (const auto& f : texts)
    if (auto v = identifierText(entry, f.key)) record.*(f.field) = std::move(*v);
}

// An identifier text that is a whole decimal 64-bit number, as that number;
// none for anything else (an empty text, a sign or digits followed by more).
std::optional<std::int64_t> wholeInt64(const std::optional<std::string>& text);

// Text forms for the records' description().
std::string describe(const std::optional<std::string>& v);
std::string describe(const std::optional<double>& v);
std::string describe(const std::optional<fnd::Date>& v);
std::string describe(bool v);
std::string describe(long long v);
// DWAutoDescriptionForObject of the class name, the address and the properties.
std::string describeObject(const char* className, const void* address,
                           const std::vector<std::pair<const char*, std::string>>& properties);

}  // namespace dw::records
