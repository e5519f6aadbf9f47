#pragma once
// The alerts of the Facebook sign-in and publish permission: which one an
// error calls for, and their texts.
#include <optional>
#include <string>

#include "fnd/Error.h"

struct DWFacebookAlert {
  std::string title;
  std::string message;
};

// The alert for an error reported by the Facebook session, or nothing:
// 1. a Graph reply with "error" → "code" 190 on a failed request (code 5): nothing;
// 2. an error the user should be told about: "Something Went Wrong with
//    Facebook" with Facebook's text for the user;
// 3. the user's cancel: nothing (logged);
// 4. anything else: "Something went wrong" asking to retry, with the Graph
//    error's "message" as the code to mention, else the error's domain and
//    code ("com.facebook.sdk:2") (logged).
std::optional<DWFacebookAlert> DWFacebookErrorAlert(const fnd::Error& error);

// "Facebook authorization required", naming the application (or "this
// application" when its name is empty).
DWFacebookAlert DWFacebookAuthorizationAlert(const std::string& applicationName);
// "Permission not granted".
DWFacebookAlert DWFacebookPermissionNotGrantedAlert();
