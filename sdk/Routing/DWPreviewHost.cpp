/*
 * Keeps the preview host in a process-wide weak slot that the process reset handler empties.
 */
#include "sdk/Routing/DWPreviewHost.h"

#include "fnd/ProcessState.h"

namespace {

// Held weakly: the facade's own instance keeps it alive.
std::weak_ptr<DWPreviewHost>& installedHost() {
  // The slot is allocated once and never deleted, and the reset handler is registered on the first
  // use only.
  static auto* host = [] {
    auto* made = new std::weak_ptr<DWPreviewHost>();
    fnd::registerResetHandler([made] { made->reset(); });
    return made;
  }();
  return *host;
}

}  // namespace

std::shared_ptr<DWPreviewHost> DWCurrentPreviewHost() { return installedHost().lock(); }

// Stores only a weak reference, so the host disappears here once its last owner lets it go.
void DWSetPreviewHost(const std::shared_ptr<DWPreviewHost>& host) { installedHost() = host; }
