/*
 * Asks a store lookup service for the app's newest version and offers the update in an alert when
 * it beats the running version. checkVersion builds a client from an Info base address and records
 * the check time before sending. It routes a usable JSON reply to received, and a failure or
 * unusable reply to finish with nothing. received compares versions, honours a skipped version and
 * reports through finish. The callbacks hold the checker weakly, so a checker released mid-request
 * reports nothing.
 */
#include "ui/AppVersionCheck.h"

#include <sstream>
#include <vector>

#include "fnd/Bundle.h"
#include "fnd/Clock.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "fnd/UserDefaults.h"
#include "net/HTTPClient.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/OpenOutside.h"

namespace ui {

namespace {
constexpr const char* kLastCheckKey = "AppVersionCheckLastCheckDate";
constexpr const char* kSkippedVersionKey = "AppVersionCheckSkippedVersion";
constexpr double kDay = 24 * 60 * 60;

// A part that does not parse as a number counts as 0, so "1.x.3" gives 1, 0, 3.
std::vector<long> numbers(const std::string& version) {
  std::vector<long> out;
  std::stringstream s(version);
  std::string part;
  while (std::getline(s, part, '.')) {
    try {
      out.push_back(std::stol(part));
    } catch (...) {
      out.push_back(0);
    }
  }
  return out;
}

std::string currentVersion() {
  auto bundle = fnd::Bundle::main();
  if (auto v = bundle->infoString("CFBundleShortVersionString"); v && !v->empty()) return *v;
  return bundle->infoString("CFBundleVersion").value_or("");
}
}  // namespace

std::shared_ptr<AppVersionCheck> AppVersionCheck::shared() { return fnd::shared<AppVersionCheck>(); }

bool AppVersionCheck::isNewer(const std::string& storeVersion, const std::string& current) {
  auto a = numbers(storeVersion), b = numbers(current);
  const std::size_t n = std::max(a.size(), b.size());
  // Zero padding makes 1.2 equal 1.2.0. The vector comparison is then lexicographic, so 1.10 beats
  // 1.9 because 10 > 9.
  a.resize(n, 0);
  b.resize(n, 0);
  return a > b;
}

void AppVersionCheck::checkVersionDaily() {
  auto defaults = fnd::UserDefaults::standard();
  const double now = fnd::Date::now().secondsSince1970;
  // The check is skipped only when a stored last-check time is under a day old. checkVersion
  // stores that time before the request, so a failed lookup still counts as a check.
  if (defaults->hasKey(kLastCheckKey) && now - defaults->doubleForKey(kLastCheckKey) < kDay) return;
  checkVersion();
}

void AppVersionCheck::checkVersion() {
  auto base = fnd::Bundle::main()->infoString("DWAppStoreLookupURL");
  if (!base || base->empty() || appID_.empty()) return;
  auto client = net::HTTPClient::clientWithBaseURL(*base);
  if (!client) {
    DWLog("App-version check: the lookup address %s is not usable", base->c_str());
    return;
  }
  ++lookups_;
  fnd::UserDefaults::standard()->setDouble(kLastCheckKey, fnd::Date::now().secondsSince1970);
  client->registerOperationKind(net::OperationKind::JSON);
  std::weak_ptr<AppVersionCheck> weak = weak_from_this();
  client->getPath(
      "lookup", nlohmann::json{{"id", appID_}},
      [weak, client](const net::OperationPtr&, const nlohmann::json& reply) {
        auto self = weak.lock();
        if (!self) return;
        auto results = fnd::jsonArray(reply, "results");
        // A reply without a non-empty results array whose first item is an object ends the lookup
        // with nothing.
        if (!results || results->empty() || !(*results)[0].is_object()) return self->finish(std::nullopt);
        const auto& entry = (*results)[0];
        auto version = fnd::jsonString(entry, "version");
        if (!version || version->empty()) return self->finish(std::nullopt);
        self->received(*version, fnd::jsonString(entry, "trackViewUrl").value_or(""));
      },
      [weak, client](const net::OperationPtr&, const fnd::Error& error) {
        DWLog("App-version check failed: %s", error.localizedDescription.c_str());
        if (auto self = weak.lock()) self->finish(std::nullopt);
      });
}

void AppVersionCheck::received(const std::string& version, const std::string& storeURL) {
  const auto skipped = fnd::UserDefaults::standard()->stringForKey(kSkippedVersionKey);
  if (isNewer(version, currentVersion()) && !(skipped && *skipped == version)) {
    const std::string name = appName_.empty() ? std::string("this application") : appName_;
    const std::string message = "A new version of " + name + " is available. Please update to version " + version +
                                " now.";
    std::optional<std::string> cancel;
    std::vector<std::string> others{"Update"};
    // Force has no cancel button, Option adds "Next time", and Skip adds both "Next time" and
    // "Skip this version".
    if (alertType_ != AppVersionAlertType::Force) cancel = "Next time";
    if (alertType_ == AppVersionAlertType::Skip) others.push_back("Skip this version");
    auto alert = AlertView::make(
        "Update Available", message, cancel, others, [storeURL, version](AlertView& a, long index) {
          const std::string title = a.buttonTitleAtIndex(index);
          if (title == "Update") {
            if (!storeURL.empty()) openOutsideAddress(storeURL);
          } else if (title == "Skip this version") {
            fnd::UserDefaults::standard()->setString(kSkippedVersionKey, version);
          }
        });
    alert->show();
  }
  // The completion handler receives the store version whether or not an alert was shown.
  finish(version);
}

void AppVersionCheck::finish(std::optional<std::string> version) {
  if (completion_) completion_(std::move(version));
}

}  // namespace ui
