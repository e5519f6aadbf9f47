/*
 * Finds the menu container at the root of the application delegate's window, giving null when
 * there is no delegate, no window or no container at the root.
 */
#include "sdk/ViewControllers/DWContentContainer.h"

#include "ui/Application.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

std::shared_ptr<DWContentContainer> DWApplicationContentContainer() {
  auto delegate = ui::Application::shared()->delegate();
  auto window = delegate ? delegate->window() : nullptr;
  return std::dynamic_pointer_cast<DWContentContainer>(window ? window->rootViewController() : nullptr);
}
