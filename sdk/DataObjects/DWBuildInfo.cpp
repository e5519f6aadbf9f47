/*
 * Reads one build entry's JSON into the fields of a DWBuildInfo and renders those fields as debug
 * text. Plain texts come from fnd::jsonString. The share configuration is kept as a raw JSON
 * array. The numeric id is turned into decimal text, and the three flags go through numberFlag.
 * description() passes every property, under its display name, to DWAutoDescriptionForObject. The
 * secret-key field is replaced by a fixed marker whenever it holds a value.
 */
#include "sdk/DataObjects/DWBuildInfo.h"

#include "fnd/Json.h"
#include "sdk/Common/DWValueFunctions.h"

namespace {

// A number's boolean value (JSON booleans count as numbers here, as they do
// in the replies' number type); anything else is false.
bool numberFlag(const nlohmann::json& entry, const std::string& key) {
  // jsonValue gives null for a missing key, which reads as false, the same as an explicit 0.
  const nlohmann::json* value = fnd::jsonValue(entry, key);
  if (!value) return false;
  // The boolean test must come first: nlohmann's is_number() is false for booleans, so without
  // this line true would fall through to the final false.
  if (value->is_boolean()) return value->get<bool>();
  // Any non-zero number counts: 2 and -0.5 give true, 0 and 0.0 give false. A text such as "1" is
  // neither kind and gives false.
  if (value->is_number()) return value->get<double>() != 0;
  return false;
}

// A number's decimal text: integers without a fraction, others in their
// shortest exact form.
std::optional<std::string> numberText(const nlohmann::json& entry, const std::string& key) {
  const nlohmann::json* value = fnd::jsonValue(entry, key);
  // A text id is not taken: "id": "42" leaves the result empty, while "id": 42 gives "42".
  if (!value || !value->is_number()) return std::nullopt;
  // The integer case covers signed and unsigned integers; dump() writes 42 as "42", never "42.0".
  if (value->is_number_integer()) return value->dump();
  return DWDescriptionValue(value->get<double>());
}

}  // namespace

// Each field is assigned exactly once from its own key. Key spellings are matched exactly and mix
// styles ("about_url", "faqURL", "showAboutPage"), so a renamed key silently leaves its field
// empty or false.
DWBuildInfo::DWBuildInfo(const nlohmann::json& entry) {
  aboutURL_ = fnd::jsonString(entry, "about_url");
  buildDescription_ = fnd::jsonString(entry, "description");
  facebookURL_ = fnd::jsonString(entry, "facebook");
  faqURL_ = fnd::jsonString(entry, "faqURL");
  feedbackEmail_ = fnd::jsonString(entry, "feedback_email");
  buildID_ = numberText(entry, "id");
  name_ = fnd::jsonString(entry, "name");
  // The array is stored whole; its elements are neither checked nor converted here.
  shareConfigs_ = fnd::jsonArray(entry, "shareConfigs");
  showAboutPage_ = numberFlag(entry, "showAboutPage");
  tapjoyEnabled_ = numberFlag(entry, "tapjoyEnabled");
  tapjoyID_ = fnd::jsonString(entry, "tapjoy_id");
  tapjoySecretKey_ = fnd::jsonString(entry, "tapjoy_secret_key");
  twitterURL_ = fnd::jsonString(entry, "twitter");
  URL_ = fnd::jsonString(entry, "url");
  watchLaterEnabled_ = numberFlag(entry, "watchLaterEnabled");
  youtubeURL_ = fnd::jsonString(entry, "youtube");
}

std::shared_ptr<DWBuildInfo> DWBuildInfo::initWithEntry(const nlohmann::json& entry) {
  // Gives the same object as the explicit constructor, only under shared ownership.
  return std::make_shared<DWBuildInfo>(entry);
}

std::string DWBuildInfo::description() const {
  // The secret key is never written out in full.
  const std::optional<std::string> secret = tapjoySecretKey_ ? std::optional<std::string>("<redacted>") : std::nullopt;
  // The order of this list fixes the order of lines in the output; the secret entry uses the local
  // `secret`, never the field.
  return DWAutoDescriptionForObject("DWBuildInfo", this,
                                    {
                                        {"aboutURL", DWDescriptionValue(aboutURL_)},
                                        {"buildDescription", DWDescriptionValue(buildDescription_)},
                                        {"facebookURL", DWDescriptionValue(facebookURL_)},
                                        {"faqURL", DWDescriptionValue(faqURL_)},
                                        {"feedbackEmail", DWDescriptionValue(feedbackEmail_)},
                                        {"buildID", DWDescriptionValue(buildID_)},
                                        {"name", DWDescriptionValue(name_)},
                                        {"shareConfigs", DWDescriptionValue(shareConfigs_)},
                                        {"showAboutPage", DWDescriptionValue(showAboutPage_)},
                                        {"tapjoyEnabled", DWDescriptionValue(tapjoyEnabled_)},
                                        {"tapjoyID", DWDescriptionValue(tapjoyID_)},
                                        {"tapjoySecretKey", DWDescriptionValue(secret)},
                                        {"twitterURL", DWDescriptionValue(twitterURL_)},
                                        {"URL", DWDescriptionValue(URL_)},
                                        {"watchLaterEnabled", DWDescriptionValue(watchLaterEnabled_)},
                                        {"youtubeURL", DWDescriptionValue(youtubeURL_)},
                                    });
}
