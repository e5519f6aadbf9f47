#pragma once
// Small readers shared by the record classes: how a value of a backend entry
// becomes a record property. Kept private to the records.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Clock.h"

namespace dw::records {

// Missing, null, an empty text, an empty array or an empty object.
bool isEmptyValue(const nlohmann::json* value);
bool isEmptyValue(const nlohmann::json& obj, const std::string& key);

// Every occurrence of `from` replaced by `to`.
std::string replacingAll(std::string text, const std::string& from, const std::string& to);

// The decimal text of a JSON number: integers without a fraction, others in
// their shortest form.
std::string numberText(const nlohmann::json& number);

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
