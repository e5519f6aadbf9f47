// The demo channel's accounts, spoken to through the application's own
// backend client: registration, login, profile and password reset.
#include "devserver/DemoAccounts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>

#include "devserver/DemoBackend.h"
#include "devserver/DemoBackendFixture.h"
#include "net/QueryString.h"
#include "net/Transfer.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWQuotedBody.h"
#include "sdk/Managers/DWUserManager.h"

namespace {

using devserver::DemoAccounts;
using devserver::DemoBackend;
using devserver::parseQuotedBody;

// The parser must undo `dw::quoted`: the tricky value holds an apostrophe, a backslash and the
// text `', 'x':'y`, which would read as a fourth field named x if the quoting were not undone.
TEST(DemoAccountsBodyTest, QuotedBodiesReadBackWhatWasQuoted) {
  const std::string tricky = "it's a \\ and a ', 'x':'y";
  // In the C++ source the password's value is `p\'w`, which must read back as `p'w`. The space
  // after the closing brace is tolerated, since three fields are still expected.
  const std::string body = "{'email':'" + dw::quoted(tricky) + "', 'password':'p\\'w','empty':''} ";
  const auto fields = parseQuotedBody(body);
  EXPECT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields.at("email"), tricky);
  EXPECT_EQ(fields.at("password"), "p'w");
  EXPECT_EQ(fields.at("empty"), "");
  EXPECT_FALSE(fields.count("x"));

  // Each pair is a malformed body and the number of fields the parser still returns for it. A body
  // cut off after a complete pair, or missing a comma between pairs, keeps the pairs read so far.
  // An unquoted value, an unended string, an empty text or a lone brace yields none.
  const std::pair<const char*, std::size_t> malformed[] = {
      {"", 0}, {"{", 0}, {"{'a':'1'", 1}, {"{'a':'1' 'b':'2'}", 1}, {"{'a':1}", 0}, {"{'a':'unended", 0},
  };
  // The malformed text is streamed into the message, so a failing case names itself.
  for (const auto& [text, count] : malformed) EXPECT_EQ(parseQuotedBody(text).size(), count) << text;
}

// Adds sign-up and login shortcuts to the demo backend fixture. Each one goes through the shared
// builder client and waits for the outcome with outcomeOf.
class DemoAccountsTest : public testing_support::DemoBackendFixture {
protected:
  // Every account made here gets the same first and last name, a birthday of "(null)" and gender
  // FEMALE. The profile check below expects that birthday back as an empty string.
  Outcome signUp(const std::string& email, const std::string& password) {
    return outcomeOf([&](auto ok, auto fail) {
      client()->registerUserWithFirstName("Robin", "O'Shore", email, password, "(null)", "FEMALE", ok, fail);
    });
  }
  // Returns the login reply, which carries the account's numeric "id" and its "loginKey", or the
  // refusal.
  Outcome logIn(const std::string& email, const std::string& password) {
    return outcomeOf([&](auto ok, auto fail) { client()->loginWithEmail(email, password, ok, fail); });
  }
};

