// The application launched against the embedded demo backend, as the demo
// run does, on the virtual clock.
#include <gtest/gtest.h>

#include "app/DWAppDelegate.h"
#include "devserver/DemoBackend.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

namespace {

class DemoLaunchTest : public testing_support::PlatformTest {};

TEST_F(DemoLaunchTest, LaunchesToTheMenuAndLiftsTheCurtain) {
  devserver::DemoBackend demo;
  ASSERT_TRUE(demo.start());
  fnd::Bundle::setMainInfo(demo.infoDictionary());
  fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  auto delegate = std::make_shared<DWAppDelegate>();
  auto app = ui::Application::shared();
  app->setDelegate(delegate);
  app->finishLaunching();
  app->becomeActive();

  auto container = [&] {
    auto window = delegate->window();
    return window ? std::dynamic_pointer_cast<DW_QXSlideOutNavigationController>(window->rootViewController())
                  : nullptr;
  };
  ASSERT_TRUE(runUntil([&] { return container() && container()->menuItems().indexPathForTag(1000).has_value(); }));
  auto sdk = DriftWellBuilderSDK::sharedSDK();
  EXPECT_FALSE(sdk->isCurtainLifted());
  advance(3.05);
  EXPECT_TRUE(sdk->isCurtainLifted());
  for (const auto& alert : ui::AlertJournal::shared()->alerts()) {
    EXPECT_NE(alert->title(), "Connection Error") << alert->describe();
  }
  std::size_t groupEntries = 0;
  for (const auto& section : container()->menuItems().sections()) {
    for (const auto& entry : section.section) {
      if (entry.tag >= 1000 && entry.tag < 999825) ++groupEntries;
    }
  }
  EXPECT_GE(groupEntries, 3u);
  demo.stop();
}

}  // namespace
