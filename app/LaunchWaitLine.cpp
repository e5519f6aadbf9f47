/*
 * Lays a transparent view on the splash curtain, and that view's readable state names the service
 * the launch is waiting on. showWhatTheLaunchWaitsFor adds the view once, sized to the curtain. On
 * each read, readableState first checks for visible alerts, then the analytics client's queue,
 * then the builder client's queue, and otherwise falls back to a plain launching line.
 */
#include "app/LaunchWaitLine.h"

#include <algorithm>
#include <string>

#include "net/OperationQueue.h"
#include "net/URL.h"
#include "sdk/APIClients/DWAnalyticsClient.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "ui/AlertView.h"
#include "ui/View.h"

namespace {

// "scheme://host[:port]" of a host setting: no user, path or query.
std::string serviceOrigin(const std::string& address) {
  auto url = net::URL::parse(address);
  // An address that does not parse still yields a full state line, with the placeholder where the
  // origin would be.
  return url ? url->scheme + "://" + url->hostAndPort() : std::string("(no address)");
}

bool requestOut(const net::HTTPClient* client) {
  // A client that was never made, or that has no queue, counts as having nothing out.
  if (!client || !client->operationQueue()) return false;
  // Only an operation that is executing counts. Operations still queued and not yet started do not
  // hold the line on a service.
  const auto operations = client->operationQueue()->operations();
  return std::any_of(operations.begin(), operations.end(), [](const auto& op) { return op && op->isExecuting(); });
}

class LaunchWaitLine : public ui::View {
public:
  using View::View;

  std::string readableState() const override {
    const auto journal = ui::AlertJournal::shared();
    // The empty state adds nothing to the screen, so the visible alert alone says what stopped the
    // launch.
    if (!journal->visibleAlerts().empty() || !journal->visibleActionSheets().empty()) return {};
    // Both clients are made as the launch starts (the app key and build id
    // set): asked for here, they are not made anew.
    if (requestOut(DWAnalyticsClient::sharedClient().get()))
      return "splash: the launch waits for the analytics service at " +
             serviceOrigin(DWAnalyticsClient::analyticsHost()) + " to answer";
    // Analytics is checked first, so when both clients have a request out, the analytics line is
    // the one shown.
    if (requestOut(DWBuilderClient::sharedClient().get()))
      return "splash: the launch waits for the builder backend at " + serviceOrigin(DWBuilderClient::builderHost()) +
             " to answer";
    // Reached when neither client has an executing request, including when neither client exists
    // yet.
    return "splash: launching";
  }
};

}  // namespace

void showWhatTheLaunchWaitsFor(const std::shared_ptr<ui::View>& curtain) {
  if (!curtain) return;
  // An existing line on the curtain makes the call a no-op, so repeated calls still leave exactly
  // one line.
  for (const auto& view : curtain->subviews())
    if (std::dynamic_pointer_cast<LaunchWaitLine>(view)) return;
  // The line covers the curtain's bounds and stretches with it, so it stays over the whole curtain
  // if the curtain resizes.
  auto line = ui::make<LaunchWaitLine>(curtain->bounds());
  // Touches pass through to the curtain beneath.
  line->setUserInteractionEnabled(false);
  line->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  curtain->addSubview(line);
}