TEST_F(DemoAccountsTest, AnAccountSignsUpOnceAndLogsInWithItsPasswordOnly) {
  // The password holds an apostrophe and a backslash, so the quoted request body has to carry both
  // intact.
  ASSERT_TRUE(signUp("Robin@Tidewater.example", "tide's\\1").reply);
  // The same address again, in another case: the backend's 10002.
  auto again = signUp("robin@tidewater.example", "another1");
  ASSERT_TRUE(again.error);
  // The backend's response code reaches the caller inside the error's userInfo, under
  // DWBuilderErrorDescriptionKey.
  EXPECT_EQ(again.error->userInfo[DWBuilderErrorDescriptionKey]["responseCode"], DemoAccounts::kAddressTakenCode);
  // A string without the shape of an address is refused before any account exists.
  EXPECT_TRUE(signUp("not-an-address", "secret1").error);

  // This password differs from the stored one only in its last character and is still refused.
  EXPECT_TRUE(logIn("robin@tidewater.example", "tide's\\2").error);
  EXPECT_TRUE(logIn("nobody@tidewater.example", "tide's\\1").error);
  auto login = logIn("robin@tidewater.example", "tide's\\1");
  ASSERT_TRUE(login.reply);
  const auto id = (*login.reply)["id"];
  const auto key = (*login.reply)["loginKey"].get<std::string>();
  // The id must be a JSON number; `id.dump()` below turns it into its decimal text for the profile
  // request.
  ASSERT_TRUE(id.is_number());

  // The profile is fetched with the id and login key from the login reply.
  auto profile = outcomeOf([&](auto ok, auto fail) { client()->getUserWithUserLoginId(id.dump(), key, ok, fail); });
  ASSERT_TRUE(profile.reply);
  EXPECT_EQ((*profile.reply)["firstName"], "Robin");
  EXPECT_EQ((*profile.reply)["lastName"], "O'Shore");
  EXPECT_EQ((*profile.reply)["gender"], "FEMALE");
  // The "(null)" birthday sent at sign-up is stored as an empty string.
  EXPECT_EQ((*profile.reply)["birthday"], "");
  // The right id with a wrong login key is refused.
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) {
                client()->getUserWithUserLoginId(id.dump(), "wrong", ok, fail);
              }).error);

  // A reset is accepted only for an address that has an account. The second argument is left empty
  // in both calls.
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) {
                client()->requestPasswordResetWithEmail("robin@tidewater.example", "", ok, fail);
              }).reply);
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) {
                client()->requestPasswordResetWithEmail("nobody@tidewater.example", "", ok, fail);
              }).error);
  // Only the first sign-up made an account; the refused sign-ups left nothing behind.
  EXPECT_EQ(backend.accounts().accountCount(), 1u);
}

}  // namespace

// The profile update takes no id or key of its own, so the test first hands them to the shared
// user manager with loginSucceededWithId.
TEST_F(DemoAccountsTest, TheProfileChangesAndTakesAPhotoThatIsAPicture) {
  ASSERT_TRUE(signUp("robin@tidewater.example", "secret1").reply);
  auto login = logIn("robin@tidewater.example", "secret1");
  ASSERT_TRUE(login.reply);
  const auto id = (*login.reply)["id"];
  const auto key = (*login.reply)["loginKey"].get<std::string>();
  DWUserManager::sharedManager()->loginSucceededWithId(id, key);
  // The update uses the key "dob", and the stored profile below is read back under that same key.
  const nlohmann::json profile = {
      {"firstName", "Robin"}, {"lastName", "Shore"}, {"country", "Wales"}, {"dob", "04-05-1990"}, {"gender", "FEMALE"}};
  ASSERT_TRUE(outcomeOf([&](auto ok, auto fail) { client()->updateUserWithDictSuccessFailure(profile, ok, fail); }).reply);
  auto read = [&] {
    return outcomeOf([&](auto ok, auto fail) { client()->getUserWithUserLoginId(id.dump(), key, ok, fail); }).reply;
  };
  auto stored = read();
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["lastName"], "Shore");
  EXPECT_EQ((*stored)["country"], "Wales");
  EXPECT_EQ((*stored)["dob"], "04-05-1990");
  // No photo has been sent yet, so the stored thumbnail address is empty.
  EXPECT_EQ((*stored)["thumb"], "");

  // Bytes that are no picture are refused; a PNG is kept and served.
  const std::string junk = "\x89PNG not really";
  // The bytes begin like a PNG header but are not a picture, so a check of the leading bytes alone
  // would not refuse them.
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) {
                client()->updateUserWithDictImageSuccessFailure(profile, fnd::Data(junk.begin(), junk.end()), ok, fail);
              }).error);
  // A real 20×20 white PNG, whose width is checked again after it is downloaded.
  const auto png = gfx::Image::make(20, 20, gfx::Color::whiteColor())->pngData();
  ASSERT_TRUE(outcomeOf([&](auto ok, auto fail) {
                client()->updateUserWithDictImageSuccessFailure(profile, fnd::Data(png->begin(), png->end()), ok, fail);
              }).reply);
  stored = read();
  ASSERT_TRUE(stored);
  const std::string thumb = (*stored)["thumb"];
  // `rfind(prefix, 0) == 0` is a prefix test: the stored photo must be served by this backend.
  EXPECT_EQ(thumb.rfind(backend.baseURL(), 0), 0u) << thumb;
  std::shared_ptr<gfx::Image> photo;
  bool done = false;
  // The download is asynchronous, so runUntil spins until the callback has set done. The
  // callback's bool is ignored because the image itself is checked.
  DWUserManager::sharedManager()->downloadUserImageWithURL(thumb, [&](bool, std::shared_ptr<gfx::Image> image) {
    photo = image;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->pixelWidth(), 20);

  // Another user's key changes nothing.
  DWUserManager::sharedManager()->loginSucceededWithId(id, std::string("wrong"));
  // With the manager now holding a wrong key, the same update is refused.
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) { client()->updateUserWithDictSuccessFailure(profile, ok, fail); }).error);
}

