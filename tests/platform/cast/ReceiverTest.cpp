// The scripted receivers of the local network behind the cast stand-in:
// discovery, connection, launch, media commands and the position on the clock.
#include "cast/Receiver.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "cast/DeviceManager.h"
#include "cast/DeviceScanner.h"
#include "cast/MediaControlChannel.h"
#include "media/ScriptedMediaEngine.h"
#include "support/PlatformTest.h"

namespace {

// Listens as scanner, manager and channel delegate at once. Most callbacks append a line to calls,
// so tests can compare ordered sequences. Application status is kept in metadata instead, and
// status updates are only counted.
struct Recorder : cast::DeviceScannerListener, cast::DeviceManagerDelegate, cast::MediaControlChannelDelegate {
  std::vector<std::string> calls;
  std::optional<cast::ApplicationMetadata> metadata;
  void deviceDidComeOnline(const std::shared_ptr<cast::Device>& d) override { calls.push_back("online " + d->friendlyName); }
  void deviceDidGoOffline(const std::shared_ptr<cast::Device>& d) override { calls.push_back("offline " + d->friendlyName); }
  void deviceManagerDidConnect(cast::DeviceManager&) override { calls.push_back("connected"); }
  void deviceManagerDidFailToConnectWithError(cast::DeviceManager&, const fnd::Error& e) override {
    calls.push_back("connect failed: " + e.localizedDescription);
  }
  void deviceManagerDidConnectToCastApplication(cast::DeviceManager&, const std::string&) override {
    calls.push_back("application");
  }
  void deviceManagerDidFailToConnectToApplicationWithError(cast::DeviceManager&, const fnd::Error&) override {
    calls.push_back("application failed");
  }
  // Stored rather than logged, so status reports never appear in the calls sequences the tests
  // compare.
  void deviceManagerDidReceiveStatusForApplication(cast::DeviceManager&, const cast::ApplicationMetadata& m) override {
    metadata = m;
  }
  void deviceManagerDidDisconnectWithError(cast::DeviceManager&, const fnd::Error& e) override {
    calls.push_back("disconnected: " + e.localizedDescription);
  }
  void deviceManagerDidDisconnectFromApplicationWithError(cast::DeviceManager&, const fnd::Error&) override {
    calls.push_back("left application");
  }
  void mediaControlChannelDidCompleteLoad(cast::MediaControlChannel&, long) override { calls.push_back("loaded"); }
  void mediaControlChannelDidFailToLoad(cast::MediaControlChannel&, const fnd::Error&) override {
    calls.push_back("load failed");
  }
  // Counted rather than logged, because many status updates arrive during playback and only their
  // presence is checked.
  void mediaControlChannelDidUpdateStatus(cast::MediaControlChannel&) override { ++statusUpdates; }
  int statusUpdates = 0;
};

class ReceiverTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Installed after the base setup, so receivers open scripted content. Tests use media to set
    // when each clip opens, its length, or its failure.
    media = &media::ScriptedMedia::install();  // what the receiver opens
  }
  media::ScriptedMedia* media = nullptr;
  // A fresh receiver for each test. It is reachable only once bringOnline puts it on the local
  // network.
  std::shared_ptr<cast::Receiver> tv = std::make_shared<cast::Receiver>(cast::Device{"tv", "Living Room TV", "10.0.0.7"});
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

  // A connected manager in the running application with a channel.
  std::pair<std::shared_ptr<cast::DeviceManager>, std::shared_ptr<cast::MediaControlChannel>> session() {
    cast::LocalNetwork::current().bringOnline(tv);
    auto manager = std::make_shared<cast::DeviceManager>(tv->device(), "com.example");
    manager->setDelegate(recorder);
    manager->connect();
    // Connect and launch each finish only on a later turn, so the loop is drained after each. That
    // way the recorder sees "connected" and then "application".
    runUntilIdle();
    manager->launchApplication(cast::kDefaultMediaReceiverApplicationID);
    runUntilIdle();
    auto channel = std::make_shared<cast::MediaControlChannel>();
    channel->setDelegate(recorder);
    // The channel is added after the launch and reports connected at once, as the
    // connect-and-launch test shows.
    manager->addChannel(channel);
    return {manager, channel};
  }
  // Builds media information whose only distinguishing field is the content id. The tests use
  // sameMedia to show that two clips with the same id match and different ids don't.
  static cast::MediaInformation clip(const std::string& id) {
    cast::MediaInformation info;
    info.contentID = id;
    info.contentType = "video/mp4";
    info.metadata.title = "Clip " + id;
    return info;
  }
};

