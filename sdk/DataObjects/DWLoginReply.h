#pragma once
// The builder's reply to an e-mail login ("user/login"): whether the account
// is disabled, and the user's id and login key once the backend accepted the
// address and the password.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class DWLoginReply {
public:
  DWLoginReply() = default;
  // "responseCode" when a number; "id" and "loginKey" when not empty
  // (missing, null, an empty text, array or object are), each as a text:
  // the id as the user session reads a stored id back (a text as it stands,
  // any other value in its JSON form), the key as a request parameter (a text
  // as it stands, a number in decimal, a flag as 1 or 0).
  explicit DWLoginReply(const nlohmann::json& reply);

  // The reply is an object; nothing else is read from any other.
  bool isDictionary() const { return isDictionary_; }
  const std::optional<double>& responseCode() const { return responseCode_; }
  const std::optional<std::string>& userID() const { return userID_; }
  const std::optional<std::string>& loginKey() const { return loginKey_; }

private:
  bool isDictionary_ = false;
  std::optional<double> responseCode_;
  std::optional<std::string> userID_;
  std::optional<std::string> loginKey_;
};
