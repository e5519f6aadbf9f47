#pragma once
// What the Facebook sign-in needs of the builder backend and the analytics
// session: the registration of a Facebook user, the profile read after it and
// the analytics identifier. One process-wide set of operations; until they
// are given, registration fails with a clear error.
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
