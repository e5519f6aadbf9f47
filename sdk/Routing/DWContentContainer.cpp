/*
 * Finds the root screen, the screen on top of it and the menu container through the shared
 * application object. Each function returns null, or 0, when a step is missing.
 */
#include "sdk/Routing/DWContentContainer.h"

#include "ui/Application.h"
#include "ui/Window.h"

std::shared_ptr<ui::ViewController> DWRootViewController() {
  auto app = ui::Application::shared();
  auto window = app->keyWindow();
  // With no key window, the delegate's window is used.
  if (!window) {
    auto delegate = app->delegate();
    window = delegate ? delegate->window() : nullptr;
  }
  return window ? window->rootViewController() : nullptr;
}

std::shared_ptr<ui::ViewController> DWTopMostViewController() {
  auto top = DWRootViewController();
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

std::shared_ptr<DWContentContainer> DWRootContentContainer() {
  // Null when the root screen is not a content container.
  return std::dynamic_pointer_cast<DWContentContainer>(DWRootViewController());
}

double DWRootBannerHeight() {
  auto container = DWRootContentContainer();
  auto banner = container ? container->adView() : nullptr;
  // A banner frame's height, so a banner without a container or before it is made counts as 0.
  return banner ? banner->frame().height() : 0;
}

void DWShowLoginScreenReturningHere() {
  auto container = DWRootContentContainer();
  // Both flags are set before showLoginScreen runs, so the container already sees them while it
  // shows the login.
  if (!container) return;
  container->setNeedToBackToLastController(true);
  container->setAboutToShowLogin(true);
  container->showLoginScreen();
}
