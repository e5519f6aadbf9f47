/*
 * Gives tests read access to DWBuildInfo's fields through static functions that each take the info
 * and return one field. The optional fields come back as const references into that object, so the
 * info must outlive them; the two flags are returned by value.
 */
#pragma once
// What tests read of DWBuildInfo beyond what callers use.
// Application code never includes this header.
#include "sdk/DataObjects/DWBuildInfo.h"

// Has only static members, so tests call it without making an instance.
class DWBuildInfoTestPeer {
public:
  static const std::optional<std::string>& aboutURL(const DWBuildInfo& info) { return info.aboutURL_; }
  static const std::optional<std::string>& facebookURL(const DWBuildInfo& info) { return info.facebookURL_; }
  static const std::optional<std::string>& faqURL(const DWBuildInfo& info) { return info.faqURL_; }
  static const std::optional<std::string>& feedbackEmail(const DWBuildInfo& info) { return info.feedbackEmail_; }
  static const std::optional<std::string>& buildID(const DWBuildInfo& info) { return info.buildID_; }
  // The share configuration is exposed as raw JSON, exactly as it is stored.
  static const std::optional<nlohmann::json>& shareConfigs(const DWBuildInfo& info) { return info.shareConfigs_; }
  // Returned by value, like tapjoyEnabled below; the other accessors return references.
  static bool showAboutPage(const DWBuildInfo& info) { return info.showAboutPage_; }
  static bool tapjoyEnabled(const DWBuildInfo& info) { return info.tapjoyEnabled_; }
  static const std::optional<std::string>& tapjoyID(const DWBuildInfo& info) { return info.tapjoyID_; }
  static const std::optional<std::string>& tapjoySecretKey(const DWBuildInfo& info) { return info.tapjoySecretKey_; }
  static const std::optional<std::string>& twitterURL(const DWBuildInfo& info) { return info.twitterURL_; }
  static const std::optional<std::string>& URL(const DWBuildInfo& info) { return info.URL_; }
  static const std::optional<std::string>& youtubeURL(const DWBuildInfo& info) { return info.youtubeURL_; }
};