namespace {

// The demo's Facebook login: the login dialog of the Facebook stand-in hands
// the channel's application a fresh token for the demo Facebook user, and a
// Facebook registration with that token makes (then finds) the account;
// a token the stand-in never handed out is refused.
TEST_F(DemoAccountsTest, AFacebookRegistrationTakesOnlyATokenTheLoginDialogHandedOut) {
  auto dialog = [&](const std::string& appID, const std::string& redirect) {
    net::URLRequest request;
    request.url = backend.baseURL() + "/dialog/oauth?" +
                  net::queryString(nlohmann::json{{"client_id", appID},
                                                  {"redirect_uri", redirect},
                                                  {"response_type", "token"},
                                                  {"state", "s-42"},
                                                  {"scope", "email"}});
    std::atomic<bool> never{false};
    return net::performTransfer(request, never, nullptr);
  };
  const std::string app = DemoBackend::kFacebookAppID;
  const std::string back = "fb" + app + "://authorize";
  // Two requests are refused with HTTP 400: one from an unknown app id, and one from the right app
  // id whose redirect is not its own `fb<app>://authorize` scheme.
  for (const auto& [appID, redirect] : std::vector<std::pair<std::string, std::string>>{
           {"1234", "fb1234://authorize"}, {app, "https://elsewhere.example/"}}) {
    auto refused = dialog(appID, redirect);
    ASSERT_TRUE(refused.response);
    EXPECT_EQ(refused.response->statusCode, 400) << appID << " " << redirect;
  }
  auto page = dialog(app, back);
  ASSERT_TRUE(page.response);
  EXPECT_EQ(page.response->statusCode, 200);
  const std::string html(page.body.begin(), page.body.end());
  std::smatch m;
  // Group 1 captures the whole redirect link; group 2 captures the token, which runs up to the
  // next `&` or quote.
  ASSERT_TRUE(std::regex_search(html, m, std::regex("href=\"(fb" + app + "://authorize#access_token=([^&\"]+)[^\"]*)\"")))
      << html;
  const std::string token = m[2].str();
  // The dialog's "state" value must come back in the redirect.
  EXPECT_NE(m[1].str().find("state=s-42"), std::string::npos) << m[1].str();
  // The page also offers a "Not Now" link.
  EXPECT_NE(html.find(">Not Now<"), std::string::npos);

  // The same token is sent as both sourceToken and sourceSecret.
  auto registration = [&](const std::string& sourceToken) {
    return outcomeOf([&](auto ok, auto fail) {
      client()->registerUserWithInfo({{"sourceType", "FACEBOOK"},
                                      {"sourceId", DemoBackend::kFacebookUserID},
                                      {"sourceToken", sourceToken},
                                      {"sourceSecret", sourceToken},
                                      {"email", DemoBackend::kFacebookUserEmail},
                                      {"firstName", "Morgan"},
                                      {"lastName", "Reed"}},
                                     ok, fail);
    });
  };
  // A token the dialog never handed out, and an empty token, are both refused, and neither makes
  // an account.
  EXPECT_TRUE(registration("made-up-token").error);
  EXPECT_TRUE(registration("").error);
  EXPECT_EQ(backend.accounts().accountCount(), 0u);
  auto first = registration(token);
  ASSERT_TRUE(first.reply);
  EXPECT_TRUE((*first.reply)["id"].is_number());
  EXPECT_FALSE((*first.reply)["loginKey"].get<std::string>().empty());
  // Registering again with the same token returns the same account id rather than a second
  // account, so the count stays at one.
  auto again = registration(token);
  ASSERT_TRUE(again.reply);
  EXPECT_EQ((*again.reply)["id"], (*first.reply)["id"]) << "a later login finds the same account";
  EXPECT_EQ(backend.accounts().accountCount(), 1u);
}

}  // namespace
