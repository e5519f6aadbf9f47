/*
 * Keeps this app's analytics identity and session and reports events through the shared analytics
 * client. The unique id, last reported app version and session id are written to user defaults;
 * the session id, its start time, the starting flag and the current play id are read only from
 * this object. receiveUniqueIdentifier is the start path: it registers when no id is stored,
 * starts a session, and posts the started or failed notification during app start. A session
 * counts for kSessionLifetime after it starts; event methods send at once while it counts, or end
 * it and start a new one first.
 */
#include "sdk/Managers/DWAnalyticsManager.h"

#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/UserDefaults.h"
#include "sdk/APIClients/DWAnalyticsClient.h"
#include "sdk/APIClients/DWStartProblems.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWManagerClientSession.h"

namespace {

std::string bundleVersion() {
  auto v = fnd::Bundle::main()->infoString("CFBundleVersion");
  // An absent and an empty bundle version both give "".
  return v && !v->empty() ? *v : std::string();
}

fnd::Date now() { return fnd::clock()->wallTime(); }

}  // namespace

std::shared_ptr<DWAnalyticsManager> DWAnalyticsManager::sharedManager() {
  return DWSharedManager<DWAnalyticsManager>();
}

// ---- stored values

std::optional<std::string> DWAnalyticsManager::uniqueIdentifier() {
  // Defaults are read only while nothing is cached; once an id is known it is not read again.
  if (!uniqueIdentifier_) {
    auto stored = fnd::UserDefaults::standard()->stringForKey(kUniqueIdentifierKey);
    if (stored) uniqueIdentifier_ = stored;
  }
  return uniqueIdentifier_;
}

std::optional<std::string> DWAnalyticsManager::latestVersion() const {
  return fnd::UserDefaults::standard()->stringForKey(kLatestVersionKey);
}

void DWAnalyticsManager::setLatestVersion(const std::optional<std::string>& version) {
  auto defaults = fnd::UserDefaults::standard();
  if (version) defaults->setString(kLatestVersionKey, *version);
  else defaults->removeObjectForKey(kLatestVersionKey);
  defaults->synchronize();
}

void DWAnalyticsManager::storeUniqueIdentifier(const std::string& id) {
  auto defaults = fnd::UserDefaults::standard();
  defaults->setString(kUniqueIdentifierKey, id);
  defaults->synchronize();
  // The cache is updated too, so uniqueIdentifier() sees the new id without rereading defaults.
  uniqueIdentifier_ = id;
}

void DWAnalyticsManager::storeVersion(const std::string& version) { setLatestVersion(version); }

std::string DWAnalyticsManager::deviceDetail() const { return DWDeviceDetail(); }

std::string DWAnalyticsManager::appVersion() const { return DWAppVersion(); }

std::string DWAnalyticsManager::userIDFA() const { return DWAdvertisingIdentifier(); }

bool DWAnalyticsManager::haveSessionId() const { return !IsEmpty(sessionID_); }

bool DWAnalyticsManager::haveUniqueIdentifier() { return !IsEmpty(uniqueIdentifier()); }

bool DWAnalyticsManager::isSessionValid() const {
  if (!sessionStart_) return false;
  // No start time means no session; otherwise it counts for kSessionLifetime after the last
  // successful start.
  return now().timeIntervalSince(*sessionStart_) < kSessionLifetime;
}

// ---- start-up

void DWAnalyticsManager::postStarted(const std::optional<fnd::Error>& failure) {
  auto& center = fnd::NotificationCenter::defaultCenter();
  // Success posts with no payload; failure posts the error under its key.
  if (!failure) return center.post(DWBuilderAppStartedNotification);
  center.post(DWBuilderAppFailedToStartNotification, fnd::Dictionary{{DWBuilderAppFailedToStartErrorKey, *failure}});
}

