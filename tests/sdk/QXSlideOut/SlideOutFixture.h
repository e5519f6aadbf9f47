#pragma once
// A menu container as the key window's root on a phone, with the
// configuration flags and the user session set per test.
#include <memory>

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "media/ScriptedMediaEngine.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "support/PlatformTest.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace slideout_test {

using nlohmann::json;

inline json child(const std::string& type, const std::string& sub, const std::string& name, int id) {
  json c{{"contentType", type}, {"name", name}, {"contentId", id}, {"order", 1}};
  if (!sub.empty()) c["subType"] = sub;
  return c;
}

inline json group(const std::string& name, json children) {
  return json{{"name", name}, {"children", std::move(children)}};
}

class SlideOutTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Players opened by the menu play scripted media, never the network.
    media::ScriptedMedia::install();
    fnd::DeviceProfile phone = fnd::DeviceProfile::phone();
    phone.screenBounds = {320, 568};
    fnd::Device::setCurrent(phone);
    config = DWConfigManager::sharedManager();
    user = DWUserManager::sharedManager();
    config->setAreHomeEnabled(false);
    config->setAreWatchLaterEnabled(false);
    config->setDisableLogin(false);
  }
  void TearDown() override {
    if (window) window->setRootViewController(nullptr);
    container.reset();
    window.reset();
    PlatformTest::TearDown();
  }

  // The container as the facade makes it: created, set up, shown.
  void makeContainer() {
    container = DW_QXSlideOutNavigationController::slideOutNavigation();
    container->setupMenu();
    window = ui::make<ui::Window>();
    window->setRootViewController(container);
    window->makeKeyAndVisible();
    runUntilIdle();
  }

  void logIn(const std::string& first = "Ann", const std::string& last = "Lee") {
    user->loginSucceededWithId(7, std::string("key"));
    user->storeUserProfile(DWUserProfile(json{{"firstName", first}, {"lastName", last}, {"email", "ann@example.com"}}));
  }

  std::vector<std::int32_t> tags(std::size_t section) const {
    std::vector<std::int32_t> out;
    for (const auto& e : container->menuItems().sections().at(section).section) out.push_back(e.tag);
    return out;
  }
  std::vector<std::string> titles(std::size_t section) const {
    std::vector<std::string> out;
    for (const auto& e : container->menuItems().sections().at(section).section) out.push_back(e.title);
    return out;
  }
  const DW_QXMenuEntry& entry(std::int32_t tag) const {
    auto p = container->menuItems().indexPathForTag(tag);
    EXPECT_TRUE(p) << tag;
    return *container->menuItems().entryAt(*p);
  }
  // Channel pages that have loaded their view: each of them also ends the
  // interstitial gate (and posts its dismissal) on every ending notification.
  std::size_t loadedChannelPages() const {
    std::size_t n = 0;
    for (const auto& s : container->menuItems().sections())
      for (const auto& e : s.section)
        if (std::dynamic_pointer_cast<DWChannelViewController>(e.controller) && e.controller->isViewLoaded()) ++n;
    return n;
  }
  std::shared_ptr<ui::ViewController> topScreen() const {
    return container->contentController() ? container->contentController()->topViewController() : nullptr;
  }

  std::shared_ptr<DWConfigManager> config;
  std::shared_ptr<DWUserManager> user;
  std::shared_ptr<DW_QXSlideOutNavigationController> container;
  std::shared_ptr<ui::Window> window;
};

}  // namespace slideout_test
