// The demo channel's accounts, spoken to through the application's own
// backend client: registration, login, profile and password reset.
#include "devserver/DemoAccounts.h"

#include <gtest/gtest.h>

#include "devserver/DemoBackend.h"
#include "devserver/DemoBackendFixture.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWQuotedBody.h"
#include "sdk/Managers/DWUserManager.h"

namespace {

using devserver::DemoAccounts;
using devserver::DemoBackend;
using devserver::parseQuotedBody;

TEST(DemoAccountsBodyTest, QuotedBodiesReadBackWhatWasQuoted) {
  const std::string tricky = "it's a \\ and a ', 'x':'y";
  const std::string body = "{'email':'" + dw::quoted(tricky) + "', 'password':'p\\'w','empty':''} ";
  const auto fields = parseQuotedBody(body);
  EXPECT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields.at("email"), tricky);
  EXPECT_EQ(fields.at("password"), "p'w");
  EXPECT_EQ(fields.at("empty"), "");
  EXPECT_FALSE(fields.count("x"));

  const std::pair<const char*, std::size_t> malformed[] = {
      {"", 0}, {"{", 0}, {"{'a':'1'", 1}, {"{'a':'1' 'b':'2'}", 1}, {"{'a':1}", 0}, {"{'a':'unended", 0},
  };
  for (const auto& [text, count] : malformed) EXPECT_EQ(parseQuotedBody(text).size(), count) << text;
}

class DemoAccountsTest : public testing_support::DemoBackendFixture {
protected:
  Outcome signUp(const std::string& email, const std::string& password) {
    return outcomeOf([&](auto ok, auto fail) {
      client()->registerUserWithFirstName("Robin", "O'Shore", email, password, "(null)", "FEMALE", ok, fail);
    });
  }
  Outcome logIn(const std::string& email, const std::string& password) {
    return outcomeOf([&](auto ok, auto fail) { client()->loginWithEmail(email, password, ok, fail); });
  }
};

TEST_F(DemoAccountsTest, AnAccountSignsUpOnceAndLogsInWithItsPasswordOnly) {
  ASSERT_TRUE(signUp("Robin@Tidewater.example", "tide's\\1").reply);
  // The same address again, in another case: the backend's 10002.
  auto again = signUp("robin@tidewater.example", "another1");
  ASSERT_TRUE(again.error);
  EXPECT_EQ(again.error->userInfo[DWBuilderErrorDescriptionKey]["responseCode"], DemoAccounts::kAddressTakenCode);
  EXPECT_TRUE(signUp("not-an-address", "secret1").error);

  EXPECT_TRUE(logIn("robin@tidewater.example", "tide's\\2").error);
  EXPECT_TRUE(logIn("nobody@tidewater.example", "tide's\\1").error);
  auto login = logIn("robin@tidewater.example", "tide's\\1");
  ASSERT_TRUE(login.reply);
  const auto id = (*login.reply)["id"];
  const auto key = (*login.reply)["loginKey"].get<std::string>();
  ASSERT_TRUE(id.is_number());

  auto profile = outcomeOf([&](auto ok, auto fail) { client()->getUserWithUserLoginId(id.dump(), key, ok, fail); });
  ASSERT_TRUE(profile.reply);
  EXPECT_EQ((*profile.reply)["firstName"], "Robin");
  EXPECT_EQ((*profile.reply)["lastName"], "O'Shore");
  EXPECT_EQ((*profile.reply)["gender"], "FEMALE");
  EXPECT_EQ((*profile.reply)["birthday"], "");
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) {
                client()->getUserWithUserLoginId(id.dump(), "wrong", ok, fail);
              }).error);

  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) {
                client()->requestPasswordResetWithEmail("robin@tidewater.example", "", ok, fail);
              }).reply);
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) {
                client()->requestPasswordResetWithEmail("nobody@tidewater.example", "", ok, fail);
              }).error);
  EXPECT_EQ(backend.accounts().accountCount(), 1u);
}

}  // namespace

TEST_F(DemoAccountsTest, TheProfileChangesAndTakesAPhotoThatIsAPicture) {
  ASSERT_TRUE(signUp("robin@tidewater.example", "secret1").reply);
  auto login = logIn("robin@tidewater.example", "secret1");
  ASSERT_TRUE(login.reply);
  const auto id = (*login.reply)["id"];
  const auto key = (*login.reply)["loginKey"].get<std::string>();
  DWUserManager::sharedManager()->loginSucceededWithId(id, key);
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
  EXPECT_EQ((*stored)["thumb"], "");

  // Bytes that are no picture are refused; a PNG is kept and served.
  const std::string junk = "\x89PNG not really";
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) {
                client()->updateUserWithDictImageSuccessFailure(profile, fnd::Data(junk.begin(), junk.end()), ok, fail);
              }).error);
  const auto png = gfx::Image::make(20, 20, gfx::Color::whiteColor())->pngData();
  ASSERT_TRUE(outcomeOf([&](auto ok, auto fail) {
                client()->updateUserWithDictImageSuccessFailure(profile, fnd::Data(png->begin(), png->end()), ok, fail);
              }).reply);
  stored = read();
  ASSERT_TRUE(stored);
  const std::string thumb = (*stored)["thumb"];
  EXPECT_EQ(thumb.rfind(backend.baseURL(), 0), 0u) << thumb;
  std::shared_ptr<gfx::Image> photo;
  bool done = false;
  DWUserManager::sharedManager()->downloadUserImageWithURL(thumb, [&](bool, std::shared_ptr<gfx::Image> image) {
    photo = image;
    done = true;
  });
  ASSERT_TRUE(runUntil([&] { return done; }));
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->pixelWidth(), 20);

  // Another user's key changes nothing.
  DWUserManager::sharedManager()->loginSucceededWithId(id, std::string("wrong"));
  EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) { client()->updateUserWithDictSuccessFailure(profile, ok, fail); }).error);
}
