/*
 * Keeps one record, behind one mutex, of whether a share dialog can be presented and which dialog
 * is shown; each method fetches it with fnd::shared and locks it. Presenting needs availability
 * and an http or https link, and it replaces any dialog already shown. Ending a dialog clears the
 * record only while that dialog is still the one shown, then runs its handler at most once.
 */
#include "facebook/ShareDialog.h"

#include <mutex>

#include "fnd/ProcessState.h"

namespace fb {

namespace {

struct DialogState {
  std::mutex mutex;
  bool available = false;
  std::shared_ptr<ShareDialog> shown;
};

bool isWebAddress(const std::string& link) { return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0; }

}  // namespace

bool ShareDialog::canPresentShareDialog() {
  auto state = fnd::shared<DialogState>();
  std::lock_guard lock(state->mutex);
  return state->available;
}

void ShareDialog::setAvailable(bool available) {
  auto state = fnd::shared<DialogState>();
  std::lock_guard lock(state->mutex);
  state->available = available;
}

bool ShareDialog::presentShareDialogWithLink(const std::string& link, Handler handler) {
  auto state = fnd::shared<DialogState>();
  std::lock_guard lock(state->mutex);
  if (!state->available || !isWebAddress(link)) return false;
  state->shown = std::make_shared<ShareDialog>(link, std::move(handler));
  return true;
}

std::shared_ptr<ShareDialog> ShareDialog::shown() {
  auto state = fnd::shared<DialogState>();
  std::lock_guard lock(state->mutex);
  return state->shown;
}

void ShareDialog::complete(bool posted) { end(posted, std::nullopt); }

void ShareDialog::fail(const fnd::Error& error) { end(false, error); }

void ShareDialog::end(bool posted, const std::optional<fnd::Error>& error) {
  {
    auto state = fnd::shared<DialogState>();
    std::lock_guard lock(state->mutex);
    if (state->shown.get() == this) state->shown.reset();
  }
  // Taking the handler out and clearing it means a second complete or fail runs nothing. Calling
  // it after the lock is released lets it call shown or present without deadlocking on the
  // non-recursive mutex.
  auto handler = std::move(handler_);
  handler_ = nullptr;
  if (handler) handler(posted, error);
}

}  // namespace fb
