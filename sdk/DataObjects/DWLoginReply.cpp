/*
 * Reads the login reply object into its code, user id and login key; a reply that is no object
 * leaves all three none.
 */
#include "sdk/DataObjects/DWLoginReply.h"

#include "net/QueryString.h"
#include "sdk/DataObjects/DWRecordReading.h"

namespace {

std::string storedIDText(const nlohmann::json& value) {
  // Example: "u1" stays u1, 42 becomes "42" and true becomes "true".
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

DWLoginReply::DWLoginReply(const nlohmann::json& reply) : isDictionary_(reply.is_object()) {
  if (!isDictionary_) return;
  dw::records::readFields<DWLoginReply>(*this, reply, {}, {{"responseCode", &DWLoginReply::responseCode_}});
  const struct {
    const char* key;
    std::optional<std::string> DWLoginReply::*field;
    std::string (*text)(const nlohmann::json&);
  } kept[] = {{"id", &DWLoginReply::userID_, storedIDText}, {"loginKey", &DWLoginReply::loginKey_, net::parameterText}};
  for (const auto& k : kept) {
    const auto* value = fnd::jsonValue(reply, k.key);
    // Values judged empty are skipped, so an "id" of "" leaves userID none rather than an empty
    // text.
    if (!dw::records::isEmptyValue(value)) this->*(k.field) = k.text(*value);
  }
}
