#pragma once
// A social feed screen against the local stub backend: the service's stub
// on the same server with its Info settings applied, the account row's
// reply ("info" while one is set), a small picture at "/p.png", and the
// screen shown in a window. A test makes `feed` (and sets its channel) in its
// own set-up, after this one.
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
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace testing_support {

template <class Screen, class Stub>
class SocialFeedTest : public BackendTest {
protected:
  static constexpr const char* kSocialInfoPath = "/dwbbuilder/client/social/getInfo";

  // The stub made; its settings are applied by applyStubSettings once the
  // test has set it up.
  void SetUp() override {
    BackendTest::SetUp();
    fnd::setCurrentLocaleName("en_US");
    stub = std::make_unique<Stub>(server);
  }
  void TearDown() override {
    harness.reset();
    feed.reset();
    // No request may reach the stub once it has gone.
    server.stop();
    stub.reset();
    BackendTest::TearDown();
  }
  // The stub's Info settings, the account row's reply and the picture.
  void applyStubSettings(int pictureWidth, int pictureHeight) {
    applyInfoSettings(stub->infoSettings());
    auto data = gfx::Image::make(pictureWidth, pictureHeight, gfx::Color::blueColor())->pngData();
    server.setReply("/p.png",
                    devserver::Reply::text(data ? std::string(data->begin(), data->end()) : std::string(), 200,
                                           "image/png"));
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
  void wait() {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(settle());
      runUntilIdle();
      advance(0.5);
    }
  }
  void show() {
    harness = std::make_unique<ScreenHarness>(feed);
    wait();
  }
  long rows(long section) { return feed->tableView()->numberOfRowsInSection(section); }
  void scrollToEnd() {
    auto table = feed->tableView();
    table->layoutIfNeeded();
    table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
  }
  std::shared_ptr<ui::AlertView> alert() const { return ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared()); }

  std::mutex mutex;
  std::optional<nlohmann::json> info;
  std::unique_ptr<Stub> stub;
  std::shared_ptr<Screen> feed;
  std::unique_ptr<ScreenHarness> harness;
};

}  // namespace testing_support
