/*
 * Marks an error as a connection failure by setting a boolean entry in its user information,
 * replacing details that are not an object. The check counts only an entry that is the boolean
 * true.
 */
#include "sdk/Common/DWConnectionFailure.h"

fnd::Error DWMarkedAsConnectionFailure(fnd::Error error) {
  if (!error.userInfo.is_object()) error.userInfo = nlohmann::json::object();
  error.userInfo[kDWConnectionFailureKey] = true;
  return error;
}

bool DWIsConnectionFailure(const fnd::Error& error) {
  if (!error.userInfo.is_object()) return false;
  auto mark = error.userInfo.find(kDWConnectionFailureKey);
  return mark != error.userInfo.end() && mark->is_boolean() && mark->get<bool>();
}
