/*
 * Runs the shared Twitter session. On creation it gives the Twitter client the consumer pair from
 * the build info, becomes its token delegate and restores the stored token body. Login first tries
 * the device's Twitter accounts: access is requested from the account store, and an action sheet
 * appears when there are several. It falls back to the web PIN screen, and every path that logs in
 * ends in finishLogin. Writes and the replies search run behind loginIfRequiredWithSuccess, which
 * prompts only while not authorised. The root container's about-to-show-login flag is raised
 * before a login screen and cleared after a short delay.
 */
#include "sdk/Managers/DWTwitterCore.h"

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWManagerClientSession.h"
#include "sdk/Routing/DWContentContainer.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/AttributedString.h"
#include "ui/NavigationBar.h"
#include "ui/Window.h"
#include "social/TwitterLoginViewController.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {

// Seconds between a login presentation or login end and clearing the container's
// about-to-show-login flag.
constexpr double kLoginFlagDelay = 0.3;

// Without a root container the flag is simply not touched.
void setAboutToShowLogin(bool value) {
  if (auto container = DWRootContentContainer()) container->setAboutToShowLogin(value);
}

// Any result that holds no error counts as success, whatever reply it carries.
bool succeeded(const social::TwitterClient::Result& result) { return !std::holds_alternative<fnd::Error>(result); }

}  // namespace

DWTwitterCore::DWTwitterCore()
    : accountStore_(social::AccountStore::sharedInstance()), client_(social::TwitterClient::sharedInstance()) {}

std::shared_ptr<DWTwitterCore> DWTwitterCore::sharedManager() {
  return DWSharedManager<DWTwitterCore>([] {
    // init runs after make_shared because it needs weak_from_this, which is still empty inside the
    // constructor.
    auto core = std::make_shared<DWTwitterCore>();
    core->init();
    return core;
  });
}

void DWTwitterCore::init() {
  const auto& info = DWConfigManager::sharedManager()->storedBuildInfo();
  // Without a "twitter" object the consumer stays unset, so authorisation later skips the device
  // accounts and goes straight to the web login.
  if (auto twitter = fnd::jsonObject(info, "twitter")) {
    client_->setConsumer(fnd::jsonString(*twitter, "app_id").value_or(""),
                         fnd::jsonString(*twitter, "app_secret").value_or(""));
  }
  client_->setDelegate(weak_from_this());
  // A stored body restores the session at start, so isAuthorized can be true without a new login.
  if (auto body = loadAccessToken()) client_->setAccessTokenFromBody(*body);
}

std::string DWTwitterCore::storedBodyKey() const {
  // With no application key the entry is the bare prefix, shared by every such run.
  return kSavedAccessBodyKeyPrefix + DWConfigManager::sharedManager()->appKey().value_or("");
}

bool DWTwitterCore::isAuthorized() { return client_->isAuthorized(); }

std::optional<std::pair<std::string, std::string>> DWTwitterCore::accessToken() {
  // While not authorised there is no token pair, so the clients reading the session see no Twitter
  // credentials.
  if (!isAuthorized()) return std::nullopt;
  return std::make_pair(client_->tokenKey(), client_->tokenSecret());
}

// The body is a credential: it lives in the secret store under its key. A
// body an older version left in the defaults moves there on first read.
void DWTwitterCore::storeAccessToken(const std::string& body) {
  fnd::SecretStore::shared()->set(storedBodyKey(), body);
  client_->setAccessTokenFromBody(body);
}

std::optional<std::string> DWTwitterCore::loadAccessToken() {
  const std::string key = storedBodyKey();
  auto defaults = fnd::UserDefaults::standard();
  if (auto old = defaults->stringForKey(key)) {
    // The defaults copy is removed only after the secret store accepts it, so a failed write
    // leaves it for the next read.
    if (fnd::SecretStore::shared()->set(key, *old)) {
      defaults->removeObjectForKey(key);
      defaults->synchronize();
    }
  }
  return fnd::SecretStore::shared()->get(key);
}

void DWTwitterCore::twitterEngineControllerDidCancel() {
  // Posted with this core as the object.
  fnd::NotificationCenter::defaultCenter().post(kDWTwitterEngineControllerDidCancel, shared_from_this());
}

void DWTwitterCore::removeAutorization() {
  client_->clearAccessToken();
  fnd::NotificationCenter::defaultCenter().post(kDWTwitterAccountLoggedOut);
}

