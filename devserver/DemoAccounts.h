#pragma once
// The demo channel's user accounts, kept in memory while the demo runs:
// "user/register" creates an account (active at once: the demo sends no
// mail), "user/login" checks the address and password, "user/get" answers
// the profile of a logged-in user, "user/update" and "user/updateWithImage"
// (multipart, the photo as PNG) change it, and "user/resetPassword" accepts a
// known address. An uploaded photo is served at "/userphoto?id=<user id>".
// The registration and login bodies are the single-quoted texts the
// application sends; passwords are kept only as salted digests. A Facebook
// user's registration (a JSON body with "sourceType" "FACEBOOK") carries a
// Facebook token, which must be one the Facebook stand-in handed out; it
// makes the account of its "email" (or finds it, at a later login) and
// answers its "id" and "loginKey", as a login does.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"

namespace devserver {

// The 'name':'value' pairs of a single-quoted request body, a backslash
// taking the next character as it is; a malformed body gives what was read
// up to the fault.
std::map<std::string, std::string> parseQuotedBody(std::string_view body);

class DemoAccounts {
public:
  // The backend's "responseCode" for an address already registered.
  static constexpr int kAddressTakenCode = 10002;
  static constexpr const char* kPhotoPath = "/userphoto";

  // Installs the endpoints under `builderPrefix` ("/dwbbuilder/client/").
  void install(StubServer& server, const std::string& builderPrefix);
  std::size_t accountCount() const;

  // The signed-in user a request names ("id" and "login_key"), or none.
  struct Author {
    std::string id;
    std::string firstName;
  };
  std::optional<Author> authorWithLoginKey(const std::string& userID, const std::string& loginKey) const;
  // The id of the account a login key belongs to, or none.
  std::optional<std::string> accountWithLoginKey(const std::string& loginKey) const;

  // Tells whether a Facebook token is one the Facebook stand-in handed out
  // (without it, no Facebook registration is taken).
  void setFacebookTokenCheck(std::function<bool(const std::string&)> check);

private:
  struct Account {
    std::string id;
    std::string loginKey;
    std::string salt;
    std::string passwordDigest;
    std::string firstName, lastName, birthday, gender, country;
    std::string photoPNG;
  };
  Reply registerUser(const RecordedRequest& request);
  Reply registerFacebookUser(const nlohmann::json& registration);
  Reply login(const RecordedRequest& request);
  Reply profile(const RecordedRequest& request);
  Reply resetPassword(const RecordedRequest& request);
  Reply update(const RecordedRequest& request, bool withImage);
  Reply photo(const RecordedRequest& request);
  // The account the request's "user_id" and "login_key" name; null when none.
  Account* signedInAccount(const RecordedRequest& request);

  mutable std::mutex mutex_;
  std::map<std::string, Account> byEmail_;  // lower-case address
  int nextID_ = 7001;
  std::string photoBaseURL_;
  std::function<bool(const std::string&)> facebookTokenCheck_;
};

}  // namespace devserver
