#pragma once
// The notifications posted on the default centre, for tests. Application code
// never includes this header.
//
// The journal listens from the moment it is first asked for after a reset of
// the process state (the test fixture asks in its set-up, so it hears every
// notification of a test) and keeps the newest 512, oldest first.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "fnd/NotificationCenter.h"

namespace ui::testing {

class NotificationJournal {
public:
  static std::shared_ptr<NotificationJournal> shared();
  NotificationJournal();
  ~NotificationJournal();
  NotificationJournal(const NotificationJournal&) = delete;
  NotificationJournal& operator=(const NotificationJournal&) = delete;

  const std::vector<fnd::Notification>& notifications() const { return notes_; }
  // How many notifications of this name were posted.
  std::size_t count(const std::string& name) const;
  // The name of the newest notification ("" when none).
  std::string lastName() const { return notes_.empty() ? std::string() : notes_.back().name; }
  void clear() { notes_.clear(); }

private:
  std::vector<fnd::Notification> notes_;
};

}  // namespace ui::testing
