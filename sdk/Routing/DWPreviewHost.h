#pragma once
// What the preview screens (project list and preview login) need of the SDK
// facade, which implements it: the curtain, the way back to the preview
// login, leaving preview mode, clearing a project's data and reloading the
// project list. The facade installs itself when it is made, so the screens
// need not include it.
#include <memory>

class DWPreviewHost {
public:
  virtual ~DWPreviewHost() = default;

  virtual void removeSplash() = 0;
  virtual void presentSimulatorLogin() = 0;
  virtual void logoutFromSimulator() = 0;
  virtual void clearAppData() = 0;
  // Loads the project list again, when the facade holds one.
  virtual void reloadSimulatorProjects() = 0;
};

// The facade, or null before it is made (and after a reset).
std::shared_ptr<DWPreviewHost> DWCurrentPreviewHost();
void DWSetPreviewHost(const std::shared_ptr<DWPreviewHost>& host);
