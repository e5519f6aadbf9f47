/*
 * Keeps the scripted list of the device's Twitter accounts, the access grant and a count of access
 * requests, all under one mutex. An access request reads a snapshot under the lock and answers it
 * later on the main loop.
 */
#include "social/AccountStore.h"

#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"

namespace social {

std::shared_ptr<AccountStore> AccountStore::sharedInstance() { return fnd::shared<AccountStore>(); }

bool AccountStore::isTwitterServiceAvailable() const {
  std::lock_guard lock(mutex_);
  // Availability depends only on whether accounts are set, not on the grant.
  return !accounts_.empty();
}

void AccountStore::requestAccessToTwitterAccounts(AccessHandler handler) {
  bool granted;
  std::vector<SystemTwitterAccount> accounts;
  {
    std::lock_guard lock(mutex_);
    // Every request is counted, granted or not. A denied request is answered with an empty list.
    ++requests_;
    granted = granted_;
    if (granted) accounts = accounts_;
  }
  // The handler gets the snapshot taken above, so changes made after this call do not alter the
  // answer.
  fnd::RunLoop::main().post([handler = std::move(handler), granted, accounts = std::move(accounts)] {
    handler(granted, accounts);
  });
}

void AccountStore::setTwitterAccounts(std::vector<SystemTwitterAccount> accounts) {
  std::lock_guard lock(mutex_);
  accounts_ = std::move(accounts);
}

void AccountStore::setAccessGranted(bool granted) {
  std::lock_guard lock(mutex_);
  granted_ = granted;
}

int AccountStore::accessRequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace social
