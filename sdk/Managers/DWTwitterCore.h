#pragma once
// The process-wide Twitter session: gives the Twitter client the channel's
// consumer pair, keeps the user's access-token body in the secret store (one
// entry per application key), logs the user in (a device account by reverse
// authentication) and out, and carries the Twitter writes and reads of the
// screens: the follow test, follow and unfollow, retweet, reply, tweet and
// the replies search. Every call answers on the main loop; none waits there.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fnd/Error.h"
#include "social/AccountStore.h"
#include "social/TwitterClient.h"
#include "ui/ActionSheet.h"

namespace ui {
class ViewController;
}

inline constexpr const char* kDWTwitterAccountLoggedIn = "DWTwitterAccountLoggedIn";
inline constexpr const char* kDWTwitterAccountLoggedOut = "DWTwitterAccountLoggedOut";
inline constexpr const char* kDWTwitterEngineControllerDidCancel = "twitterEngineControllerDidCancel";
// Posted (object nil) after a Twitter log-in attempt ends and after a Twitter
// log-out on the settings screen; the Twitter rows read their follow state again.
inline constexpr const char* kDWTwitterAccountChangedAuthentication = "DWTwitterAccountChangedAuthentication";

class DWTwitterCore : public social::TwitterAccessTokenDelegate,
                      public ui::ActionSheetDelegate,
                      public std::enable_shared_from_this<DWTwitterCore> {
  friend class DWTwitterCoreTestPeer;
public:
  // The stored body's key is this prefix followed by the application key.
  static constexpr const char* kSavedAccessBodyKeyPrefix = "SavedAccessHTTPBody_";

  static std::shared_ptr<DWTwitterCore> sharedManager();
  DWTwitterCore();
  // Takes the consumer from the build description, becomes the client's
  // token delegate and loads the stored token.
  void init();

  using BoolCompletion = std::function<void(bool)>;
  using ResultCompletion = std::function<void(const social::TwitterClient::Result&)>;

  bool isAuthorized();
  // The access token's key and secret while authorised.
  std::optional<std::pair<std::string, std::string>> accessToken();

  void invokeAutorizationWithCompletion(BoolCompletion completion);
  // The Twitter client's web PIN login screen, its bar in the channel's
  // header colours; the completion gets the login's result.
  std::shared_ptr<social::TwitterLoginViewController> webLoginScreen(BoolCompletion completion);
  void removeAutorization();
  void loginIfRequiredWithSuccess(BoolCompletion block);

  // The logged-in user follows `screenName` (NO when logged out, without
  // network).
  void isFollowerUserWithId(const std::string& screenName, BoolCompletion completion);
  void followUserWithId(const std::string& screenName, bool follow, const std::weak_ptr<ui::ViewController>& from,
                        BoolCompletion completion);
  void retweetMessage(const std::string& tweetID, const std::weak_ptr<ui::ViewController>& from,
                      BoolCompletion completion);
  // With an empty id the text goes out as a plain tweet.
  void replyMessage(const std::string& tweetID, const std::string& text, BoolCompletion completion);
  void postTweet(const std::string& text,
                 std::function<void(bool success, const std::optional<fnd::Error>& error)> completion);
  // The replies search ("to:" and the screen name) after the login prompt.
  void getRetweetsAsyncForUser(const std::string& screenName, ResultCompletion completion);
  // The same search without the prompt.
  void searchTweetsWithCompletion(const std::string& screenName, ResultCompletion completion);
  void searchTweets(const std::string& screenName, ResultCompletion completion);

  // The client's token delegate.
  void storeAccessToken(const std::string& body) override;
  std::optional<std::string> loadAccessToken() override;
  void twitterEngineControllerDidCancel() override;

  // The account sheet's answer.
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;

  const std::vector<social::SystemTwitterAccount>& accounts() const { return accounts_; }

private:
  std::string storedBodyKey() const;
  void chooseAccountThen(std::function<void()> next);
  void loginWithSelectedAccount(const std::shared_ptr<BoolCompletion>& completion);
  void webLogin(const std::shared_ptr<BoolCompletion>& completion);
  void finishLogin(bool success, const std::shared_ptr<BoolCompletion>& completion);
  // Runs a write after the login prompt, whatever its result (logged out,
  // the client refuses it at once), and reports no error AND logged in.
  void writeAfterLogin(std::function<void(social::TwitterClient::Callback)> request, BoolCompletion completion);

  std::shared_ptr<social::AccountStore> accountStore_;
  std::shared_ptr<social::TwitterClient> client_;
  std::vector<social::SystemTwitterAccount> accounts_;
  int selectedAccount_ = 0;
  std::shared_ptr<ui::ActionSheet> accountSheet_;
  std::function<void()> afterChoice_;
};
