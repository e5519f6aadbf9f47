#pragma once
// The device's own social accounts, as the system keeps them: whether a
// Twitter account is set up, the grant of access to them, and the accounts,
// each able to sign a request as itself (what reverse authentication needs).
// Tests and the demo script the list.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "social/OAuth1.h"

namespace social {

struct SystemTwitterAccount {
  std::string username;
  // The system's consumer and the account's token: what the platform signs
  // the account's requests with.
  oauth1::Credentials credentials;
};

class AccountStore {
public:
  static std::shared_ptr<AccountStore> sharedInstance();

  // A Twitter account is set up on the device.
  bool isTwitterServiceAvailable() const;

  // Asks for access to the Twitter accounts; the answer comes on the main
  // loop, with the accounts in the system's order when access is granted.
  using AccessHandler = std::function<void(bool granted, const std::vector<SystemTwitterAccount>& accounts)>;
  void requestAccessToTwitterAccounts(AccessHandler handler);

  // Scripting.
  void setTwitterAccounts(std::vector<SystemTwitterAccount> accounts);
  void setAccessGranted(bool granted);
  int accessRequestCount() const;

private:
  mutable std::mutex mutex_;
  std::vector<SystemTwitterAccount> accounts_;
  bool granted_ = true;
  int requests_ = 0;
};

}  // namespace social
