#include "sdk/DataObjects/DWSocialItem.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "gfx/Image.h"
#include "support/PlatformTest.h"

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
  EXPECT_EQ(item->titleWebView()->layoutWidth(), 300);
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
}

std::vector<std::uint8_t> pngOfSize(int w, int h) {
  return gfx::Image::make(w, h, gfx::Color::redColor())->pngData().value_or(std::vector<std::uint8_t>{});
}

TEST_F(DWSocialItemTest, PreloadRetriesWithoutTheQueryAndKeepsTheScheme) {
  std::vector<std::string> asked;
  DWSocialItem::setDownloader([&](const std::string& address) -> std::optional<std::vector<std::uint8_t>> {
    asked.push_back(address);
    if (address == "https://i.example/t.jpg") return pngOfSize(40, 30);
    return std::nullopt;
  });
  auto item = DWSocialItem::initWithInfoDict(
      {{"media", {{{"thumb", "https://i.example/t.jpg?w=10"}, {"fullImage", "https://i.example/f.jpg"}}}}});
  bool done = false;
  item->preloadImagesWithComplitionHandler([&] { done = true; });
  EXPECT_TRUE(done);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "https://i.example/t.jpg?w=10");
  EXPECT_EQ(asked[1], "https://i.example/t.jpg");
  EXPECT_EQ(item->mediaInfoArray()[0]["thumb"], "https://i.example/t.jpg");
  EXPECT_EQ(item->mediaInfoArray()[0]["fullImageSize"], json({{"width", 40.0}, {"height", 30.0}}));
}

TEST_F(DWSocialItemTest, PreloadWithoutDataOrMedia) {
  DWSocialItem::setDownloader([](const std::string&) { return std::optional<std::vector<std::uint8_t>>(); });
  auto item = DWSocialItem::initWithInfoDict({{"media", {{{"fullImage", "http://i.example/f.png?x"}}}}});
  const json before = item->mediaInfoArray();
  int calls = 0;
  item->preloadImagesWithComplitionHandler([&] { ++calls; });
  EXPECT_EQ(item->mediaInfoArray(), before);  // nothing came back: unchanged

  auto empty = DWSocialItem::initWithInfoDict(json::object());
  empty->preloadImagesWithComplitionHandler([&] { ++calls; });
  auto noAddress = DWSocialItem::initWithInfoDict({{"media", {{{"thumb", ""}}}}});
  noAddress->preloadImagesWithComplitionHandler([&] { ++calls; });
  EXPECT_EQ(calls, 3);
}

}  // namespace
