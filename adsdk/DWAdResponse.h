#pragma once
// The ad server's reply to one "getAd" request, read into a record: whether
// there is an ad, its video files, the tracking addresses of each stage of the
// play, the click-through address, the duration and close delay, and for an
// interactive ad its action icons and end-card background.
//
// Keys are read only when present and of their JSON kind; array elements are
// taken as they come (the views check each one before use). A reply whose
// "Result" is not exactly "OK" gives a record with `result` 1 and nothing else.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// Keys of one interactive element of "InteractiveElements".
inline constexpr const char* kInteractiveKeyType = "Type";
inline constexpr const char* kInteractiveKeyURL = "ActionUrl";
inline constexpr const char* kInteractiveKeyText = "Text";
inline constexpr const char* kInteractiveKeyTracking = "Tracking";
// The element type that dials "ActionUrl" instead of opening it.
inline constexpr const char* kInteractiveTypePhone = "phone";

// A readable dump of a record: "\n<Class:0x...>" followed by one
// "\nname = value; " per property, in the order given.
std::string DWAutomaticDescriptionForObject(const std::string& className, const void* object,
                                            const std::vector<std::pair<std::string, std::string>>& properties);

class DWAdResponse {
public:
  using List = std::optional<nlohmann::json>;  // a JSON array, or none

  // The record of a parsed reply; nullptr when it is not an object or is empty.
  static std::shared_ptr<DWAdResponse> initWithJSONDictionary(const nlohmann::json& dictionary);

  std::int32_t result() const { return result_; }
  void setResult(std::int32_t v) { result_ = v; }
  const List& clickThrough() const { return clickThrough_; }
  void setClickThrough(List v) { clickThrough_ = std::move(v); }
  const List& mediaFiles() const { return mediaFiles_; }
  void setMediaFiles(List v) { mediaFiles_ = std::move(v); }
  const List& start() const { return start_; }
  void setStart(List v) { start_ = std::move(v); }
  const List& impression() const { return impression_; }
  void setImpression(List v) { impression_ = std::move(v); }
  const List& firstQuartile() const { return firstQuartile_; }
  void setFirstQuartile(List v) { firstQuartile_ = std::move(v); }
  const List& midPoint() const { return midPoint_; }
  void setMidPoint(List v) { midPoint_ = std::move(v); }
  const List& thirdQuartile() const { return thirdQuartile_; }
  void setThirdQuartile(List v) { thirdQuartile_ = std::move(v); }
  const List& complete() const { return complete_; }
  void setComplete(List v) { complete_ = std::move(v); }
  const List& clickTracking() const { return clickTracking_; }
  void setClickTracking(List v) { clickTracking_ = std::move(v); }
  // Seconds, as the server states them (fractions cut off).
  long duration() const { return duration_; }
  void setDuration(long v) { duration_ = v; }
  // Play time after which the close button shows; 0: never.
  long closeDelay() const { return closeDelay_; }
  void setCloseDelay(long v) { closeDelay_ = v; }
  bool isInteractive() const { return isInteractive_; }
  void setIsInteractive(bool v) { isInteractive_ = v; }
  // The action icons: an array of objects (keys kInteractiveKey...).
  const List& interactiveElements() const { return interactiveElements_; }
  void setInteractiveElements(List v) { interactiveElements_ = std::move(v); }
  // The end card's background description (an object), or none.
  const std::optional<nlohmann::json>& interactiveBackground() const { return interactiveBackground_; }
  void setInteractiveBackground(std::optional<nlohmann::json> v) { interactiveBackground_ = std::move(v); }

  std::string description() const;

private:
  std::int32_t result_ = 0;
  List clickThrough_;
  List mediaFiles_;
  List start_;
  List impression_;
  List firstQuartile_;
  List midPoint_;
  List thirdQuartile_;
  List complete_;
  List clickTracking_;
  long duration_ = 0;
  long closeDelay_ = 0;
  bool isInteractive_ = false;
  List interactiveElements_;
  std::optional<nlohmann::json> interactiveBackground_;
};
