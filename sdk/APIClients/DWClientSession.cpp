/*
 * Keeps one process-wide client session behind a mutex: DWSetClientSession installs it, the
 * process reset handler clears it, and reading falls back to one shared empty session while none
 * is installed.
 */
#include "sdk/APIClients/DWClientSession.h"

#include <mutex>

#include "fnd/ProcessState.h"

namespace {

std::mutex gSessionMutex;

std::shared_ptr<DWClientSession>& installedSession() {
  // Built once on first use and never freed, so the pointer the reset handler captures stays
  // valid.
  static auto* session = [] {
    auto* made = new std::shared_ptr<DWClientSession>();
    fnd::registerResetHandler([made] {
      std::lock_guard lock(gSessionMutex);
      made->reset();
    });
    return made;
  }();
  return *session;
}

}  // namespace

std::shared_ptr<DWClientSession> DWCurrentClientSession() {
  {
    std::lock_guard lock(gSessionMutex);
    if (auto session = installedSession()) return session;
  }
  // Made once and shared by every caller while nothing is installed; it is never installed itself.
  static const auto empty = std::make_shared<DWClientSession>();
  return empty;
}

bool DWHasClientSession() {
  std::lock_guard lock(gSessionMutex);
  return installedSession() != nullptr;
}

void DWSetClientSession(std::shared_ptr<DWClientSession> session) {
  auto& installed = installedSession();
  std::lock_guard lock(gSessionMutex);
  installed = std::move(session);
}
