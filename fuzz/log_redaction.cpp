// Log lines carrying whatever a reply or a user sent: redaction and the cut
// to the line limit. Redaction keeps text UTF-8 and never grows a line past
// its cut (grown at most four times by redaction and the escaping of control
// characters).
//
// And a secret never reaches the log: one planted under any key the
// application keeps in its secret store (and the common names of keys,
// tokens and PINs), in any form a log line gives it (query, "key: value",
// JSON, JSON kept in a string once or twice, a line break before the
// separator, blanks in the value, a quote in the value, an array or object
// value, an array parameter, a plural name over an array, an escaped "="
// (also inside another parameter's value), the value on the line after a
// header's ":", a secret key's own pair on the line after a ":" with nothing
// after it, a secret key later on that line with its separator on the next,
// a form field's name in brackets, an array left open in escaped quotes, an
// e-mail address with its at sign escaped), under names made of words (one
// of them a secret word or its plural) or written as one word, and a number
// under a name that names a secret, with the input's own text on the lines
// before and after it, is gone from the output. The first two bytes of the
// input choose the key and the form; the first run also tries every key in
// every form once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "facebook/Session.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/Text.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Managers/DWUserManager.h"

namespace {

using nlohmann::json;

// Stands for the secret: nothing the redaction writes can make it.
const std::string kSecret = "Zq7S3kr1t";
// A secret that is a number (a PIN, a session id).
const std::string kNumberSecret = "80411273";

struct Planted {
  std::string key;
  // The value stored under it: the secret itself, or (the preview owner's
  // credentials, kept under the build id) a JSON item holding it.
  std::string value;
  // What must not reach the log.
  std::string secret = kSecret;
};

std::vector<Planted> plantedSecrets() {
  std::vector<Planted> out;
  for (const char* key : {DWUserManager::kUserPasswordKey, DWUserManager::kFacebookTokenKey,
                          DWUserManager::kFacebookSecretKey, DWUserManager::kVineKeyKey,
                          DWUserManager::kVinePasswordKey, DWUserManager::kInstagramAccessTokenKey,
                          DWUserManager::kTumblrAccessTokensKey, DWUserManager::kTwitterPasswordKey,
                          DWUserManager::kTumblrPasswordKey, fb::kTokenCacheKey, fnd::kAdvertisingIdentifierKey})
    out.push_back({key, kSecret});
  // The Twitter access body, under its prefix and an app key with "-" and ".".
  out.push_back({std::string(DWTwitterCore::kSavedAccessBodyKeyPrefix) + "tidewater-demo-5f1c8e2a7b9d4c36", kSecret});
  out.push_back({std::string(DWTwitterCore::kSavedAccessBodyKeyPrefix) + "app.key-7", kSecret});
  // The preview owner's credentials, under the build id.
  out.push_back({"tidewater-build-12", json{{"account", "owner@tidewater.example"}, {"password", kSecret}}.dump()});
  // The names replies and requests carry credentials under.
  for (const char* key : {"access_token", "oauth2_token", "api_key", "apiKey", "X-Api-Key", "pin", "code", "pass",
                          "password", "user_code", "accessToken", "session", "credentials"})
    out.push_back({key, kSecret});
  // Names made of words, one of them a secret word or its plural.
  for (const char* key : {"sessionId", "refreshToken", "tokens", "passwords", "secrets", "session_id", "tokenExpiry",
                          "user.passwords", "PINCode"})
    out.push_back({key, kSecret});
  // Names written as one word, or with a digit after the secret's name.
  for (const char* key : {"sessionid", "JSESSIONID", "secretkey", "password2", "token1"}) out.push_back({key, kSecret});
  // A number under a name that names a secret.
  for (const char* key : {"PINCode", "pinNumber", "pin_value", "tokenValue", "sessionKey", "sessionIds", "session_ids",
                          "pin_code", "sessionid", "password2"})
    out.push_back({key, kNumberSecret, kNumberSecret});
  return out;
}

using Form = std::function<std::string(const std::string& key, const std::string& value)>;

// The plural of a key's name ("tokens" is its own, and so is a name with a
// number after it: "token1").
std::string plural(const std::string& key) {
  return !key.empty() && (key.back() == 's' || (key.back() >= '0' && key.back() <= '9')) ? key : key + "s";
}

std::vector<Form> forms() {
  return {
      [](const std::string& k, const std::string& v) { return k + "=" + v; },
      [](const std::string& k, const std::string& v) { return k + "=" + v + "&next=1"; },
      [](const std::string& k, const std::string& v) { return k + ": " + v; },
      [](const std::string& k, const std::string& v) { return k + " = " + v + "; next"; },
      [](const std::string& k, const std::string& v) { return json{{k, v}, {"n", 1}}.dump(); },
      [](const std::string& k, const std::string& v) { return json{{k, v}}.dump(2); },
      [](const std::string& k, const std::string& v) { return "{'" + k + "': '" + v + "'}"; },
      // An array or an object value.
      [](const std::string& k, const std::string& v) { return json{{k, json::array({v, "x"})}}.dump(); },
      [](const std::string& k, const std::string& v) { return json{{k, {{"value", v}, {"n", {1, 2}}}}}.dump(); },
      // JSON kept in a string, once and twice.
      [](const std::string& k, const std::string& v) { return json{{"request", json{{k, v}}.dump()}}.dump(); },
      [](const std::string& k, const std::string& v) {
        return json{{"outer", json{{"request", json{{k, v}}.dump()}}.dump()}}.dump();
      },
      // A line break before the separator, as it is or written out.
      [](const std::string& k, const std::string& v) { return k + "\n: " + v; },
      [](const std::string& k, const std::string& v) { return "\"" + k + "\"\n: " + json(v).dump(); },
      [](const std::string& k, const std::string& v) { return json{{"note", k + "\n: " + v}}.dump(); },
      // Blanks in the value.
      [](const std::string& k, const std::string& v) { return k + ": " + v + " " + v; },
      [](const std::string& k, const std::string& v) { return "\"" + k + "\": " + v + " " + v + ", next"; },
      [](const std::string& k, const std::string& v) { return k + "=" + v + " " + v; },
      // A quote in the value, escaped or not.
      [](const std::string& k, const std::string& v) { return k + ": " + v + "\\\"" + v; },
      [](const std::string& k, const std::string& v) { return k + "=" + v + "\"" + v + "&next=1"; },
      [](const std::string& k, const std::string& v) { return json{{k, v + "\"" + v}}.dump(); },
      // An array parameter, and an array under the plural name.
      [](const std::string& k, const std::string& v) { return k + "[]=" + v + "&" + k + "[]=" + v; },
      [](const std::string& k, const std::string& v) { return k + "%5B0%5D=" + v; },
      [](const std::string& k, const std::string& v) { return json{{plural(k), json::array({v})}}.dump(); },
      // An escaped "=", on its own and inside another parameter's value.
      [](const std::string& k, const std::string& v) { return k + "%3D" + v; },
      [](const std::string& k, const std::string& v) {
        return "redirect_uri=igc%3A%2F%2Fauthorize%23" + k + "%3D" + v + "%26state%3Dx&n=1";
      },
      // The value on the line after a header's ":".
      [](const std::string& k, const std::string& v) { return k + ":\n" + v; },
      [](const std::string& k, const std::string& v) { return k + ": \r\n  " + v + " " + v; },
      // A secret key's own pair on the line after a ":" with nothing after it.
      [](const std::string& k, const std::string& v) { return "pin:\n" + k + "[]=" + v; },
      [](const std::string& k, const std::string& v) { return "Cookie:\n\"" + k + "\"\n: " + json(v).dump(); },
      [](const std::string& k, const std::string& v) { return "token:\n" + k + "\n: " + v; },
      // ... and later on that line.
      [](const std::string& k, const std::string& v) { return "Cookie:\nx " + k + "\n: " + v; },
      [](const std::string& k, const std::string& v) { return "token:\nx " + k + "\n: " + v; },
      // A form field's name in brackets, as it is or escaped.
      [](const std::string& k, const std::string& v) { return "user[" + k + "]=" + v + "&x=1"; },
      [](const std::string& k, const std::string& v) { return "next=/a?login%5B" + k + "%5D=" + v + "&x=1"; },
      // After an array left open under a key in escaped quotes.
      [](const std::string& k, const std::string& v) { return "{\\\"pin\\\":[1 " + k + "='" + v + "' x"; },
      // A value that is a JSON number.
      [](const std::string& k, const std::string& v) { return "{\"" + k + "\":" + v + ",\"n\":1}"; },
      // The secret as an e-mail address's name, its at sign escaped or not.
      [](const std::string& k, const std::string&) { return k + " of " + kSecret + "@mail.example.com"; },
      [](const std::string& k, const std::string&) { return k + "=" + kSecret + "%40mail.example.com"; },
      [](const std::string& k, const std::string&) { return k + "=" + kSecret + "%2540mail.example.com&x"; },
  };
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The planted secret is gone; what the input's own text held may stay.
void requireHidden(const Planted& planted, const Form& form, std::string_view before, std::string_view after) {
  const std::string line = std::string(before) + "\n" + form(planted.key, planted.value) + "\n" + std::string(after);
  const std::string& secret = planted.secret;
  const std::size_t own = occurrences(before, secret) + occurrences(after, secret);
  fuzz::require(occurrences(fnd::redactSecrets(line), secret) <= own, "a planted secret never reaches the log");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(false);
  static const std::vector<Planted> planted = plantedSecrets();
  static const std::vector<Form> allForms = forms();
  static const bool sweptOnce = [] {
    for (const auto& p : planted)
      for (const auto& form : allForms) requireHidden(p, form, "GET /a?x=1 status=200", "next line");
    return true;
  }();
  (void)sweptOnce;

  const std::string_view input = fuzz::text(data, size);
  const std::string redacted = fnd::redactSecrets(input);
  if (fnd::isValidUtf8(input)) fuzz::require(fnd::isValidUtf8(redacted), "redaction keeps text UTF-8");
  fnd::clearLogJournal();
  fnd::logLine("fuzz", 1, input);
  DWLog("%s", std::string(input).c_str());
  // Two lines of at most the limit each, grown by redaction ("pin=1" becomes
  // "pin=<redacted>") or by escaping (a control byte is shown as "\x1b").
  fuzz::require(fnd::logJournal().size() <= 2 * (4 * fnd::kLogMessageLimit + 200), "a line carries at most the limit");

  if (size >= 2) {
    const auto& p = planted[data[0] % planted.size()];
    const auto& form = allForms[data[1] % allForms.size()];
    const auto parts = fuzz::splitAtFirstLine(input.substr(2));
    requireHidden(p, form, parts.firstLine, parts.rest);
  }
  return 0;
}
