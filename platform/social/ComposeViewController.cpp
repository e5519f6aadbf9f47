/*
 * Models social share sheets. Each service's availability is a flag held in one shared set under
 * its own mutex, and the factory returns null for a service not in that set. Sheets collect text,
 * links and pictures, rejecting unusable ones. finish() dismisses the sheet and hands the outcome
 * to the completion handler.
 */
#include "social/ComposeViewController.h"

#include <mutex>
#include <set>

#include "fnd/ProcessState.h"

namespace social {

namespace {

struct ComposeAccounts {
  std::mutex mutex;
  std::set<ComposeService> available;
};

}  // namespace

bool ComposeViewController::isAvailableForServiceType(ComposeService service) {
  auto accounts = fnd::shared<ComposeAccounts>();
  std::lock_guard lock(accounts->mutex);
  return accounts->available.count(service) > 0;
}

void ComposeViewController::setServiceAvailable(ComposeService service, bool available) {
  auto accounts = fnd::shared<ComposeAccounts>();
  std::lock_guard lock(accounts->mutex);
  if (available)
    accounts->available.insert(service);
  else
    accounts->available.erase(service);
}

std::shared_ptr<ComposeViewController> ComposeViewController::composeViewControllerForServiceType(
    ComposeService service) {
  if (!isAvailableForServiceType(service)) return nullptr;
  return std::make_shared<ComposeViewController>(service);
}

bool ComposeViewController::addURL(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  urls_.push_back(url);
  return true;
}

bool ComposeViewController::addImage(std::shared_ptr<gfx::Image> image) {
  if (!image) return false;
  images_.push_back(std::move(image));
  return true;
}

void ComposeViewController::finish(ComposeResult result) {
  // The handler is taken out and cleared before anything else runs, so a second finish(), or one
  // made from inside the handler, finds no handler and the handler runs once.
  auto handler = std::move(completion_);
  completion_ = nullptr;
  // The sheet is dismissed before the handler runs, and only when it has a presenter.
  if (auto presenter = presentingViewController()) presenter->dismissViewControllerAnimated(true);
  if (handler) handler(result);
}

}  // namespace social
