#pragma once
// The demo channel's user accounts, kept in memory while the demo runs:
// "user/register" creates an account (active at once: the demo sends no
// mail), "user/login" checks the address and password, "user/get" answers
// the profile of a logged-in user and "user/resetPassword" accepts a known
// address. The registration and login bodies are the single-quoted texts
// the application sends; passwords are kept only as salted digests.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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

  // Installs the four endpoints under `builderPrefix` ("/dwbbuilder/client/").
  void install(StubServer& server, const std::string& builderPrefix);
  std::size_t accountCount() const;

private:
  struct Account {
    std::string id;
    std::string loginKey;
    std::string salt;
    std::string passwordDigest;
    std::string firstName, lastName, birthday, gender;
  };
  Reply registerUser(const RecordedRequest& request);
  Reply login(const RecordedRequest& request);
  Reply profile(const RecordedRequest& request);
  Reply resetPassword(const RecordedRequest& request);

  mutable std::mutex mutex_;
  std::map<std::string, Account> byEmail_;  // lower-case address
  int nextID_ = 7001;
};

}  // namespace devserver
