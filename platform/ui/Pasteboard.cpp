/*
 * Holds the pasteboard text as shared process state behind a mutex. A real change posts
 * kPasteboardChangedNotification once.
 */
#include "ui/Pasteboard.h"

#include <mutex>

#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"

namespace ui {

namespace {

struct Pasteboard {
  std::mutex mutex;
  std::string text;
};

}  // namespace

std::string generalPasteboardString() {
  auto board = fnd::shared<Pasteboard>();
  std::lock_guard lock(board->mutex);
  return board->text;
}

void setGeneralPasteboardString(std::string text) {
  auto board = fnd::shared<Pasteboard>();
  {
    std::lock_guard lock(board->mutex);
    // Setting the same text again returns here and posts nothing.
    if (board->text == text) return;
    board->text = std::move(text);
  }
  // Posted after the lock is released, so an observer that reads the pasteboard while handling the
  // post does not block on the held mutex.
  fnd::NotificationCenter::defaultCenter().post(kPasteboardChangedNotification);
}

}  // namespace ui
