/*
 * Checks that a cast device manager finishes connecting only when the event loop turns. It also
 * checks that the manager reports a receiver leaving the application to its delegate. The last
 * check is that the process-wide cast state is emptied by fnd::resetProcessState.
 */
#include "cast/CastState.h"

#include <gtest/gtest.h>

#include "fnd/ProcessState.h"
#include "support/PlatformTest.h"

namespace {

// Records each delegate callback by name, in order, so a test can compare the whole sequence at
// once.
struct Listener : cast::DeviceManagerDelegate {
  std::vector<std::string> calls;
  void deviceManagerDidConnect(cast::DeviceManager&) override { calls.push_back("connected"); }
  void deviceManagerDidDisconnectFromApplicationWithError(cast::DeviceManager&, const fnd::Error&) override {
    calls.push_back("left");
  }
};

class CastTest : public testing_support::PlatformTest {};

TEST_F(CastTest, ConnectsOnTheNextTurnAndReportsALeftApplication) {
  auto device = std::make_shared<cast::Device>(cast::Device{"id1", "Living Room", "127.0.0.1"});
  auto manager = std::make_shared<cast::DeviceManager>(device, "com.example.app");
  auto listener = std::make_shared<Listener>();
  manager->setDelegate(listener);
  manager->connect();
  // connect() returns while still Connecting; the Connected state only arrives after runUntilIdle.
  EXPECT_EQ(manager->connectionState(), cast::ConnectionState::Connecting);
  runUntilIdle();
  EXPECT_EQ(manager->connectionState(), cast::ConnectionState::Connected);
  // The receiver leaving produces "left". The disconnect after it adds no callback, since only two
  // entries are expected.
  manager->receiverLeftApplication(fnd::Error("cast", 2, "left"));
  manager->disconnect();
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"connected", "left"}));
  EXPECT_EQ(manager->connectionState(), cast::ConnectionState::Disconnected);
}

TEST_F(CastTest, StateIsProcessWide) {
  cast::CastState::current().selectedDevice = std::make_shared<cast::Device>();
  EXPECT_TRUE(cast::CastState::current().selectedDevice);
  // Resetting the process state clears the selected device, so it cannot carry over into another
  // test.
  fnd::resetProcessState();
  EXPECT_FALSE(cast::CastState::current().selectedDevice);
}

}  // namespace
