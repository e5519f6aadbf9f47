#pragma once
// What the Facebook sign-in needs of the builder backend, the analytics
// session and the SDK facade: the registration of a Facebook user, the
// profile read after it, the analytics identifier and the set-up after a
// device login. One process-wide set of operations; by default they call the
// shared backend client (registration fails with a clear error while there is
// none), the user session and the analytics manager, and the facade installs
// its set-up when it starts (nothing runs before). Tests may replace any of
// them.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Error.h"

struct DWFacebookBackend {
  using Success = std::function<void(const nlohmann::json& reply)>;
  using Failure = std::function<void(const fnd::Error& error)>;

  // Sends the registration dictionary; the reply carries "id" and "loginKey".
  std::function<void(const nlohmann::json& info, Success, Failure)> registerUserWithInfo;
  // Reads and stores the profile of a freshly registered user.
  std::function<void(const nlohmann::json& userId, const std::string& loginKey)> fetchUserProfile;
  // The analytics identifier sent as "uuid".
  std::function<std::string()> uniqueIdentifier;
  // Runs the facade's set-up again after a device-login registration (either outcome).
  std::function<void()> setupAfterLogin;

  static std::shared_ptr<DWFacebookBackend> shared();
};
