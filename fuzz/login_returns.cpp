// Login returns: addresses another application (or a page in a login's web
// view) hands back while a login runs. "{state}" in the input stands for the
// state of the Facebook and Instagram logins under way, "{token}" for the
// Tumblr login's request token, so that the fuzzer reaches the accepted
// returns; the real values are random and unknown to it. A return is taken
// only with the login's own state or token, and a Tumblr callback only with
// the callback's scheme and host, no user info and no port.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "facebook/AppCall.h"
#include "facebook/Session.h"
#include "fnd/Bundle.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "net/QueryString.h"
#include "net/URL.h"
#include "sdk/ViewControllers/social/DWTumblrLoginViewController.h"
#include "social/Instagram.h"
#include "social/testing/InstagramTestPeer.h"

namespace {

constexpr const char* kRequestToken = "rt-31f2";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(true);
  const std::string input(fuzz::text(data, size));
  fnd::Bundle::setMainInfo({{"FacebookAppID", "4242"}});

  // Facebook: a login whose page went to another application.
  std::string state;
  fb::Session::setLoginProvider([&state](const fb::LoginRequest& request, fb::LoginCompletion done) {
    state = request.state;
    done(fb::LoginResult::awaitingURL());
  });
  fb::Session::openActiveSessionWithReadPermissions({"email"}, true, nullptr);
  fnd::RunLoop::main().runUntilIdle();
  const std::string facebookReturn = fnd::replaceOccurrences(input, "{state}", state);
  const bool taken = fb::AppCall::handleOpenURL(facebookReturn);
  fnd::RunLoop::main().runUntilIdle();
  if (taken || fb::Session::activeSession()->isOpen()) {
    fuzz::require(input.find("{state}") != std::string::npos, "a Facebook return is taken only with its state");
    fuzz::require(facebookReturn.rfind("fb4242://authorize", 0) == 0, "only the application's own return is taken");
  }

  // Instagram: the redirect of the login under way.
  social::Instagram instagram("abc", {}, {});
  instagram.authorizationURL("https://instagram.example/oauth/authorize", "basic");
  const std::string instagramReturn = fnd::replaceOccurrences(input, "{state}", social::InstagramTestPeer::pendingState(instagram));
  if (instagram.isRedirectOfPendingLogin(instagramReturn))
    fuzz::require(input.find("{state}") != std::string::npos, "an Instagram return is taken only with its state");
  instagram.handleOpenURL(instagramReturn);

  // Tumblr: the callback caught in the login's web view.
  const std::string tumblrReturn = fnd::replaceOccurrences(input, "{token}", kRequestToken);
  const auto verifier = DWTumblrLoginViewController::callbackVerifier(tumblrReturn);
  if (verifier) {
    const auto url = net::URL::parse(tumblrReturn);
    fuzz::require(url && url->port == -1 && url->host == "oauth-callback", "the callback is the application's own");
  }
  if (auto traded = DWTumblrLoginViewController::verifierOfLogin(tumblrReturn, kRequestToken)) {
    fuzz::require(verifier && !traded->empty(), "a traded verifier is the callback's, not empty");
    fuzz::require(input.find("{token}") != std::string::npos || input.find(kRequestToken) != std::string::npos,
                  "a Tumblr return is traded only with the login's request token");
  }
  return 0;
}
