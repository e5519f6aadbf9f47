/*
 * Runs one backend video search at a time, with a serial counter and the request in a shared
 * State. start cancels the search before it, notes the current serial and hands the client
 * callbacks that pass a reply on only while that serial is still current; cancel raises the serial
 * so older replies are dropped. The request is held until its reply arrives, and isRunning reports
 * that. showFailureAlert only builds and shows the alert text.
 */
#include "sdk/Managers/DWVideoSearch.h"

#include <cstdint>

#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "ui/AlertView.h"

// Held through a shared_ptr so the callbacks can keep a weak_ptr to it: once the search is
// destroyed, their lock fails and the reply is dropped.
struct DWVideoSearch::State {
  std::uint64_t serial = 0;
  net::OperationPtr operation;
};

DWVideoSearch::DWVideoSearch() : state_(std::make_shared<State>()) {}

DWVideoSearch::~DWVideoSearch() { cancel(); }

void DWVideoSearch::cancel() {
  // Raising the serial first makes a reply of the earlier search fail the serial check in finish,
  // even when it is already queued.
  ++state_->serial;
  // Moving the request out leaves state_->operation empty whatever cancelling it does.
  if (auto op = std::move(state_->operation)) op->cancel();
  state_->operation.reset();
}

bool DWVideoSearch::isRunning() const { return state_->operation != nullptr; }

net::OperationPtr DWVideoSearch::operation() const { return state_->operation; }

void DWVideoSearch::start(const std::string& query, Success success, Failure failure) {
  // The previous search must end first so its reply cannot reach this search's callbacks.
  cancel();
  auto client = DWBuilderClient::sharedClient();
  if (!client) {
    if (failure) failure(fnd::Error{DWBuilderAPIErrorDomain, DWBuilderApiErrorOffline, "No backend client"});
    return;
  }
  std::weak_ptr<State> weak = state_;
  const std::uint64_t serial = state_->serial;
  // Either callback sets this, stale or not; it tells whether the reply came before
  // searchVideosWithQuery returned.
  auto replied = std::make_shared<bool>(false);
  // The state of this search while it is the newest; it ends with its reply.
  auto finish = [weak, serial, replied]() -> bool {
    *replied = true;
    auto state = weak.lock();
    // Example: search A took serial 1, then start of B raised it to 2; A's late reply sees 2 != 1
    // and leaves B's request untouched.
    if (!state || state->serial != serial) return false;
    state->operation.reset();
    return true;
  };
  auto op = client->searchVideosWithQuery(
      query,
      [finish, success = std::move(success)](const std::vector<std::shared_ptr<DWVideo>>& videos) {
        if (finish() && success) success(videos);
      },
      DWAlertingConnectionFailures([finish, failure = std::move(failure)](const fnd::Error& error) {
        if (finish() && failure) failure(error);
      }));
  // A reply delivered before the call returned has already ended it.
  if (!*replied) state_->operation = std::move(op);
}

void DWVideoSearch::showFailureAlert(const fnd::Error& error) {
  // Used for any error that is not a backend refusal; a refusal with an empty description gets the
  // unknown-failure text instead.
  std::string message = kDWConnectionFailedMessage;
  if (DWIsBackendRefusal(error))
    message = error.localizedDescription.empty() ? std::string(kDWBuilderUnknownFailureMessage) : error.localizedDescription;
  ui::AlertView::make("Search Results", message, std::string("OK"))->show();
}
