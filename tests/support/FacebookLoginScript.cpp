/*
 * Installs a login provider that answers each Facebook login request from a queue of results, or
 * holds its completion until answer is called.
 */
#include "support/FacebookLoginScript.h"

#include "facebook/Session.h"

namespace testing_support {

FacebookLoginScript::FacebookLoginScript() {
  // The provider holds only a weak reference, so once the script is gone it does nothing.
  std::weak_ptr<State> weak = state_;
  fb::Session::setLoginProvider([weak](const fb::LoginRequest& request, fb::LoginCompletion completion) {
    auto state = weak.lock();
    if (!state) return;
    // Every request is recorded, whether it is answered now or held.
    state->requests.push_back(request);
    if (state->queued.empty()) {
      state->held.push_back(std::move(completion));
      return;
    }
    auto result = state->queued.front();
    state->queued.pop_front();
    completion(result);
  });
}

void FacebookLoginScript::push(fb::LoginResult result) { state_->queued.push_back(std::move(result)); }

bool FacebookLoginScript::answer(fb::LoginResult result) {
  if (state_->held.empty()) return false;
  auto completion = std::move(state_->held.front());
  state_->held.pop_front();
  completion(std::move(result));
  return true;
}

}  // namespace testing_support