void DWTwitterCore::invokeAutorizationWithCompletion(BoolCompletion completion) {
  // The completion is shared so the device-account path and the web fallback reach the same one.
  auto done = std::make_shared<BoolCompletion>(std::move(completion));
  const bool consumer = client_->consumerKey().value_or("") != "" && client_->consumerSecret().value_or("") != "";
  // Goes to the web login unless the device offers the Twitter service and both consumer key and
  // secret are non-empty.
  if (!accountStore_->isTwitterServiceAvailable() || !consumer) return webLogin(done);
  std::weak_ptr<DWTwitterCore> weak = weak_from_this();
  accountStore_->requestAccessToTwitterAccounts(
      [weak, done](bool granted, const std::vector<social::SystemTwitterAccount>& accounts) {
        auto self = weak.lock();
        if (!self) return;
        // Refused access or no device accounts also fall back to the web login.
        if (!granted || accounts.empty()) return self->webLogin(done);
        self->accounts_ = accounts;
        // Index 0 is preset so that a single account is used without showing the sheet.
        self->selectedAccount_ = 0;
        self->chooseAccountThen([weak, done] {
          auto core = weak.lock();
          if (!core) return;
          // A negative index comes from the sheet's cancel and ends the login with false, with no
          // web fallback.
          if (core->selectedAccount_ < 0) {
            if (*done) (*done)(false);
            return;
          }
          core->loginWithSelectedAccount(done);
        });
      });
}

void DWTwitterCore::chooseAccountThen(std::function<void()> next) {
  // With fewer than two accounts no sheet is shown and the continuation runs at once.
  if (accounts_.size() < 2) return next();
  afterChoice_ = std::move(next);
  accountSheet_ = std::make_shared<ui::ActionSheet>("Choose an Account", weak_from_this());
  // Account buttons are added in accounts_ order before Cancel, because the button index is later
  // taken as the account index.
  for (const auto& account : accounts_) accountSheet_->addButtonWithTitle(account.username);
  accountSheet_->setCancelButtonIndex(accountSheet_->addButtonWithTitle("Cancel"));
  // If the container, content controller or top controller is missing, view stays null and the
  // sheet is still shown with it.
  std::shared_ptr<ui::View> view;
  if (auto container = DWRootContentContainer()) {
    if (auto content = container->contentController()) {
      if (auto top = content->topViewController()) view = top->view();
    }
  }
  accountSheet_->showInView(view);
}

void DWTwitterCore::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) {
  // With two accounts and Cancel at index 2, pressing 1 selects the second account. Cancel, or any
  // index past the accounts, gives -1.
  selectedAccount_ = buttonIndex == sheet.cancelButtonIndex() ? -1 : static_cast<int>(buttonIndex);
  if (selectedAccount_ >= static_cast<int>(accounts_.size())) selectedAccount_ = -1;
  // The continuation is moved out and cleared before it runs, so each sheet answer runs it at most
  // once.
  auto next = std::move(afterChoice_);
  afterChoice_ = nullptr;
  if (next) next();
}

void DWTwitterCore::loginWithSelectedAccount(const std::shared_ptr<BoolCompletion>& completion) {
  std::weak_ptr<DWTwitterCore> weak = weak_from_this();
  // Relies on the caller having checked that selectedAccount_ is a valid, non-negative index.
  client_->reverseAuthenticate(accounts_[static_cast<std::size_t>(selectedAccount_)],
                               [weak, completion](const std::optional<std::string>& body) {
                                 auto self = weak.lock();
                                 if (!self) return;
                                 // No body from reverse authentication falls back to the web login
                                 // instead of failing.
                                 if (!body) return self->webLogin(completion);
                                 self->client_->storeAccessTokenBody(*body);
                                 self->finishLogin(true, completion);
                               });
}

void DWTwitterCore::finishLogin(bool success, const std::shared_ptr<BoolCompletion>& completion) {
  // The logged-in notice is posted only on success, and always before the completion runs.
  if (success) fnd::NotificationCenter::defaultCenter().post(kDWTwitterAccountLoggedIn);
  if (*completion) (*completion)(success);
}

std::shared_ptr<social::TwitterLoginViewController> DWTwitterCore::webLoginScreen(BoolCompletion completion) {
  auto screen = client_->makeLoginScreen(std::move(completion));
  auto config = DWConfigManager::sharedManager();
  auto bar = screen->navigationBar();
  // The bar takes the configuration's "background" header colour, and its title takes the "text"
  // colour.
  bar->setBarTintColor(config->headerColorForSpecifier("background"));
  ui::TextAttributes title;
  title.foregroundColor = config->headerColorForSpecifier("text");
  bar->setTitleTextAttributes(title);
  return screen;
}

void DWTwitterCore::webLogin(const std::shared_ptr<BoolCompletion>& completion) {
  std::weak_ptr<DWTwitterCore> weak = weak_from_this();
  auto screen = webLoginScreen([weak, completion](bool success) {
    auto self = weak.lock();
    // Once the core is gone the screen's result is dropped, and the completion is never called.
    if (!self) return;
    DWLog(success ? "L0L success" : "O noes!!! Loggen faylur!!!");
    self->finishLogin(success, completion);
  });
  auto app = ui::Application::shared();
  auto window = app ? app->keyWindow() : nullptr;
  auto root = window ? window->rootViewController() : nullptr;
  // Without an application, key window or root controller, login ends at once with false and the
  // flag is never raised.
  if (!root) {
    DWLog("No window to show the Twitter login in");
    if (*completion) (*completion)(false);
    return;
  }
  setAboutToShowLogin(true);
  root->presentViewController(screen, true, [] {
    // The flag clears 0.3 seconds after the presentation finishes, not when the login ends.
    fnd::RunLoop::main().postAfter(kLoginFlagDelay, [] { setAboutToShowLogin(false); });
  });
}

