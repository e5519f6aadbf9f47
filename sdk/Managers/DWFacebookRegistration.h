#pragma once
// The registration dictionary the builder backend receives for a Facebook
// user, built from the Graph "me" reply. Its keys are the backend's names.
#include <string>

#include <nlohmann/json.hpp>

inline constexpr const char* DWBuilderApiKeyEmail = "email";
inline constexpr const char* DWBuilderApiKeyFirstName = "firstName";
inline constexpr const char* DWBuilderApiKeyLastName = "lastName";
inline constexpr const char* DWBuilderApiKeyGender = "gender";
inline constexpr const char* DWBuilderApiKeyPlatform = "platform";
inline constexpr const char* DWBuilderApiKeySourceScreenName = "sourceScreenName";
inline constexpr const char* DWBuilderApiKeySourceType = "sourceType";
inline constexpr const char* DWBuilderApiKeySourceID = "sourceId";
inline constexpr const char* DWBuilderApiKeySourceToken = "sourceToken";
inline constexpr const char* DWBuilderApiKeyDeviceDetail = "deviceDetail";
inline constexpr const char* DWBuilderApiKeyUUID = "uuid";
inline constexpr const char* DWBuilderApiKeyNotificationToken = "notificationToken";
inline constexpr const char* DWBuilderApiKeySourceSecret = "sourceSecret";
inline constexpr const char* DWBuilderApiKeyBirthday = "birthday";
inline constexpr const char* DWBuilderApiKeyCountry = "country";
inline constexpr const char* DWBuilderApiSourceTypeFaceBook = "FACEBOOK";

// The mail domain of the address made up for a Facebook user without e-mail.
inline constexpr const char* DWFacebookSubstituteMailDomain = "facebook.com";

// What the dictionary needs besides the Facebook user.
struct DWFacebookRegistrationContext {
  std::string accessToken;        // the Facebook session's token
  bool isPad = false;             // "iPad" instead of "iOS"
  std::string deviceName;         // the name the owner gave the device
  std::string uuid;               // the analytics identifier
  std::string notificationToken;  // the push token, empty when none
};

// A key is present only when its value exists and is a text:
// - "email": the Facebook "email", else the Facebook "id" + "@" + the mail domain;
// - "firstName"/"lastName": "first_name"/"last_name" when either is not empty,
//   else "name" split at single blanks: two parts give first and last name,
//   any other count the whole name as "firstName";
// - "gender" in upper case; "platform"; "sourceScreenName" ("username", else
//   "name"); "sourceType" "FACEBOOK"; "sourceId" (the Facebook "id");
//   "sourceToken" and "sourceSecret" (the token); "deviceDetail"; "uuid";
//   "notificationToken" when not empty;
// - "birthday": "MM/DD/YYYY" as "DD-MM-YYYY" (left out unless it has exactly
//   three parts);
// - "country": the last part of "location" → "name" split at ", " when it has
//   two or three parts.
nlohmann::json DWFacebookRegistrationDictionary(const nlohmann::json& facebookUser,
                                                const DWFacebookRegistrationContext& context);
