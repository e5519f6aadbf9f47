#pragma once
// The demo channel launched in this process on the virtual clock, with its
// host's cast receiver (app/DemoCasting.h) and the terminal console a person
// types into: the side menu's commands added, commands run one at a time and
// answered with the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ChannelAppConsole.h"
#include "app/DemoCasting.h"
#include "app/DWAppDelegate.h"
#include "devserver/DemoBackend.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "support/PlatformTest.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "ui/testing/ApplicationDriver.h"
#include "ui/testing/Console.h"

namespace testing_support {

class DemoConsoleTest : public PlatformTest {
protected:
  // Launches the demo until its curtain has lifted (the login landing up)
  // and starts the console.
  void SetUp() override {
    PlatformTest::SetUp();
    beforeLaunch();
    ASSERT_TRUE(demo.start());
    startDemoCasting();
    fnd::Bundle::setMainInfo(demo.infoDictionary());
    fnd::Device::setCurrent(fnd::DeviceProfile::phone());
    ui::Application::shared()->setDelegate(delegate);
    ui::testing::ApplicationDriver::finishLaunching();
    ui::testing::ApplicationDriver::becomeActive();
    ASSERT_TRUE(runUntil([&] { return DriftWellBuilderSDK::sharedSDK()->isCurtainLifted(); }, kLaunchWaitSeconds));
    console = ui::testing::Console::make([this] { return consoleWindow(); },
                                         [this](const std::string& text) { out += text; });
    addChannelAppCommands(*console);
    console->start();
  }
  void TearDown() override {
    console.reset();
    demo.stop();
    PlatformTest::TearDown();
  }

  // What a fixture sets up before the demo backend starts and the
  // application launches (the clock, the locale).
  virtual void beforeLaunch() {}
  // The window the console reads and taps: the application's.
  virtual std::shared_ptr<ui::Window> consoleWindow() { return delegate->window(); }

  // Types the line and returns what the console printed for it (the echoed
  // line first).
  std::string run(const std::string& line) {
    out.clear();
    console->enqueue(line);
    EXPECT_TRUE(runUntil([&] { return console->isIdle(); }, 30)) << out;
    return out;
  }
  // The launch puts the login landing up; a person trying the channel
  // first passes it with its guest button.
  void enterAsGuest() {
    EXPECT_EQ(console->prompt(), "Login> ");
    const std::string guest = run("tap I want to try it out first");
    EXPECT_EQ(guest.find("[I want to try it out first]"), std::string::npos) << guest;
    EXPECT_FALSE(container()->presentedViewController());
  }
  std::shared_ptr<DW_QXSlideOutNavigationController> container() const {
    return DW_QXSlideOutNavigationController::rootContainer();
  }

  devserver::DemoBackend demo;
  std::shared_ptr<DWAppDelegate> delegate = std::make_shared<DWAppDelegate>();
  std::shared_ptr<ui::testing::Console> console;
  std::string out;
};

}  // namespace testing_support