TEST_F(ReceiverTest, ScannersHearOfReceiversComingAndGoingByTheirApplication) {
  auto& network = cast::LocalNetwork::current();
  auto kitchen = std::make_shared<cast::Receiver>(cast::Device{"k", "Kitchen", ""});
  // The kitchen receiver runs only "OTHER", so a scanner filtered on "APP1" never lists it.
  kitchen->setApplications({"OTHER"});
  network.bringOnline(tv);
  network.bringOnline(kitchen);
  auto scanner = std::make_shared<cast::DeviceScanner>("APP1");
  scanner->addListener(recorder);
  EXPECT_TRUE(scanner->devices().empty());  // not scanning yet
  scanner->startScan();
  ASSERT_EQ(scanner->devices().size(), 1u);  // the kitchen's receiver runs another application only
  EXPECT_EQ(scanner->devices()[0]->friendlyName, "Living Room TV");
  auto den = std::make_shared<cast::Receiver>(cast::Device{"d", "Den", ""});
  network.bringOnline(den);
  network.bringOnline(den);  // once
  // Receivers are taken off the network by device id, not by friendly name.
  network.takeOffline("tv");
  // The listener hears only about receivers that pass the filter. The kitchen never appears, and
  // the den appears once even though it was brought online twice.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"online Living Room TV", "online Den", "offline Living Room TV"}));
  scanner->stopScan();
  // After stopScan, the tv coming back is not added, so the list keeps only the den.
  network.bringOnline(tv);
  EXPECT_EQ(scanner->devices().size(), 1u);

  auto any = std::make_shared<cast::DeviceScanner>();  // no filter: every receiver
  any->startScan();
  // The unfiltered scanner lists the den, the kitchen and the tv, all online again by now.
  EXPECT_EQ(any->devices().size(), 3u);
}

TEST_F(ReceiverTest, ConnectLaunchAndTheFailuresOfEach) {
  auto [manager, channel] = session();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"connected", "application"}));
  ASSERT_TRUE(recorder->metadata);
  EXPECT_EQ(recorder->metadata->applicationID, cast::kDefaultMediaReceiverApplicationID);
  EXPECT_EQ(recorder->metadata->applicationName, "Default Media Receiver");
  EXPECT_TRUE(channel->isConnected());
  // Leaving disconnects the channel but leaves the application running on the receiver.
  manager->leaveApplication();
  EXPECT_FALSE(channel->isConnected());
  EXPECT_TRUE(tv->runningApplication());  // left, not stopped

  recorder->calls.clear();
  manager->launchApplication("NOT-HERE");
  tv->setApplications({cast::kDefaultMediaReceiverApplicationID});
  // The failed launch is reported only after the loop turns, as a single "application failed".
  runUntilIdle();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"application failed"}));

  manager->disconnect();
  // The error is set after disconnecting, so the next connect fails with it and the manager stays
  // Disconnected.
  tv->setConnectionError(fnd::Error("cast", 9, "refused"));
  recorder->calls.clear();
  manager->connect();
  runUntilIdle();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"connect failed: refused"}));
  EXPECT_EQ(manager->connectionState(), cast::ConnectionState::Disconnected);
}

TEST_F(ReceiverTest, MediaPlaysOnTheClockAndEndsIdle) {
  auto [manager, channel] = session();
  // Clip "a" opens 0.5 s after it is requested and is 100 s long.
  media->script("a").ready(0.5, 100);
  EXPECT_FALSE(channel->mediaStatus());
  channel->loadMedia(clip("a"), true, 10);
  // At 0.4 s the content has not opened, so there is no status yet; the next 0.1 s crosses the 0.5
  // s mark.
  advance(0.4);
  EXPECT_FALSE(channel->mediaStatus());  // loaded once the content has opened
  advance(0.1);
  EXPECT_EQ(recorder->calls.back(), "loaded");
  auto status = channel->mediaStatus();
  ASSERT_TRUE(status && status->mediaInformation);
  EXPECT_EQ(status->playerState, cast::PlayerState::Playing);
  EXPECT_EQ(status->mediaInformation->streamDuration, 100);  // the content's length for a 0 sent
  EXPECT_TRUE(cast::sameMedia(*status->mediaInformation, clip("a")));
  EXPECT_FALSE(cast::sameMedia(*status->mediaInformation, clip("b")));
  advance(5);
  // Playback started at 10 with autoplay, so 5 s later the position is 10 + 5 = 15.
  EXPECT_DOUBLE_EQ(channel->approximateStreamPosition(), 15);
  channel->pause();
  // While paused the position stays at 15, even after another 5 s.
  advance(5);
  EXPECT_DOUBLE_EQ(channel->approximateStreamPosition(), 15);
  EXPECT_EQ(channel->mediaStatus()->playerState, cast::PlayerState::Paused);
  // A seek with ResumeState::Pause moves to 40 and stays paused.
  channel->seekToTimeInterval(40, cast::ResumeState::Pause);
  EXPECT_DOUBLE_EQ(channel->approximateStreamPosition(), 40);
  EXPECT_EQ(channel->mediaStatus()->playerState, cast::PlayerState::Paused);
  channel->seekToTimeInterval(90, cast::ResumeState::Play);
  // Playing from 90 for 30 s would reach 120. The position stops at the 100 s length and the
  // player falls to Idle.
  advance(30);
  EXPECT_DOUBLE_EQ(channel->approximateStreamPosition(), 100);
  EXPECT_EQ(channel->mediaStatus()->playerState, cast::PlayerState::Idle);
  // Stopping leaves the player Idle with no media information, though a status is still present.
  channel->stop();
  status = channel->mediaStatus();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->playerState, cast::PlayerState::Idle);
  EXPECT_FALSE(status->mediaInformation);
  EXPECT_GT(recorder->statusUpdates, 0);
  // The receiver's journal lists every command it received, in order. Positions are written with
  // one decimal place, followed by the autoplay or resume choice.
  const std::vector<std::string> expected = {"connect", "launch CC1AD845", "load a at 10.0 autoplay", "pause",
                                             "seek 40.0 pause", "seek 90.0 play", "stop"};
  EXPECT_EQ(tv->journal(), expected);
}

