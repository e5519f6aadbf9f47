/*
 * Tests the process-wide default notification centre: delivery order, filtering by sender object,
 * removal during and before posting, and observers registered with an empty name. Each test
 * registers callbacks under the address of a local owner variable, posts, and then checks what the
 * callbacks recorded. One test checks that a sender whose destructor calls removeObserver can be
 * released by the journal, by a later post, or by clear.
 */
#include <memory>
#include <string>
#include <vector>

#include "fnd/NotificationCenter.h"
#include "support/PlatformTest.h"
#include "ui/testing/NotificationJournal.h"

namespace {

using testing_support::PlatformTest;

class NotificationCenterTest : public PlatformTest {
protected:
  // Every test registers on and posts to this one shared instance.
  fnd::NotificationCenter& nc = fnd::NotificationCenter::defaultCenter();
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderWithUserInfo) {
  std::vector<std::string> calls;
  int ownerA = 0, ownerB = 0;
  nc.addObserver(&ownerA, "Ping", [&](const fnd::Notification& n) {
    calls.push_back("a:" + n.userInfo.value<std::string>("who").value_or("?"));
  });
  nc.addObserver(&ownerB, "Ping", [&](const fnd::Notification&) { calls.push_back("b"); });
  // No "Other" post is made, so only the two Ping callbacks run, in the order they were added.
  nc.addObserver(&ownerB, "Other", [&](const fnd::Notification&) { calls.push_back("other"); });
  fnd::Dictionary info;
  info.set("who", std::string("x"));
  nc.post("Ping", info);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:x", "b"}));
}

TEST_F(NotificationCenterTest, ObjectFilterLetsOnlyThatSenderThrough) {
  auto one = std::make_shared<int>(1);
  auto two = std::make_shared<int>(2);
  int hits = 0;
  int owner = 0;
  nc.addObserver(&owner, "Changed", [&](const fnd::Notification& n) {
    EXPECT_EQ(*n.objectAs<int>(), 1);
    ++hits;
  }, one.get());
  nc.post("Changed", two);
  nc.post("Changed", one);
  nc.post("Changed");
  EXPECT_EQ(hits, 1);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsSkipped) {
  int owner1 = 0, owner2 = 0;
  int second = 0;
  // Removes owner2 while the first post is still being delivered, so the second callback runs in
  // neither post.
  nc.addObserver(&owner1, "N", [&](const fnd::Notification&) { nc.removeObserver(&owner2); });
  nc.addObserver(&owner2, "N", [&](const fnd::Notification&) { ++second; });
  nc.post("N");
  nc.post("N");
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(nc.hasObserver(&owner2, "N"));
}

TEST_F(NotificationCenterTest, RemoveByOwnerAndNameKeepsTheRest) {
  int owner = 0;
  int a = 0, b = 0;
  nc.addObserver(&owner, "A", [&](const fnd::Notification&) { ++a; });
  nc.addObserver(&owner, "B", [&](const fnd::Notification&) { ++b; });
  nc.removeObserver(&owner, "A");
  nc.post("A");
  nc.post("B");
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

// A sender whose destructor leaves the centre, as the network clients do.
struct SelfRemovingSender {
  explicit SelfRemovingSender(int* destroyed) : destroyed(destroyed) {}
  // Calls back into the centre from a destructor, which the test below makes run while the centre
  // or its journal is dropping a stored pointer.
  ~SelfRemovingSender() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    ++*destroyed;
  }
  int* destroyed;
};

TEST_F(NotificationCenterTest, ForgettingTheLastReferenceToASenderDoesNotDeadlock) {
  int destroyed = 0;
  auto journal = ui::testing::NotificationJournal::shared();
  {
    auto sender = std::make_shared<SelfRemovingSender>(&destroyed);
    nc.addObserver(sender.get(), "anything", [](const fnd::Notification&) {});
    // Posting the shared pointer lets the journal keep a reference, so the sender outlives this
    // scope.
    nc.post("sender.changed", sender);
  }
  EXPECT_EQ(destroyed, 0);  // the journal keeps it
  journal->clear();
  EXPECT_EQ(destroyed, 1);

  // The same when the journal's oldest entry is dropped by a new post.
  {
    auto sender = std::make_shared<SelfRemovingSender>(&destroyed);
    nc.post("sender.changed", sender);
  }
  // Posts filler until the journal drops the entry holding the sender; the bound of 600 keeps the
  // loop finite if it never does.
  for (int i = 0; i < 600 && destroyed < 2; ++i) nc.post("filler");
  EXPECT_EQ(destroyed, 2);

  // And when clearing the centre drops the last callback holding a sender.
  {
    auto sender = std::make_shared<SelfRemovingSender>(&destroyed);
    // The lambda holds the only remaining reference, so nc.clear() destroys the sender, and its
    // destructor reenters the centre.
    nc.addObserver(this, "anything", [sender](const fnd::Notification&) {});
  }
  nc.clear();
  EXPECT_EQ(destroyed, 3);
}

TEST_F(NotificationCenterTest, AnObserverWithoutANameHearsEveryNotification) {
  std::vector<std::string> heard;
  int owner = 0, sender = 0;
  nc.addObserver(&owner, "", [&](const fnd::Notification& n) { heard.push_back(n.name); });
  nc.post("A");
  nc.post("B");
  EXPECT_EQ(heard, (std::vector<std::string>{"A", "B"}));
  // The object filter still applies.
  nc.removeObserver(&owner);
  nc.addObserver(&owner, "", [&](const fnd::Notification& n) { heard.push_back("only " + n.name); }, &sender);
  // C has no sender, so the filtered nameless observer ignores it; only D, posted with &sender, is
  // heard.
  nc.post("C");
  fnd::Notification fromSender;
  fromSender.name = "D";
  fromSender.sender = &sender;
  nc.post(fromSender);
  EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "only D"}));
  EXPECT_EQ(ui::testing::NotificationJournal::shared()->count("A"), 1u);
}

}  // namespace
