/*
 * Keeps one shown feed dialog in a mutex-guarded slot shared by the process. Presenting replaces
 * it, and complete or fail empty the slot and then run the handler.
 */
#include "facebook/FeedDialog.h"

#include <mutex>

#include "fnd/ProcessState.h"

namespace facebook {

namespace {

struct ShownDialog {
  std::mutex mutex;
  std::shared_ptr<FeedDialog> dialog;
};

}  // namespace

void FeedDialog::presentFeedDialogModally(nlohmann::json parameters, Handler handler) {
  auto shown = fnd::shared<ShownDialog>();
  std::lock_guard lock(shown->mutex);
  shown->dialog = std::make_shared<FeedDialog>(std::move(parameters), std::move(handler));
}

std::shared_ptr<FeedDialog> FeedDialog::shown() {
  auto shown = fnd::shared<ShownDialog>();
  std::lock_guard lock(shown->mutex);
  return shown->dialog;
}

void FeedDialog::complete(const std::string& resultURL) { end(resultURL, std::nullopt); }

void FeedDialog::fail(const fnd::Error& error) { end("", error); }

void FeedDialog::end(const std::string& resultURL, const std::optional<fnd::Error>& error) {
  {
    auto shown = fnd::shared<ShownDialog>();
    std::lock_guard lock(shown->mutex);
    // The slot is cleared only while this dialog is the one shown, so ending a replaced dialog
    // leaves the newer one in place.
    if (shown->dialog.get() == this) shown->dialog.reset();
  }
  // Moving the handler out first means a second end finds none and does nothing.
  auto handler = std::move(handler_);
  handler_ = nullptr;
  if (handler) handler(resultURL, error);
}

}  // namespace facebook
