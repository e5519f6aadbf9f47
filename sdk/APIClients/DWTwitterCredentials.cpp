/*
 * Keeps an optional process-wide provider of the Twitter key and secret behind gMutex, and falls
 * back to the client session's token when none is installed. The platform's reset clears the
 * provider through a handler registered once, when the provider slot is first made.
 */
#include "sdk/APIClients/DWTwitterCredentials.h"

#include <mutex>

#include "fnd/ProcessState.h"
#include "sdk/APIClients/DWClientSession.h"

namespace {
std::mutex gMutex;
DWTwitterCredentialsProvider& provider() {
  static DWTwitterCredentialsProvider* p = [] {
    auto* made = new DWTwitterCredentialsProvider();
    fnd::registerResetHandler([made] {
      std::lock_guard lock(gMutex);
      *made = nullptr;
    });
    return made;
  }();
  return *p;
}
}  // namespace

std::optional<std::pair<std::string, std::string>> DWTwitterCredentials() {
  DWTwitterCredentialsProvider p;
  {
    std::lock_guard lock(gMutex);
    // The provider is copied while the lock is held and called after it is released, so gMutex is
    // never held while the provider runs.
    p = provider();
  }
  if (p) return p();
  return DWCurrentClientSession()->twitterAccessToken();
}

void DWSetTwitterCredentialsProvider(DWTwitterCredentialsProvider p) {
  std::lock_guard lock(gMutex);
  provider() = std::move(p);
}
