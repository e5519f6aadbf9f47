#pragma once
// The preview project list: the channel owner's projects, one of which can be
// run inside the application. Its list and cells are not built yet; what the
// facade relies on is here: loadContent reloads the list, the list takes the
// splash curtain away when it comes on screen, and launchProject starts a
// chosen project through a second run of the launch.
#include <string>

#include "ui/ViewController.h"

class DWSimulatorProjectsListViewController : public ui::ViewController {
public:
  DWSimulatorProjectsListViewController();

  void viewDidAppear(bool animated) override;
  // Reloads the project list.
  void loadContent();
  int loadCount() const { return loadCount_; }

  // Runs a project: clears the facade's application data, writes the
  // project's app key and build id into the in-memory Info dictionary, sets
  // "showApplication" and posts "ShowApplicationNotification".
  void launchProject(const std::string& appKey, const std::string& buildID);
  // The log-out button.
  void logout();

private:
  int loadCount_ = 0;
};