TEST_F(ReceiverTest, PositionsThatAreNotNumbersStartAtZeroAndLoadsCanFail) {
  auto [manager, channel] = session();
  // A NaN start position starts at 0. Autoplay is false, so the player is Paused.
  channel->loadMedia(clip("a"), false, std::nan(""));
  runUntilIdle();
  EXPECT_EQ(channel->approximateStreamPosition(), 0);
  EXPECT_EQ(channel->mediaStatus()->playerState, cast::PlayerState::Paused);
  // "a" has no script in this test, so the default script's length applies.
  EXPECT_EQ(channel->mediaStatus()->mediaInformation->streamDuration, 60);  // the default script's length
  // Clip "b" fails as soon as it is opened. The failed load leaves the channel still showing clip
  // "a".
  media->script("b").fail(0, fnd::Error("media", 4, "unsupported"));
  channel->loadMedia(clip("b"), true, 0);
  runUntilIdle();
  EXPECT_EQ(recorder->calls.back(), "load failed");
  EXPECT_EQ(channel->mediaStatus()->mediaInformation->contentID, "a");
  // A load replaced by another before its content opened is dropped.
  media->script("slow").ready(5, 30);
  // The slow clip would open after 5 s, but the load of "a" replaces it first. After 6 s "a" is
  // current, and only the two loads of "a" have reported "loaded".
  channel->loadMedia(clip("slow"), true, 0);
  channel->loadMedia(clip("a"), true, 0);
  advance(6);
  EXPECT_EQ(channel->mediaStatus()->mediaInformation->contentID, "a");
  EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "loaded"), 2);
}

TEST_F(ReceiverTest, TheReceiverDroppingTheSenderOrStoppingItsApplication) {
  auto [manager, channel] = session();
  // Stopping the application drops the channel at once, while the delegate hears of it only on the
  // next turn.
  tv->stopApplicationOnReceiver(fnd::Error("cast", 5, "stopped"));
  EXPECT_FALSE(channel->isConnected());
  runUntilIdle();
  EXPECT_EQ(recorder->calls.back(), "left application");

  // Launching again reconnects the same channel without adding it a second time.
  manager->launchApplication(cast::kDefaultMediaReceiverApplicationID);
  runUntilIdle();
  EXPECT_TRUE(channel->isConnected());
  // The device disconnecting drops the channel at once. After the loop turns, the delegate gets
  // the error and the manager is Disconnected.
  tv->deviceDisconnected(fnd::Error("cast", 6, "gone"));
  EXPECT_FALSE(channel->isConnected());
  runUntilIdle();
  EXPECT_EQ(recorder->calls.back(), "disconnected: gone");
  EXPECT_EQ(manager->connectionState(), cast::ConnectionState::Disconnected);

  // Taking the receiver off the network drops its sender the same way.
  manager->connect();
  runUntilIdle();
  // Going offline reaches the sender as a disconnect carrying a fixed message of its own.
  cast::LocalNetwork::current().takeOffline("tv");
  runUntilIdle();
  EXPECT_EQ(recorder->calls.back(), "disconnected: The cast device went offline.");
}

}  // namespace
