#pragma once
// A test against one outside service played by a local stub: the stub
// server, the service's stub on it, and a window whose menu container
// presents the screens under test. A test sets up the service's accounts and
// the application's settings in setUpService(); the Info settings that point
// the application at the stub are one call away (applyInfoSettings).
#include <cstddef>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"
#include "fnd/Bundle.h"
#include "support/InfoSettings.h"
#include "support/PageLinks.h"
#include "support/PlatformTest.h"
#include "support/ScreenHarness.h"
#include "ui/ViewController.h"

namespace testing_support {

template <class Stub>
class StubServiceTest : public PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server.start());
    stub = std::make_unique<Stub>(server);
    setUpService();
    harness = std::make_unique<ScreenHarness>(ui::make<ui::ViewController>());
  }
  void TearDown() override {
    harness.reset();
    stub.reset();
    server.stop();
    PlatformTest::TearDown();
  }
  // What the service and a launch set up before the window is made.
  virtual void setUpService() = 0;

  std::shared_ptr<ui::ViewController> presented() const { return harness->menu->presentedViewController(); }

  devserver::StubServer server;
  std::unique_ptr<Stub> stub;
  std::unique_ptr<ScreenHarness> harness;
};

}  // namespace testing_support
