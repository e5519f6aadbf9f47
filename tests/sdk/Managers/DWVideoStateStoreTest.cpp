/*
 * Tests the shared store of watch-later flags keyed by video id. Setting a flag updates the given
 * record and tells observers the id and the new flag. Other records with that id read the flag
 * through the store, and refresh copies it onto them. Records with no id or an empty id change
 * only themselves, and a login or a logout drops the flags set during the session.
 */
#include "sdk/Managers/DWVideoStateStore.h"

#include <gtest/gtest.h>

#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Managers/DWUserManager.h"
#include "support/PlatformTest.h"

namespace {

class DWVideoStateStoreTest : public testing_support::PlatformTest {
protected:
  // Builds a record with an optional id and its own flag, the way a reply would deliver a video.
  static std::shared_ptr<DWVideo> video(std::optional<std::string> id, bool liked = false) {
    auto v = std::make_shared<DWVideo>();
    v->setVideoID(std::move(id));
    v->setIsWatchLater(liked);
    return v;
  }
  std::shared_ptr<DWVideoStateStore> store() { return DWVideoStateStore::sharedStore(); }
  std::vector<std::pair<std::string, bool>> heard;
  void listen() {
    DWVideoStateStore::observe(this, [this](const std::string& id, bool liked) { heard.emplace_back(id, liked); });
  }
  // listen() registers a lambda that captures this fixture, so it is removed before the fixture
  // goes away.
  void TearDown() override {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    PlatformTest::TearDown();
  }
};

TEST_F(DWVideoStateStoreTest, ALikeReachesObserversAndEveryRecordOfTheVideo) {
  listen();
  auto liked = video("5"), copy = video("5", false), other = video("6", true);
  store()->setWatchLater(*liked, true);
  EXPECT_TRUE(liked->isWatchLater());
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"5", true}}));
  // Other records of the video read the like; other videos keep their own flag.
  EXPECT_TRUE(store()->isWatchLater(*copy));
  EXPECT_FALSE(copy->isWatchLater()) << "until refreshed";
  store()->refresh(*copy);
  EXPECT_TRUE(copy->isWatchLater());
  // The store has no entry for video 6, so it reads the record's own flag.
  EXPECT_TRUE(store()->isWatchLater(*other));
  store()->refresh(*other);
  EXPECT_TRUE(other->isWatchLater());

  store()->setWatchLater(*copy, false);
  EXPECT_FALSE(store()->isWatchLater(*liked));
  EXPECT_EQ(heard.back(), (std::pair<std::string, bool>{"5", false}));
}

TEST_F(DWVideoStateStoreTest, AVideoWithoutIdChangesOnlyItsRecord) {
  listen();
  // An absent id and an empty id are both treated as no id.
  for (const auto& id : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    auto v = video(id), twin = video(id);
    store()->setWatchLater(*v, true);
    EXPECT_TRUE(v->isWatchLater());
    EXPECT_FALSE(store()->isWatchLater(*twin));
  }
  // Flags on records without an id are never sent to observers.
  EXPECT_TRUE(heard.empty());
}

TEST_F(DWVideoStateStoreTest, ALoginOrALogoutForgetsTheLikesOfTheSession) {
  struct Row {
    const char* name;
    void (*change)();
  };
  // Plain function pointers work here because the lambdas capture nothing.
  const Row rows[] = {
      {"login", [] { DWUserManager::sharedManager()->loginSucceededWithId("u2", std::string("another-key")); }},
      {"logout", [] { DWUserManager::sharedManager()->logout(); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto v = video("5");
    store()->setWatchLater(*v, true);
    r.change();
    // A new record with a false flag reads false, so the like set for video 5 in this session is
    // gone.
    EXPECT_FALSE(store()->isWatchLater(*video("5")));
    EXPECT_TRUE(store()->isWatchLater(*video("5", true))) << "a record from a reply keeps its flag";
  }
}

}  // namespace
