#pragma once
// The demo's walk through preview mode, as a channel owner would take it:
// the owner login filled in with the demo owner's account and sent, then,
// once the project list holds the owner's projects, the first one chosen
// and its "Simulation" alert confirmed, which launches it as a channel.
#include <memory>
#include <string>

class DWSimulatorLoginViewController;
class DWSimulatorProjectsListViewController;

class DemoPreviewWalk {
public:
  enum class Step { OwnerLogin, ProjectList, Launching };

  DemoPreviewWalk(std::string email, std::string password)
      : email_(std::move(email)), password_(std::move(password)) {}

  Step step() const { return step_; }

  // The owner login on screen (presented over the project list), or null.
  static std::shared_ptr<DWSimulatorLoginViewController> ownerLogin();
  // The project list, once it shows the owner's projects with nothing over it.
  static std::shared_ptr<DWSimulatorProjectsListViewController> loadedProjectList();

  // Goes on when the screen allows it: fills and sends the owner login, or
  // opens the first project and confirms it. True when a step was taken.
  bool advance();

private:
  std::string email_;
  std::string password_;
  Step step_ = Step::OwnerLogin;
};
