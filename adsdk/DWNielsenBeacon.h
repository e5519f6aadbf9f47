#pragma once
// The measurement beacon's request: one GET of "/cgi-bin/m" on the
// measurement partner's beacon host, counting one ad view.
#include <optional>
#include <string>

#include "net/URLRequest.h"

// The partner's fixed ids.
inline constexpr const char* kNielsenClientID = "wqrtmx804";
inline constexpr const char* kNielsenCampaignID = "zkvp60937";
inline constexpr const char* kNielsenAppID = "T1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D";
inline constexpr double kNielsenTimeout = 10;

// "PHN", "PMP", "TAB", "DSK" for the exact model names "iPhone", "iPod touch",
// "iPad", "Apple TV"; "UNWN" for any other.
std::string DWNielsenDeviceGroup(const std::string& modelName);

// The beacon host's origin: the "DWIOMeasurementHost" setting with the scheme
// it names, https for a bare host; nullopt when the setting is absent (the
// partner is then never contacted) or neither an http nor an https address.
std::optional<std::string> DWNielsenBeaconOrigin();

// The beacon for the current device and time (nothing in it is escaped);
// nullopt when the host setting is unusable.
std::optional<net::URLRequest> DWNielsenBeaconRequest();
