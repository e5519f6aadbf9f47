#pragma once
// A failure the user is told about with "Connection Error": the backend
// client marks the errors of a request refused while offline and of a
// transfer that failed on the way, and the caller decides to show the alert
// (DWAlertingConnectionFailures in DWAlertFunctions.h). The mark is an entry
// of the error's details, so the error keeps its domain, code and text.
#include "fnd/Error.h"

// The texts of the "Connection Error" alert.
inline constexpr const char* kDWConnectionErrorTitle = "Connection Error";
inline constexpr const char* kDWReconnectMessage = "Please reconnect to the internet to use this application.";

// What a screen says when a request got no readable reply (offline, a
// transport error): the backend never judged what was sent, so no screen
// then speaks of a wrong address or password, or of a search that found
// nothing.
inline constexpr const char* kDWConnectionFailedMessage =
    "The connection to the server failed. Please check your internet connection and try again.";

// The details key of the mark.
inline constexpr const char* kDWConnectionFailureKey = "DWConnectionFailure";

// `error` marked as a connection failure.
fnd::Error DWMarkedAsConnectionFailure(fnd::Error error);

// Whether `error` carries the mark.
bool DWIsConnectionFailure(const fnd::Error& error);
