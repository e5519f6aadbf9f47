#include "sdk/DataObjects/DWSocialItem.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "gfx/Image.h"
#include "support/PlatformTest.h"
#include "ui/testing/WebViewTestPeer.h"

namespace {

using nlohmann::json;

class DWSocialItemTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    auto phone = fnd::DeviceProfile::phone();
    phone.screenBounds = {320, 568};
    fnd::Device::setCurrent(phone);
    fnd::NotificationCenter::defaultCenter().addObserver(this, DWSocialItem::kLoadedNotification,
                                                         [this](const fnd::Notification&) { ++loaded; });
  }
  int loaded = 0;
};

TEST_F(DWSocialItemTest, FullEntryIsKeptAndMeasured) {
  json entry = {{"title", "<b>Hello</b> world"},
                {"description", "<p>One</p><p>Two</p><p>Three</p>"},
                {"type", "photo"},
                {"subType", "TUMBLR"},
                {"media", {{{"fullImage", "https://i.example/a.jpg"}}}},
                {"stats", {{"likes", 3}}},
                {"createdAt", "2015-12-01"},
                {"isLiked", 1},
                {"extra", "kept"}};
  auto item = DWSocialItem::initWithInfoDict(entry);
  EXPECT_EQ(item->originalDict(), entry);
  EXPECT_EQ(item->title(), "<b>Hello</b> world");
  EXPECT_EQ(item->type(), "photo");
  EXPECT_EQ(item->subtype(), "TUMBLR");
  EXPECT_EQ(item->mediaInfoArray().size(), 1u);
  EXPECT_EQ(item->statsDict()["likes"], 3);
  EXPECT_EQ(item->createDate(), "2015-12-01");
  EXPECT_TRUE(item->isLiked());
  EXPECT_TRUE(item->hasTitle());
  EXPECT_TRUE(item->hasDescription());
  EXPECT_TRUE(item->imageDictionary().empty());
  EXPECT_FALSE(item->channelName());
  EXPECT_EQ(loaded, 0);

  runUntilIdle();
  EXPECT_EQ(loaded, 1);
  EXPECT_GT(item->titleWebViewHeight(), 0);
  EXPECT_GT(item->descriptionWebViewHeight(), item->titleWebViewHeight());
  // The measuring views are gone; a later getter makes a fresh one at the
  // measuring width.
  EXPECT_EQ(ui::WebViewTestPeer::layoutWidth(*item->titleWebView()), 300);
}

TEST_F(DWSocialItemTest, EntryWithoutTextsPostsWhileBeingMade) {
  auto item = DWSocialItem::initWithInfoDict(json::object());
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(item->mediaInfoArray().is_array());
  EXPECT_TRUE(item->mediaInfoArray().empty());
  EXPECT_TRUE(item->statsDict().is_object());
  EXPECT_FALSE(item->isLiked());
  EXPECT_FALSE(item->hasTitle());
  runUntilIdle();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(item->titleWebViewHeight(), 0);
}

TEST_F(DWSocialItemTest, WrongKindsAreKeptButNeverBreakTheItem) {
  auto item = DWSocialItem::initWithInfoDict(
      {{"title", 5}, {"description", ""}, {"media", "x"}, {"stats", json::array({1})}, {"isLiked", nullptr}});
  EXPECT_EQ(item->title(), 5);
  EXPECT_TRUE(item->hasTitle());
  EXPECT_FALSE(item->hasDescription());
  EXPECT_TRUE(item->mediaInfoArray().empty());
  EXPECT_TRUE(item->statsDict().empty());
  EXPECT_FALSE(item->isLiked());
  runUntilIdle();
  EXPECT_EQ(loaded, 1);
}

TEST_F(DWSocialItemTest, SizesFromMetaKeys) {
  auto item = DWSocialItem::initWithInfoDict(json::object());
  EXPECT_EQ(item->sizeFromString("640_480"), gfx::Size(300, 225));
  item->setMediaInfoArray({{{"fullImage", "https://i.example/a.jpg"},
                            {"meta", {{"320_240", "https://i.example/s.jpg"}, {"640_480", "https://i.example/a.jpg"}}}},
                           {{"fullImage", "https://i.example/b.jpg"}, {"meta", {{"640_480", "https://i.example/c.jpg"}}}},
                           {{"fullImage", "https://i.example/d.jpg"}}});
  item->setMediaImageSizes();
  const json& media = item->mediaInfoArray();
  EXPECT_EQ(media[0]["fullImageSize"], json({{"width", 300.0}, {"height", 225.0}}));
  EXPECT_FALSE(media[1].contains("fullImageSize"));
  EXPECT_FALSE(media[2].contains("fullImageSize"));
}

TEST_F(DWSocialItemTest, HtmlTemplate) {
  auto item = DWSocialItem::initWithInfoDict(json::object());
  const std::string html = item->htmlStringFromString("<i>x</i>");
  EXPECT_NE(html.find("width: 100% !important"), std::string::npos);
  EXPECT_NE(html.find("<body><i>x</i></body></html>"), std::string::npos);
  // The post's own markup is sanitised; the page's style is ours.
  const std::string post = item->htmlStringFromString("<i onclick=\"x()\">x</i><script>alert(1)</script><style>*{}</style>");
  EXPECT_NE(post.find("<body><i>x</i></body></html>"), std::string::npos);
}

}  // namespace
