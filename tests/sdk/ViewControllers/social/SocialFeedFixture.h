#pragma once
// A social screen against the local stub backend. SocialServiceTest: the
// service's stub on the same server (its Info settings one call away), the
// account row's reply ("info" while one is set), a small picture at
// "/p.png", a window for the screen under test and the way replies are
// pumped in. SocialFeedTest adds the feed screen itself: a test makes `feed`
// (and sets its channel) in its own set-up or before show(), after this one.
// SocialDetailTest adds a post's screen (`detail`), pushed over a plain one.
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"
#include "fnd/Text.h"
#include "gfx/Image.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "support/InfoSettings.h"
#include "support/ScreenHarness.h"
#include "ui/AlertView.h"
#include "ui/ViewController.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace testing_support {

// The stub of a feed the builder backend serves alone (the Vine feed): no
// service of its own, no settings.
struct BackendOnly {
  explicit BackendOnly(devserver::StubServer&) {}
  static nlohmann::json infoSettings() { return nlohmann::json::object(); }
};

template <class Stub>
class SocialServiceTest : public BackendTest {
protected:
  static constexpr const char* kSocialInfoPath = "/dwbbuilder/client/social/getInfo";
  static constexpr const char* kSocialContentPath = "/dwbbuilder/client/social/getContent";

  // The stub made; its settings are applied once the test has set it up.
  void SetUp() override {
    BackendTest::SetUp();
    fnd::setCurrentLocaleName("en_US");
    stub = std::make_unique<Stub>(server);
  }
  void TearDown() override {
    harness.reset();
    // No request may reach the stub once it has gone.
    server.stop();
    stub.reset();
    BackendTest::TearDown();
  }
  // The stub's Info settings, the account row's reply and the picture.
  void applyStubSettings(int pictureWidth, int pictureHeight) {
    applyServiceSettings();
    servePicture(pictureWidth, pictureHeight);
    serveAccountInfo();
  }
  // The Info settings that point the application at the stub.
  void applyServiceSettings() { applyInfoSettings(stub->infoSettings()); }
  // A picture of that size at "/p.png".
  void servePicture(int width, int height) {
    auto data = gfx::Image::make(width, height, gfx::Color::blueColor())->pngData();
    server.setReply("/p.png",
                    devserver::Reply::text(data ? std::string(data->begin(), data->end()) : std::string(), 200,
                                           "image/png"));
  }
  // The account row's reply: "info" while one is set (setInfo).
  void serveAccountInfo() {
    server.setHandler(kSocialInfoPath, [this](const devserver::RecordedRequest&) {
      std::lock_guard lock(mutex);
      nlohmann::json reply = {{"status", "SUCCESS"}};
      if (info) reply["info"] = *info;
      return devserver::Reply::json(reply);
    });
  }
  void setInfo(std::optional<nlohmann::json> value) {
    std::lock_guard lock(mutex);
    info = std::move(value);
  }
  // `rounds` times: the replies in flight in and what they handed back run,
  // then the clock moved by `step` (when not 0).
  void pump(int rounds, double step) {
    for (int i = 0; i < rounds; ++i) {
      ASSERT_TRUE(settle());
      runUntilIdle();
      if (step > 0) advance(step);
    }
  }
  // The replies in flight in and what they handed back run; the clock
  // stays where it is.
  void settleAll() { pump(1, 0); }
  // Enough for a feed's account row, first page and pictures.
  void wait() { pump(3, 0.5); }
  // The window, with `first` as the menu's first content screen.
  void present(const std::shared_ptr<ui::ViewController>& first) { harness = std::make_unique<ScreenHarness>(first); }
  std::shared_ptr<ui::AlertView> alert() const { return ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared()); }

  std::mutex mutex;
  std::optional<nlohmann::json> info;
  std::unique_ptr<Stub> stub;
  std::unique_ptr<ScreenHarness> harness;
};

template <class Screen, class Stub>
class SocialFeedTest : public SocialServiceTest<Stub> {
protected:
  void TearDown() override {
    this->harness.reset();
    feed.reset();
    SocialServiceTest<Stub>::TearDown();
  }
  // The feed shown (it loads on its first appearance) and its replies in.
  void show() {
    this->present(feed);
    this->wait();
  }
  long rows(long section) { return feed->tableView()->numberOfRowsInSection(section); }
  void scrollToEnd() {
    auto table = feed->tableView();
    table->layoutIfNeeded();
    table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
  }

  std::shared_ptr<Screen> feed;
};

template <class Screen, class Stub>
class SocialDetailTest : public SocialServiceTest<Stub> {
protected:
  void TearDown() override {
    this->harness.reset();
    detail.reset();
    SocialServiceTest<Stub>::TearDown();
  }
  // The window, with a plain first screen and `detail` pushed over it (it
  // loads as it appears).
  void push() {
    this->present(ui::make<ui::ViewController>());
    this->harness->push(detail);
  }

  std::shared_ptr<Screen> detail;
};

}  // namespace testing_support