void DWTwitterCore::loginIfRequiredWithSuccess(BoolCompletion block) {
  // Already authorised: the block gets true at once and no prompt is shown.
  if (isAuthorized()) {
    if (block) block(true);
    return;
  }
  std::weak_ptr<DWTwitterCore> weak = weak_from_this();
  auto alert = ui::AlertView::make(
      "Login required", "You need to be logged in Twitter to do this action. Do you want to log in now?",
      std::string("Cancel"), {"Log in"}, [weak, block = std::move(block)](ui::AlertView& a, long index) {
        auto self = weak.lock();
        // Choosing Cancel, or losing the core, ends without calling the block, so the caller hears
        // nothing when the user declines.
        if (!self || index == a.cancelButtonIndex()) return;
        setAboutToShowLogin(true);
        self->invokeAutorizationWithCompletion([block](bool success) {
          if (block) block(success);
          // Here the flag clears 0.3 seconds after the login ends and the block has run.
          fnd::RunLoop::main().postAfter(kLoginFlagDelay, [] { setAboutToShowLogin(false); });
        });
      });
  alert->show();
}

void DWTwitterCore::isFollowerUserWithId(const std::string& screenName, BoolCompletion completion) {
  // Logged out answers false without any network request.
  if (!isAuthorized()) {
    if (completion) completion(false);
    return;
  }
  client_->lookupFriendship(screenName, [completion = std::move(completion)](const social::TwitterClient::Result& r) {
    bool following = false;
    // Reads the first element's "connections" array and answers true only if it contains
    // "following". An error or any other reply shape gives false.
    if (const auto* reply = std::get_if<nlohmann::json>(&r); reply && reply->is_array() && !reply->empty()) {
      const auto& first = (*reply)[0];
      if (first.is_object() && first.contains("connections") && first["connections"].is_array()) {
        for (const auto& c : first["connections"])
          if (c.is_string() && c.get<std::string>() == "following") following = true;
      }
    }
    if (completion) completion(following);
  });
}

void DWTwitterCore::writeAfterLogin(std::function<void(social::TwitterClient::Callback)> request,
                                    BoolCompletion completion) {
  loginIfRequiredWithSuccess([request = std::move(request), completion = std::move(completion)](bool loggedIn) {
    // The request is sent whatever the login result. The completion gets true only when the login
    // succeeded and the reply holds no error.
    request([loggedIn, completion](const social::TwitterClient::Result& r) {
      if (completion) completion(succeeded(r) && loggedIn);
    });
  });
}

void DWTwitterCore::followUserWithId(const std::string& screenName, bool follow,
                                     const std::weak_ptr<ui::ViewController>&, BoolCompletion completion) {
  // The client is captured by shared pointer, so the request does not need the core to stay alive.
  writeAfterLogin([client = client_, screenName, follow](auto done) { client->follow(screenName, follow, done); },
                  std::move(completion));
}

void DWTwitterCore::retweetMessage(const std::string& tweetID, const std::weak_ptr<ui::ViewController>&,
                                   BoolCompletion completion) {
  writeAfterLogin([client = client_, tweetID](auto done) { client->retweet(tweetID, done); }, std::move(completion));
}

void DWTwitterCore::replyMessage(const std::string& tweetID, const std::string& text, BoolCompletion completion) {
  // The tweet id goes to the client as the reply target.
  writeAfterLogin([client = client_, tweetID, text](auto done) { client->updateStatus(text, tweetID, done); },
                  std::move(completion));
}

void DWTwitterCore::postTweet(const std::string& text,
                              std::function<void(bool, const std::optional<fnd::Error>&)> completion) {
  auto client = client_;
  // The status is sent whatever the login result, and success means only that the reply holds no
  // error.
  loginIfRequiredWithSuccess([client, text, completion = std::move(completion)](bool) {
    client->updateStatus(text, "", [completion](const social::TwitterClient::Result& r) {
      std::optional<fnd::Error> error;
      if (const auto* e = std::get_if<fnd::Error>(&r)) error = *e;
      if (completion) completion(!error, error);
    });
  });
}

void DWTwitterCore::getRetweetsAsyncForUser(const std::string& screenName, ResultCompletion completion) {
  std::weak_ptr<DWTwitterCore> weak = weak_from_this();
  loginIfRequiredWithSuccess([weak, screenName, completion = std::move(completion)](bool) {
    // The login result is ignored, and the search runs only while the core is still alive.
    if (auto self = weak.lock()) self->searchTweetsWithCompletion(screenName, completion);
  });
}

void DWTwitterCore::searchTweetsWithCompletion(const std::string& screenName, ResultCompletion completion) {
  // Turns entities on for the shared client, so the setting also stays on for later calls.
  client_->setIncludeEntities(true);
  // An empty screen name gives an empty query; otherwise "alice" becomes "to:alice".
  client_->searchTweets(screenName.empty() ? std::string() : "to:" + screenName, std::move(completion));
}

void DWTwitterCore::searchTweets(const std::string& screenName, ResultCompletion completion) {
  searchTweetsWithCompletion(screenName, std::move(completion));
}