void DWAnalyticsManager::receiveUniqueIdentifier(Completion completion) {
  auto client = DWAnalyticsClient::sharedClient();
  if (!client) {
    // No client is made without these settings: the start fails at once,
    // naming the one that is missing, instead of waiting for nothing.
    auto problem = DWClientSettingsError().value_or(
        DWAnalyticsAPIErrorWithDescription("the analytics client could not be made", 0));
    DWLog("analytics session not started: %s", problem.localizedDescription.c_str());
    // The failure notification goes out only during app start; the completion hears false either
    // way.
    if (applicationStarting_) postStarted(problem);
    if (completion) completion(false);
    return;
  }
  auto self = sharedManager();
  // With a stored id the session starts at once, and a changed app version is reported alongside.
  if (uniqueIdentifier()) {
    startSessionWithOutcome([self, completion](const std::optional<fnd::Error>& failure) {
      if (self->applicationStarting_) {
        self->postStarted(failure);
        // The starting flag clears only on success, so a later retry still posts its outcome.
        if (!failure) self->applicationStarting_ = false;
      }
      if (completion) completion(!failure);
    });
    const std::string version = bundleVersion();
    // True when no version is stored or the stored one differs; stored "41" with bundle "42"
    // reports an update and stores "42" once it succeeds. A failed report stores nothing, so the
    // next start tries again.
    if (version != latestVersion().value_or("") || !latestVersion()) {
      client->registerUpdateWithUniqueID(
          uniqueIdentifier(), [self, version] { self->storeVersion(version); }, [](const fnd::Error&) {});
    }
    return;
  }
  // No id yet: register first, and start the session only with the id that comes back.
  client->registerWithSuccess(
      [self, completion](const std::string& id) {
        // Id and version are stored before the session starts, so a failed session start does not
        // lead to registering again next time.
        self->storeUniqueIdentifier(id);
        self->storeVersion(bundleVersion());
        self->startSessionWithOutcome([self, completion](const std::optional<fnd::Error>& failure) {
          // This path posts the outcome whether or not the app is starting.
          self->postStarted(failure);
          if (!failure) self->applicationStarting_ = false;
          if (completion) completion(!failure);
        });
      },
      [self, completion](const fnd::Error& error) {
        self->postStarted(error);
        if (completion) completion(false);
      });
}

void DWAnalyticsManager::startSession(Completion completion) {
  startSessionWithOutcome([completion](const std::optional<fnd::Error>& failure) {
    if (completion) completion(!failure);
  });
}

void DWAnalyticsManager::startSessionWithOutcome(Outcome outcome) {
  // Skips only while a valid session is held and a start is still marked as running; in every
  // other case a new start is sent.
  if (sessionID_ && isSessionValid() && sessionStarting_) return;
  auto client = DWAnalyticsClient::sharedClient();
  // Without a client the outcome never runs.
  if (!client) return;
  // Set before the request and cleared in both callbacks.
  sessionStarting_ = true;
  auto self = sharedManager();
  client->startSessionWithUniqueID(
      uniqueIdentifier(),
      [self, outcome](const std::string& id) {
        self->sessionID_ = id;
        // The start time is taken when the reply arrives; isSessionValid counts from it.
        self->sessionStart_ = now();
        auto defaults = fnd::UserDefaults::standard();
        defaults->setString(kSessionIDKey, id);
        defaults->synchronize();
        self->sessionStarting_ = false;
        if (outcome) outcome(std::nullopt);
      },
      [self, outcome](const fnd::Error& error) {
        self->sessionStarting_ = false;
        if (outcome) outcome(error);
      });
}

void DWAnalyticsManager::endSessionWitcCompletion(Completion completion) {
  // Clearing the flag keeps the guard in startSessionWithOutcome from skipping the next start.
  sessionStarting_ = false;
  auto client = DWAnalyticsClient::sharedClient();
  if (!client) {
    // Nothing can be sent; the caller still hears the end (the facade's
    // background task waits for it).
    if (completion) completion(false);
    return;
  }
  auto self = sharedManager();
  client->endSessionWithSessionID(
      sessionID_, uniqueIdentifier(),
      [self, completion] {
        // The session id is cleared only when the end succeeds; on failure it stays.
        self->sessionID_.reset();
        if (completion) completion(true);
      },
      [completion](const fnd::Error&) {
        if (completion) completion(false);
      });
}

void DWAnalyticsManager::endSession() { endSessionWitcCompletion(nullptr); }

void DWAnalyticsManager::refreshSessionWithSuccess(std::function<void()> success, Failure failure) {
  auto client = DWAnalyticsClient::sharedClient();
  // Without a client neither callback runs.
  if (!client) return;
  auto self = sharedManager();
  // Ends the current session and, once that succeeds, starts a new one; either failure goes to the
  // same callback. Unlike startSessionWithOutcome, this neither sets sessionStarting_ nor stores
  // the new id in defaults.
  client->endSessionWithSessionID(
      sessionID_, uniqueIdentifier(),
      [self, client, success, failure] {
        self->sessionID_.reset();
        client->startSessionWithUniqueID(
            self->uniqueIdentifier(),
            [self, success](const std::string& id) {
              self->sessionID_ = id;
              self->sessionStart_ = now();
              if (success) success();
            },
            failure);
      },
      failure);
}

// ---- events

