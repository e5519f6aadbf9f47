#pragma once
// What stops a start, told so that the person running the application can act
// on it: a setting the backend and analytics clients cannot be made from, or
// a failed request to one of the two services (which service, at which
// address, and whether it could not be reached, refused the app key, refused
// the request or sent a reply that could not be read).
//
// The texts name settings and hosts only: never a setting's value (a key is a
// secret, and a host setting may carry a user and password).
#include <optional>
#include <string>

#include "fnd/Error.h"

// Errors of a setting the clients need.
inline constexpr const char* DWSettingsErrorDomain = "com.rodidiv.dwbuildersdk.settings";
inline constexpr long DWSettingsErrorMissing = 1;
inline constexpr long DWSettingsErrorNotAnAddress = 2;
// The user-information entry that names the setting.
inline constexpr const char* DWSettingsErrorSettingKey = "setting";

// The first host setting the builder and analytics clients read (as the
// clients choose them: "DW_DEBUG", preview mode) that is missing or not an
// http or https address, as an error naming it; nothing when both are sound.
std::optional<fnd::Error> DWHostSettingsError();

// The same for everything the two clients are made from: the process-wide app
// key and build id ("DWAppBundleKey", "DWAppBundleId"), then the hosts.
std::optional<fnd::Error> DWClientSettingsError();

bool DWIsSettingsError(const fnd::Error& error);

// The two services whose requests the start waits for.
enum class DWStartService { Builder, Analytics };

// One line saying what failed: the settings error's own text, or the service
// and its address followed by what happened ("cannot be reached: ...",
// "refused the app key ...", "sent a reply that could not be read ...",
// "refused the request: ...", "answered HTTP 503").
std::string DWStartFailureText(DWStartService service, const fnd::Error& error);
