/*
 * Builds a profile from a user record: it keeps the whole record and reads three display fields
 * from it.
 */
#include "sdk/DataObjects/DWUserProfile.h"

#include "fnd/Json.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/DataObjects/DWRecordReading.h"

DWUserProfile::DWUserProfile(const nlohmann::json& entry) {
  if (!entry.is_object()) return;
  entry_ = entry;
  dw::records::readFields<DWUserProfile>(*this, entry_,
                                         {{"firstName", &DWUserProfile::firstName_},
                                          {"thumb", &DWUserProfile::thumb_},
                                          {"dob", &DWUserProfile::dob_}});
}

std::string DWUserProfile::valueText(const std::string& key) const {
  const nlohmann::json* value = fnd::jsonValue(entry_, key);
  // Empty or absent values return "" here, so only a non-empty value reaches the conversion.
  if (!value || IsEmpty(*value)) return "";
  return DWSetStringWithStringAndNullCheck("", *value);
}
