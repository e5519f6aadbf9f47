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

// The details key of the mark.
inline constexpr const char* kDWConnectionFailureKey = "DWConnectionFailure";

// `error` marked as a connection failure.
fnd::Error DWMarkedAsConnectionFailure(fnd::Error error);

// Whether `error` carries the mark.
bool DWIsConnectionFailure(const fnd::Error& error);
