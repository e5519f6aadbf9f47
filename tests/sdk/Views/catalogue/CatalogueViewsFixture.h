#pragma once
// What the tile and cell tests share: a picture server on 127.0.0.1 whose
// replies can be held back, records made in a line, and a count of
// "BannerDataIsLoaded".
#include <string>

#include "devserver/StubServer.h"
#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "gfx/Image.h"
#include "net/ImageLoading.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Views/catalogue/DWVideoThumbnailView.h"
#include "support/PlatformTest.h"

namespace testing_support {

class CatalogueViewsTest : public PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    fnd::Device::setCurrent(fnd::DeviceProfile::phone());
    ASSERT_TRUE(pictures.start());
    servePicture("/16x9.png", 64, 36);
    servePicture("/4x3.png", 64, 48);
    servePicture("/blue.png", 8, 8, gfx::Color::blueColor());
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kDWBannerDataIsLoadedNotification, [this](const fnd::Notification&) { ++bannerDataLoaded; });
  }
  void TearDown() override {
    pictures.stop();
    PlatformTest::TearDown();
  }

  void servePicture(const std::string& path, int w, int h, gfx::Color color = gfx::Color::redColor()) {
    auto bytes = *gfx::Image::make(w, h, color)->pngData();
    pictures.setReply(path, devserver::Reply::text(std::string(bytes.begin(), bytes.end()), 200, "image/png"));
  }
  std::string url(const std::string& path) const { return pictures.baseURL() + path; }
  // The reply for `path` (a picture w × h) waits until the handle lets it go.
  std::shared_ptr<devserver::HeldReplies> holdPicture(const std::string& path, int w, int h) {
    servePicture(path, w, h, gfx::Color::greenColor());
    return pictures.holdReplies(path);
  }
  std::size_t requestsFor(const std::string& path) const { return pictures.requestsForPath(path).size(); }

  static std::shared_ptr<DWVideo> video(const std::string& id, std::optional<std::string> thumbnail = std::nullopt) {
    auto v = std::make_shared<DWVideo>();
    v->setVideoID(id);
    v->setTitle("Video " + id);
    v->setThumbnail(std::move(thumbnail));
    return v;
  }

  devserver::StubServer pictures;
  int bannerDataLoaded = 0;
};

}  // namespace testing_support