void DWAnalyticsManager::videoPlayWithVideoID(const std::string& videoID,
                                              std::function<void(const std::string&)> success, Failure failure) {
  auto client = DWAnalyticsClient::sharedClient();
  if (!client) return;
  auto self = sharedManager();
  // The session id is read when play runs, so after a refresh it is the new one.
  auto play = [self, client, videoID, success, failure] {
    client->videoPlayWithVideoID(
        videoID, self->sessionID_, self->uniqueIdentifier(),
        [self, success](const std::string& playID) {
          // Kept for videoStopWithVideoID, which sends it with the stop.
          self->videoPlayIdentity_ = playID;
          if (success) success(playID);
        },
        [self, failure](const fnd::Error& error) {
          self->videoPlayIdentity_ = "";
          if (failure) failure(error);
        });
  };
  if (isSessionValid()) {
    play();
    return;
  }
  // With an expired session the play is sent after a refresh; if the refresh fails, the play id is
  // cleared and no play is sent.
  refreshSessionWithSuccess(play, [self](const fnd::Error&) { self->videoPlayIdentity_ = ""; });
}

void DWAnalyticsManager::videoStopWithVideoID(const std::string& videoID, std::function<void()> success,
                                              Failure failure) {
  auto client = DWAnalyticsClient::sharedClient();
  if (!client) return;
  auto self = sharedManager();
  // Sends the play id of the last play; it is cleared only on success.
  client->videoStopWithVideoPlayIDVideoIDUniqueIDSessionSuccessFailure(
      videoPlayIdentity_, videoID, uniqueIdentifier(), sessionID_,
      [self, success] {
        self->videoPlayIdentity_ = "";
        if (success) success();
      },
      std::move(failure));
}

void DWAnalyticsManager::logEventScreenType(const std::string& screenType, const std::string& name) {
  auto client = DWAnalyticsClient::sharedClient();
  if (!client) return;
  // Sent under category "SCREEN" with the screen type and name as its next two values; the outcome
  // is only logged.
  auto send = [client, screenType, name] {
    client->trackEventWithCategory(
        "SCREEN", screenType, name,
        [](const fnd::Data& reply) {
          // The reply bytes are logged as text.
          DWLog("Screen Accessed Successfully: %s", std::string(reply.begin(), reply.end()).c_str());
        },
        [](const fnd::Error& error) { DWLog("Screen Access Failed: %s", error.localizedDescription.c_str()); });
  };
  if (isSessionValid()) {
    send();
    return;
  }
  DWLog("logEvent - Session NOT Valid");
  refreshSessionWithSuccess(send, [](const fnd::Error& error) {
    DWLog("Screen Access Failed %s", error.localizedDescription.c_str());
  });
}

void DWAnalyticsManager::logShare(const std::string& shareType, const std::string& videoID) {
  auto client = DWAnalyticsClient::sharedClient();
  if (!client) return;
  // Same pattern as screen events: send while the session counts, else refresh first, logging each
  // outcome.
  if (isSessionValid()) {
    client->trackShareTo(
        shareType, videoID,
        [](const fnd::Data& reply) {
          DWLog("Page Accessed Successfully: %s", std::string(reply.begin(), reply.end()).c_str());
        },
        [](const fnd::Error& error) { DWLog("Page Access Failed: %s", error.localizedDescription.c_str()); });
    return;
  }
  DWLog("logShare - Session NOT Valid");
  refreshSessionWithSuccess(
      [client, shareType, videoID] {
        client->trackShareTo(
            shareType, videoID,
            [](const fnd::Data& reply) {
              DWLog("sharing tracked successfully: %s", std::string(reply.begin(), reply.end()).c_str());
            },
            [](const fnd::Error& error) { DWLog("sharing tracking Failed: %s", error.localizedDescription.c_str()); });
      },
      [](const fnd::Error& error) { DWLog("refershing session Failed %s", error.localizedDescription.c_str()); });
}

void DWAnalyticsManager::trackEventWithCategory(const std::string& category, const std::string& action) {
  if (auto client = DWAnalyticsClient::sharedClient())
    client->trackEventWithCategory(category, action, action, nullptr, nullptr);
}

void DWAnalyticsManager::registerNotificationKey(const std::string& pushToken) {
  if (auto client = DWAnalyticsClient::sharedClient()) client->registerNotificationKey(pushToken, nullptr, nullptr);
}

void DWAnalyticsManager::registerNotificationSuccess(const std::optional<std::string>& notificationID) {
  if (auto client = DWAnalyticsClient::sharedClient()) client->notificationSuccess(notificationID, nullptr, nullptr);
}

void DWAnalyticsManager::notificationTappedWithId(const std::optional<std::string>& notificationID) {
  if (auto client = DWAnalyticsClient::sharedClient())
    client->notificationTappedWithID(notificationID, nullptr, nullptr);
}

void DWAnalyticsManager::locationManagerDidUpdateLocations(fnd::LocationManager&,
                                                           const std::vector<DWLocation>& locations) {
  // Only the last location of each batch is kept.
  if (!locations.empty()) userLocation_ = locations.back();
}
