/*
 * Tests a queue player against scripted media and a manually advanced clock. The fixture's
 * loadedItem loads an asset, waits until its load callback fires, then wraps it in a player item.
 * Each test installs ScriptedMedia and its scripts before loading items, then drives playback with
 * advance() and checks current time, rate, stall state and the end-of-item notification. Tests
 * that watch that notification register it with this and remove it before returning.
 */
#include "media/QueuePlayer.h"

#include "fnd/NotificationCenter.h"
#include "media/ScriptedMediaEngine.h"
#include "support/PlatformTest.h"

namespace {

class QueuePlayerTest : public testing_support::PlatformTest {
protected:
  // An item of the address once its asset has loaded.
  std::shared_ptr<media::PlayerItem> loadedItem(const std::string& address) {
    auto asset = media::URLAsset::assetWithURL(address);
    bool done = false;
    asset->loadValuesAsynchronously([&] { done = true; });
    // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void; a load that never finishes still yields an item and fails the test here.
    EXPECT_TRUE(runUntil([&] { return done; }));
    return media::PlayerItem::playerItemWithAsset(asset);
  }
};

TEST_F(QueuePlayerTest, AnAssetLearnsItsLengthOrItsFailure) {
  auto& media = media::ScriptedMedia::install();
  // The second argument of ready becomes the item's duration, as checked just below.
  media.script("http://127.0.0.1:9/a.mp4").ready(0.5, 30);
  media.script("http://127.0.0.1:9/bad.mp4").fail(0.2);
  auto good = loadedItem("http://127.0.0.1:9/a.mp4");
  EXPECT_DOUBLE_EQ(good->duration(), 30);
  EXPECT_EQ(good->loadedTimeRanges(), (std::vector<media::TimeRange>{{0, 30}}));
  auto bad = loadedItem("http://127.0.0.1:9/bad.mp4");
  EXPECT_FALSE(bad->asset()->isPlayable());
  EXPECT_TRUE(bad->asset()->error());
  // A failed asset gives a player item with zero duration and no loaded ranges, not an error from
  // the item itself.
  EXPECT_DOUBLE_EQ(bad->duration(), 0);
  EXPECT_TRUE(bad->loadedTimeRanges().empty());
}

TEST_F(QueuePlayerTest, PlaysOnTheClockPausesSeeksAndPostsItsEndOnce) {
  media::ScriptedMedia::install().script("http://127.0.0.1:9/a.mp4").ready(0, 10);
  auto item = loadedItem("http://127.0.0.1:9/a.mp4");
  auto player = std::make_shared<media::QueuePlayer>();
  std::vector<std::optional<std::vector<media::TimeRange>>> heard;
  // Passing true makes the observer fire at once with the current value, so heard already holds
  // one entry before any item is set.
  auto id = player->addLoadedTimeRangesObserver([&](const auto& ranges) { heard.push_back(ranges); }, true);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0]);  // no item yet
  player->replaceCurrentItemWithPlayerItem(item);
  // Replacing the item notifies again with the new item's ranges.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], (std::vector<media::TimeRange>{{0, 10}}));

  int ends = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, media::kPlayerItemDidPlayToEndTimeNotification, [&](const fnd::Notification&) { ++ends; }, item.get());
  player->play();
  // Time follows the clock only while playing: 4 s of play gives 4, then 3 s paused leaves it at
  // 4.
  advance(4);
  EXPECT_DOUBLE_EQ(player->currentTime(), 4);
  player->pause();
  advance(3);
  EXPECT_DOUBLE_EQ(player->currentTime(), 4);
  player->seekToTime(8);
  player->play();
  // From 8, 1.5 s reaches 9.5, short of the 10 s length, so no end yet; 0.5 s more reaches 10 and
  // posts the end exactly once.
  advance(1.5);
  EXPECT_EQ(ends, 0);
  advance(0.5);
  EXPECT_EQ(ends, 1);
  // Reaching the end drops the rate to 0 and clamps the time at the length.
  EXPECT_EQ(player->rate(), 0.0f);
  EXPECT_DOUBLE_EQ(player->currentTime(), 10);
  player->play();  // at the end: nothing until a seek
  advance(20);
  EXPECT_EQ(ends, 1);
  // After seeking back to 0, 10 s of play reaches the end again and posts a second notification.
  player->seekToTime(0);
  player->play();
  advance(10);
  EXPECT_EQ(ends, 2);

  // Removal succeeds only for an id still registered.
  EXPECT_TRUE(player->removeLoadedTimeRangesObserver(id));
  EXPECT_FALSE(player->removeLoadedTimeRangesObserver(id));
  player->replaceCurrentItemWithPlayerItem(nullptr);
  // The removed observer hears nothing when the item is cleared.
  EXPECT_EQ(heard.size(), 2u);
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(QueuePlayerTest, AStallHoldsTheTimeAndTheEndUntilDataComesAgain) {
  // The item stalls at 3 s, gets data again at 6 s and stalls again at 8 s of clock time.
  media::ScriptedMedia::install().script("http://127.0.0.1:9/a.mp4").ready(0, 10).stall(3).progress(6).stall(8);
  auto item = loadedItem("http://127.0.0.1:9/a.mp4");
  auto player = std::make_shared<media::QueuePlayer>();
  player->replaceCurrentItemWithPlayerItem(item);
  int ends = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, media::kPlayerItemDidPlayToEndTimeNotification, [&](const fnd::Notification&) { ++ends; }, item.get());
  player->play();
  advance(3);
  EXPECT_TRUE(player->isStalled());
  EXPECT_TRUE(item->asset()->isStalled());
  // The rate keeps the intent to play even while stalled.
  EXPECT_EQ(player->rate(), 1.0f);  // still meant to play
  advance(2.5);
  // The clock is at 5.5 s, but the time stands at the 3 s where the stall began.
  EXPECT_DOUBLE_EQ(player->currentTime(), 3);
  advance(0.5);  // data again at 6
  EXPECT_FALSE(player->isStalled());
  advance(1);
  // Data returned at 6 s of clock, and 1 s of play moves the time from 3 to 4.
  EXPECT_DOUBLE_EQ(player->currentTime(), 4);
  // A stall while paused: the time was standing anyway; it goes on once
  // played with data.
  player->pause();
  // Clock time is 3 + 2.5 + 0.5 + 1 + 1 = 8, when the second stall begins.
  advance(1);  // stalled at 8
  EXPECT_TRUE(player->isStalled());
  player->play();
  // The script gives no data after this stall, so 20 s of play leaves the time at 4 and never
  // posts the end.
  advance(20);
  EXPECT_DOUBLE_EQ(player->currentTime(), 4);
  EXPECT_EQ(ends, 0);
  // A new item of media that plays on is not stalled.
  media::ScriptedMedia::install().script("http://127.0.0.1:9/b.mp4").ready(0, 2);
  auto other = loadedItem("http://127.0.0.1:9/b.mp4");
  // Replacing the item clears the stall; 2 s of play reaches the new item's 2 s length.
  player->replaceCurrentItemWithPlayerItem(other);
  EXPECT_FALSE(player->isStalled());
  player->play();
  advance(2);
  EXPECT_DOUBLE_EQ(player->currentTime(), 2);
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(QueuePlayerTest, AdvancingMakesTheNextItemCurrentFromTheStart) {
  // No script is given for either address; only the queue order is tested.
  media::ScriptedMedia::install();
  auto a = loadedItem("http://127.0.0.1:9/a.mp4");
  auto b = loadedItem("http://127.0.0.1:9/b.mp4");
  auto player = std::make_shared<media::QueuePlayer>();
  // Inserting with no anchor puts a first in the queue, and it becomes the current item.
  player->insertItemAfterItem(a);
  player->insertItemAfterItem(b, a);
  EXPECT_EQ(player->currentItem(), a);
  player->play();
  advance(5);
  // Advancing moves to b at time 0 and stops playback, though a was playing at 5 s.
  player->advanceToNextItem();
  EXPECT_EQ(player->currentItem(), b);
  EXPECT_DOUBLE_EQ(player->currentTime(), 0);
  EXPECT_EQ(player->rate(), 0.0f);
}

}  // namespace
