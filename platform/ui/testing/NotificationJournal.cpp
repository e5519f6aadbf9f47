/*
 * Records each notification the default centre passes to its observer, from construction until
 * destruction, keeping a capped history that can be counted by name.
 */
#include "ui/testing/NotificationJournal.h"

#include <algorithm>

#include "fnd/ProcessState.h"

namespace ui::testing {

namespace {
constexpr std::size_t kJournalLimit = 512;
}

std::shared_ptr<NotificationJournal> NotificationJournal::shared() { return fnd::shared<NotificationJournal>(); }

NotificationJournal::NotificationJournal() {
  fnd::NotificationCenter::defaultCenter().addObserver(this, "", [this](const fnd::Notification& note) {
    notes_.push_back(note);
    // Past the limit the oldest entry is erased, so at most 512 remain; each erase shifts the
    // whole vector.
    if (notes_.size() > kJournalLimit) notes_.erase(notes_.begin());
  });
}

// Unregisters first, since the observer's lambda captures this.
NotificationJournal::~NotificationJournal() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

std::size_t NotificationJournal::count(const std::string& name) const {
  return static_cast<std::size_t>(
      std::count_if(notes_.begin(), notes_.end(), [&](const fnd::Notification& n) { return n.name == name; }));
}

}  // namespace ui::testing
