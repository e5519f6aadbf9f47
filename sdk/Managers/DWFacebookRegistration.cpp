/*
 * Turns a Graph "me" reply and the session context into the builder backend's registration
 * dictionary. Each Facebook field is read as optional text, so a missing or non-text field leaves
 * its key out. The context fills the platform, device, identifier and token keys.
 */
#include "sdk/Managers/DWFacebookRegistration.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "fnd/Json.h"

namespace {

// Splits at every occurrence of the separator and keeps empty pieces. "a  b" split at " " gives
// "a", "", "b". A text without the separator, including an empty one, gives a single part.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
}

// Treats empty text like a missing value, so an empty "email" or "username" falls through to its
// alternative.
std::optional<std::string> nonEmptyString(const nlohmann::json& obj, const std::string& key) {
  auto value = fnd::jsonString(obj, key);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

void setIfPresent(nlohmann::json& dict, const char* key, const std::optional<std::string>& value) {
  if (value) dict[key] = *value;
}

}  // namespace

nlohmann::json DWFacebookRegistrationDictionary(const nlohmann::json& facebookUser,
                                                const DWFacebookRegistrationContext& context) {
  nlohmann::json dict = nlohmann::json::object();
  const auto id = fnd::jsonString(facebookUser, "id");
  const auto name = fnd::jsonString(facebookUser, "name");

  if (auto email = nonEmptyString(facebookUser, "email")) {
    dict[DWBuilderApiKeyEmail] = *email;
  } else if (id) {
    dict[DWBuilderApiKeyEmail] = *id + "@" + DWFacebookSubstituteMailDomain;
  }

  // Once either part is non-empty, both are copied as they are, so an empty "last_name" is still
  // written as an empty "lastName".
  if (nonEmptyString(facebookUser, "first_name") || nonEmptyString(facebookUser, "last_name")) {
    setIfPresent(dict, DWBuilderApiKeyFirstName, fnd::jsonString(facebookUser, "first_name"));
    setIfPresent(dict, DWBuilderApiKeyLastName, fnd::jsonString(facebookUser, "last_name"));
  } else if (name && !name->empty()) {
    auto parts = split(*name, " ");
    // "Ann Lee" gives firstName "Ann" and lastName "Lee". "Ann Marie Lee" has three parts and goes
    // whole into firstName.
    if (parts.size() == 2) {
      dict[DWBuilderApiKeyFirstName] = parts[0];
      dict[DWBuilderApiKeyLastName] = parts[1];
    } else {
      dict[DWBuilderApiKeyFirstName] = *name;
    }
  }

  if (auto gender = fnd::jsonString(facebookUser, "gender")) {
    std::string upper = *gender;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    dict[DWBuilderApiKeyGender] = upper;
  }
  dict[DWBuilderApiKeyPlatform] = context.isPad ? "iPad" : "iOS";
  if (auto username = nonEmptyString(facebookUser, "username")) {
    dict[DWBuilderApiKeySourceScreenName] = *username;
  } else {
    setIfPresent(dict, DWBuilderApiKeySourceScreenName, name);
  }
  dict[DWBuilderApiKeySourceType] = DWBuilderApiSourceTypeFaceBook;
  setIfPresent(dict, DWBuilderApiKeySourceID, id);
  // The same token goes into both sourceToken and sourceSecret, and both keys are left out when it
  // is empty.
  if (!context.accessToken.empty()) dict[DWBuilderApiKeySourceToken] = context.accessToken;
  // deviceDetail and uuid are always written, even when the context leaves them empty.
  dict[DWBuilderApiKeyDeviceDetail] = context.deviceName;
  dict[DWBuilderApiKeyUUID] = context.uuid;
  if (!context.notificationToken.empty()) dict[DWBuilderApiKeyNotificationToken] = context.notificationToken;
  if (!context.accessToken.empty()) dict[DWBuilderApiKeySourceSecret] = context.accessToken;

  if (auto birthday = fnd::jsonString(facebookUser, "birthday")) {
    auto parts = split(*birthday, "/");
    // "04/25/1990" splits into "04", "25", "1990" and becomes "25-04-1990". Any other part count
    // writes no birthday.
    if (parts.size() == 3) dict[DWBuilderApiKeyBirthday] = parts[1] + "-" + parts[0] + "-" + parts[2];
  }

  if (auto location = fnd::jsonObject(facebookUser, "location")) {
    if (auto locationName = fnd::jsonString(*location, "name")) {
      // "Paris, France" gives "France", and "Austin, Texas, United States" gives "United States".
      // One part, or more than three, writes no country.
      auto parts = split(*locationName, ", ");
      if (parts.size() == 2) dict[DWBuilderApiKeyCountry] = parts[1];
      else if (parts.size() == 3) dict[DWBuilderApiKeyCountry] = parts[2];
    }
  }
  return dict;
}
