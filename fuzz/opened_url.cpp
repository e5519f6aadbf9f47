// Addresses the system hands the application to open: the facade's routing
// (Instagram, Tumblr and Facebook logins) and the Facebook login's answer.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "facebook/AppCall.h"
#include "facebook/Session.h"
#include "fnd/Bundle.h"
#include "fnd/RunLoop.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "social/TumblrClient.h"
#include "ui/Application.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(true);
  const std::string url(fuzz::text(data, size));
  fnd::Bundle::setMainInfo({{"FacebookAppID", "4242"}});

  // A Facebook login waiting for its answer, and a Tumblr one.
  fb::Session::setLoginProvider(
      [](const fb::LoginRequest&, fb::LoginCompletion done) { done(fb::LoginResult::awaitingURL()); });
  fb::Session::openActiveSessionWithReadPermissions({"email"}, true, nullptr);
  social::TumblrClient::sharedInstance()->awaitAuthorization(
      "tumblrapp", [](const std::map<std::string, std::string>&) {});
  fnd::RunLoop::main().runUntilIdle();

  auto sdk = DriftWellBuilderSDK::sharedSDK();
  sdk->applicationOpenURLSourceApplicationAnnotation(*ui::Application::shared(), url, "com.example", nullptr);
  fb::AppCall::handleOpenURL(url);
  fnd::RunLoop::main().runUntilIdle();
  return 0;
}
