/*
 * Turns a parsed "getAd" reply into a DWAdResponse record and dumps such a record as text.
 * initWithJSONDictionary rejects anything but a non-empty object. It gives result 1 and nothing
 * else for a reply that is not "OK". Otherwise it fills each list, number, flag and the background
 * through small helpers that skip keys of the wrong JSON kind, so those fields keep their
 * defaults. description hands every property, already turned into text, to
 * DWAutomaticDescriptionForObject.
 */
#include "adsdk/DWAdResponse.h"

#include "fnd/Json.h"
#include "fnd/Text.h"

namespace {

// A reply's array under `key`, or none.
DWAdResponse::List listValue(const nlohmann::json& reply, const char* key) { return fnd::jsonArray(reply, key); }

// The integer part of a number under `key`; nullopt for anything else.
std::optional<long> integerPart(const nlohmann::json& reply, const char* key) {
  // A missing key and a value that is not a number (a string such as "30", or true) both give
  // nullopt, so the caller leaves the field at its default of 0.
  const auto* value = fnd::jsonValue(reply, key);
  if (!value || !value->is_number()) return std::nullopt;
  return static_cast<long>(fnd::jsonIntegerValue(*value));
}

// An absent list prints as "(null)"; a present one as compact JSON, e.g. ["a","b"].
std::string describe(const std::optional<nlohmann::json>& value) { return value ? value->dump() : "(null)"; }

}  // namespace

std::string DWAutomaticDescriptionForObject(const std::string& className, const void* object,
                                            const std::vector<std::pair<std::string, std::string>>& properties) {
  return fnd::describeObject(className, object, properties);
}

std::shared_ptr<DWAdResponse> DWAdResponse::initWithJSONDictionary(const nlohmann::json& dictionary) {
  // Both [] and {} give nullptr, as does any array, string or number; only a non-empty object
  // makes a record.
  if (!dictionary.is_object() || dictionary.empty()) return nullptr;
  auto record = std::make_shared<DWAdResponse>();
  // The comparison holds only for the exact string "OK": a missing Result, "ok" or "OK " all
  // compare unequal and give result 1 with every list absent.
  if (fnd::jsonString(dictionary, "Result") != std::optional<std::string>("OK")) {
    record->setResult(1);
    return record;
  }
  record->setResult(0);
  record->setStart(listValue(dictionary, "Start"));
  record->setImpression(listValue(dictionary, "Impression"));
  record->setFirstQuartile(listValue(dictionary, "FirstQuartile"));
  record->setMidPoint(listValue(dictionary, "MidPoint"));
  record->setThirdQuartile(listValue(dictionary, "ThirdQuartile"));
  record->setComplete(listValue(dictionary, "Complete"));
  record->setClickTracking(listValue(dictionary, "ClickTracking"));
  record->setClickThrough(listValue(dictionary, "ClickThrough"));
  record->setMediaFiles(listValue(dictionary, "MediaFiles"));
  // Only set when the value is a number; otherwise duration stays 0, as does closeDelay below.
  if (auto v = integerPart(dictionary, "Duration")) record->setDuration(*v);
  if (auto v = integerPart(dictionary, "CloseDelay")) record->setCloseDelay(*v);
  if (const auto* v = fnd::jsonValue(dictionary, "IsInteractive")) {
    // A boolean is taken as it is and a number counts as true when non-zero (2 gives true, 0 gives
    // false); a string leaves the flag false.
    if (v->is_boolean()) record->setIsInteractive(v->get<bool>());
    else if (v->is_number()) record->setIsInteractive(v->get<double>() != 0);
  }
  record->setInteractiveElements(listValue(dictionary, "InteractiveElements"));
  // The end card's background comes as JSON inside a text. A reply without
  // it (or with another kind of value) reads as an ad without background.
  if (auto text = fnd::jsonString(dictionary, "Background")) {
    // The text must parse to an object: malformed text or text such as "[1]" leaves
    // interactiveBackground absent.
    if (auto parsed = fnd::parseJson(*text); parsed && parsed->is_object()) record->setInteractiveBackground(*parsed);
  }
  return record;
}

std::string DWAdResponse::description() const {
  // Numbers are written with std::to_string and the flag as "1" or "0", so every value passed is
  // already text.
  return DWAutomaticDescriptionForObject("DWAdResponse", this,
                                         {{"result", std::to_string(result_)},
                                          {"clickThrough", describe(clickThrough_)},
                                          {"mediaFiles", describe(mediaFiles_)},
                                          {"start", describe(start_)},
                                          {"impression", describe(impression_)},
                                          {"firstQuartile", describe(firstQuartile_)},
                                          {"midPoint", describe(midPoint_)},
                                          {"thirdQuartile", describe(thirdQuartile_)},
                                          {"complete", describe(complete_)},
                                          {"clickTracking", describe(clickTracking_)},
                                          {"duration", std::to_string(duration_)},
                                          {"closeDelay", std::to_string(closeDelay_)},
                                          {"isInteractive", isInteractive_ ? "1" : "0"},
                                          {"interactiveElements", describe(interactiveElements_)},
                                          {"interactiveBackground", describe(interactiveBackground_)}});
}
