#pragma once
// A scripted Facebook login page: answers login and permission requests from a
// queue of results, or holds them until the test answers.
#include <deque>
#include <memory>
#include <vector>

#include "facebook/LoginProvider.h"

namespace testing_support {

class FacebookLoginScript {
public:
  // Installs the script as the login provider of the Facebook client.
  FacebookLoginScript();

  // The next request gets this answer (in order); with an empty queue a
  // request is held.
  void push(fb::LoginResult result);
  // Answers the oldest held request; false when none is held.
  bool answer(fb::LoginResult result);
  std::size_t heldCount() const { return state_->held.size(); }
  const std::vector<fb::LoginRequest>& requests() const { return state_->requests; }

private:
  struct State {
    std::deque<fb::LoginResult> queued;
    std::deque<fb::LoginCompletion> held;
    std::vector<fb::LoginRequest> requests;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace testing_support
