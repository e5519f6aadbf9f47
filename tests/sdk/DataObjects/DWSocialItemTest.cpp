/*
 * Checks how DWSocialItem reads a social post dictionary and measures its title and description.
 * Each field keeps a value only of the kinds it accepts, and the post id has different readings
 * for different networks. The title and description are sanitised, wrapped in an HTML page and
 * laid out in web views, and the item posts kLoadedNotification once measuring is done. The
 * fixture sets a phone screen and counts those notifications, and settle() lets pending work
 * finish before heights are checked. DWPostMedia entries, their picture sizes and the HTML wrapper
 * are tested directly.
 */
#include "sdk/DataObjects/DWSocialItem.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "gfx/Image.h"
#include "support/LoggedLines.h"
#include "support/PlatformTest.h"
#include "support/ShownTextCases.h"
#include "ui/HtmlLayout.h"
#include "ui/testing/WebViewTestPeer.h"

namespace {

using nlohmann::json;

class DWSocialItemTest : public testing_support::PlatformTest {
protected:
  // The device is set before any item is made, since measuring depends on the current screen.
  void SetUp() override {
    PlatformTest::SetUp();
    auto phone = fnd::DeviceProfile::phone();
    phone.screenBounds = {320, 568};
    fnd::Device::setCurrent(phone);
    // The observer is registered with the fixture as its owner, and each notification adds one to
    // loaded.
    fnd::NotificationCenter::defaultCenter().addObserver(this, DWSocialItem::kLoadedNotification,
                                                         [this](const fnd::Notification&) { ++loaded; });
  }
  int loaded = 0;
};

TEST_F(DWSocialItemTest, FullEntryIsReadAndMeasured) {
  json entry = {{"title", "<b>Hello</b> world"},
                {"description", "<p>One</p><p>Two</p><p>Three</p>"},
                {"type", "photo"},
                {"subType", "TUMBLR"},
                {"media", {{{"fullImage", "https://i.example/a.jpg"}}}},
                {"stats", {{"likes", 3}, {"comments", "12"}}},
                {"createdAt", "2015-12-01"},
                {"isLiked", 1},
                {"extra", "kept"}};
  auto item = DWSocialItem::initWithInfoDict(entry);
  // The whole entry is kept, including the unknown "extra" key.
  EXPECT_EQ(item->originalDict(), entry);
  EXPECT_EQ(item->title(), "<b>Hello</b> world");
  EXPECT_EQ(item->socDescription(), "<p>One</p><p>Two</p><p>Three</p>");
  EXPECT_EQ(item->type(), "photo");
  EXPECT_EQ(item->subtype(), "TUMBLR");
  ASSERT_EQ(item->mediaInfoArray().size(), 1u);
  EXPECT_EQ(item->firstMedia()->fullImage, "https://i.example/a.jpg");
  // Likes sent as a number are read as a number, while comments sent as text stay available as
  // text.
  EXPECT_EQ(item->statsDict().likes.number(), 3);
  EXPECT_EQ(item->statsDict().comments.plainText(), "12");
  EXPECT_EQ(item->createDate(), "2015-12-01");
  // An isLiked of 1 reads as liked.
  EXPECT_TRUE(item->isLiked());
  EXPECT_TRUE(item->hasTitle());
  EXPECT_TRUE(item->hasDescription());
  EXPECT_TRUE(item->imageDictionary().empty());
  EXPECT_FALSE(item->channelName());
  // Nothing is announced yet, because the title and description are still being measured.
  EXPECT_EQ(loaded, 0);

  ASSERT_TRUE(settle());
  // Exactly one notification follows, covering both parts.
  EXPECT_EQ(loaded, 1);
  EXPECT_GT(item->titleWebViewHeight(), 0);
  // Three paragraphs lay out taller than the one-line title.
  EXPECT_GT(item->descriptionWebViewHeight(), item->titleWebViewHeight());
  // The measuring views are gone; a later getter makes a fresh one at the
  // measuring width.
  EXPECT_EQ(ui::WebViewTestPeer::layoutWidth(*item->titleWebView()), 300);
}

// Every text field of the post, read back by its entry key.
std::string field(const DWSocialItem& item, const std::string& key) {
  // Maps each entry key to its accessor; "description", "subType" and "createdAt" are read through
  // accessors with other names. An unknown key fails the test and returns an empty text.
  if (key == "title") return item.title();
  if (key == "description") return item.socDescription();
  if (key == "type") return item.type();
  if (key == "subType") return item.subtype();
  if (key == "createdAt") return item.createDate();
  ADD_FAILURE() << "no field for " << key;
  return {};
}

// How one value reaches a text field, for every text field.
TEST_F(DWSocialItemTest, TextFieldsByKindOfValue) {
  // The support helper supplies each entry, key and expected text; the item is built from that
  // entry, and the field is read back.
  testing_support::forEachShownTextCase({"title", "description", "type", "subType", "createdAt"}, [](const json& entry, const char* key, const std::string& expected) {
    EXPECT_EQ(field(*DWSocialItem::initWithInfoDict(entry), key), expected);
  });
}

// The post's "id" in each network's reading of it.
TEST_F(DWSocialItemTest, PostIdReadings) {
  // postId keeps only a text, and instagramPostId also takes an integer. tumblrPostId also takes a
  // whole float ("2"). tumblrDetailId writes any value out, so 2.0 gives "2.0" and an object gives
  // its JSON, except that an empty object gives "". The unsigned maximum passes only the detail
  // reading.
  struct Case {
    const char* name;
    json id;  // null: no "id" at all
    std::optional<std::string> text;
    const char *instagram, *tumblr, *tumblrDetail;
  } cases[] = {
      {"missing", nullptr, std::nullopt, "", "", ""},
      {"text", "p17", "p17", "p17", "p17", "p17"},
      {"empty text", "", "", "", "", ""},
      {"integer", 5040, std::nullopt, "5040", "5040", "5040"},
      {"whole float", 2.0, std::nullopt, "", "2", "2.0"},
      {"fraction", 2.5, std::nullopt, "", "", "2.5"},
      {"integer beyond 64 bits signed", 18446744073709551615ull, std::nullopt, "", "", "18446744073709551615"},
      {"flag", true, std::nullopt, "", "", "true"},
      {"object", {{"a", 1}}, std::nullopt, "", "", "{\"a\":1}"},
      {"empty object", json::object(), std::nullopt, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json entry = json::object();
    // A null id marks the missing case and leaves the key out; an explicit null is checked after
    // the loop.
    if (!c.id.is_null()) entry["id"] = c.id;
    auto item = DWSocialItem::initWithInfoDict(entry);
    EXPECT_EQ(item->postId(), c.text);
    EXPECT_EQ(item->instagramPostId(), c.instagram);
    EXPECT_EQ(item->tumblrPostId(), c.tumblr);
    EXPECT_EQ(item->tumblrDetailId(), c.tumblrDetail);
  }
  // An explicit null gives no postId and an empty detail id.
  auto nullId = DWSocialItem::initWithInfoDict({{"id", nullptr}});
  EXPECT_FALSE(nullId->postId());
  EXPECT_EQ(nullId->tumblrDetailId(), "");
}

TEST_F(DWSocialItemTest, AddressesKeyAndAuthor) {
  // The author's fields are read from the nested "user" object.
  auto item = DWSocialItem::initWithInfoDict({{"url", "https://p.example/1"},
                                              {"source", "https://p.example/src"},
                                              {"key", "rk1"},
                                              {"user",
                                               {{"user", "Ann"},
                                                {"user_screen_name", "ann_s"},
                                                {"profile_thumbnail", "https://i.example/ann.jpg"}}}});
  EXPECT_EQ(item->url(), "https://p.example/1");
  EXPECT_EQ(item->source(), "https://p.example/src");
  EXPECT_EQ(item->reblogKey(), "rk1");
  EXPECT_EQ(item->userName(), "Ann");
  EXPECT_EQ(item->userScreenName(), "ann_s");
  EXPECT_EQ(item->profileThumbnail(), "https://i.example/ann.jpg");

  // Addresses and the author's values are texts only; the reblog key is a
  // text or a whole number.
  auto odd = DWSocialItem::initWithInfoDict(
      {{"url", 7}, {"source", true}, {"key", 123}, {"user", {{"user", 5}, {"user_screen_name", nullptr}}}});
  EXPECT_EQ(odd->url(), "");
  EXPECT_EQ(odd->source(), "");
  // The reblog key accepts a whole number and writes it as text.
  EXPECT_EQ(odd->reblogKey(), "123");
  EXPECT_EQ(odd->userName(), "");
  EXPECT_EQ(odd->userScreenName(), "");
  EXPECT_EQ(odd->profileThumbnail(), "");
  // A "user" that is no object gives empty author fields.
  EXPECT_EQ(DWSocialItem::initWithInfoDict({{"user", "Ann"}})->userName(), "") << "a user that is no object";
}

// Only a title or description that reads as text is measured; an item
// whose parts read empty announces itself while it is being made.
TEST_F(DWSocialItemTest, WhatIsMeasured) {
  struct Case {
    const char* name;
    json entry;
    bool title, description;
  } cases[] = {
      {"number title", {{"title", 5}, {"description", ""}}, true, false},
      {"flag title, object description", {{"title", true}, {"description", {{"p", "x"}}}}, false, false},
      {"array description", {{"title", nullptr}, {"description", json::array({"x"})}}, false, false},
      {"text description", {{"description", "<p>x</p>"}}, false, true},
      {"entry that is no object", json::array({{{"title", "x"}}}), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loaded = 0;
    auto item = DWSocialItem::initWithInfoDict(c.entry);
    EXPECT_EQ(item->hasTitle(), c.title);
    EXPECT_EQ(item->hasDescription(), c.description);
    // When neither part needs measuring, the notification is posted during initWithInfoDict;
    // otherwise it waits for the measuring. After settle there is exactly one notification in
    // every case.
    EXPECT_EQ(loaded, c.title || c.description ? 0 : 1) << "announced while being made";
    ASSERT_TRUE(settle());
    EXPECT_EQ(loaded, 1);
    // A height is positive only for a part that was measured.
    EXPECT_EQ(item->titleWebViewHeight() > 0, c.title);
    EXPECT_EQ(item->descriptionWebViewHeight() > 0, c.description);
  }
}

TEST_F(DWSocialItemTest, MediaEntries) {
  const json full = {{"mediaType", "PICTURE"},
                     {"url", "https://p.example/page"},
                     {"sourceURL", "https://p.example/src"},
                     {"title", "Link"},
                     {"description", "About"},
                     {"thumb", "https://i.example/t.jpg"},
                     {"fullImage", "https://i.example/f.jpg"},
                     {"meta", {{"640_480", "https://i.example/f.jpg"}, {"320_240", 7}}},
                     {"fullImageSize", {{"width", 640}, {"height", 480.5}}}};
  DWPostMedia media(full);
  EXPECT_EQ(media.mediaType, "PICTURE");
  EXPECT_EQ(media.url, "https://p.example/page");
  EXPECT_EQ(media.sourceURL, "https://p.example/src");
  EXPECT_EQ(media.title, "Link");
  EXPECT_EQ(media.description, "About");
  EXPECT_EQ(media.thumb, "https://i.example/t.jpg");
  EXPECT_EQ(media.fullImage, "https://i.example/f.jpg");
  // meta keeps only string addresses, so the size key holding 7 is dropped.
  EXPECT_EQ(media.meta, (std::map<std::string, std::string>{{"640_480", "https://i.example/f.jpg"}}))
      << "meta keeps its text addresses";
  // Width and height come from numbers, and a fractional height is kept as 480.5.
  EXPECT_EQ(media.fullImageSize, gfx::Size(640, 480.5));

  struct Case {
    const char* name;
    json entry;
    std::optional<gfx::Size> size;
    std::string mediaType;
  } cases[] = {
      {"empty", json::object(), std::nullopt, ""},
      {"size without height", {{"fullImageSize", {{"width", 3}}}}, std::nullopt, ""},
      {"size as text", {{"fullImageSize", "640x480"}, {"mediaType", 3}}, std::nullopt, "3"},
      {"size of texts", {{"fullImageSize", {{"width", "3"}, {"height", "4"}}}, {"mediaType", nullptr}}, std::nullopt, ""},
      {"meta no object", {{"meta", "640_480"}, {"mediaType", json::array()}}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DWPostMedia m(c.entry);
    EXPECT_EQ(m.fullImageSize, c.size);
    EXPECT_EQ(m.mediaType, c.mediaType);
    EXPECT_TRUE(m.meta.empty());
  }
}

TEST_F(DWSocialItemTest, MediaListStatsAndLikeByKindOfValue) {
  struct Case {
    const char* name;
    json entry;
    std::vector<std::string> fullImages;  // one per media record
    std::optional<std::string> likes, comments;
    bool liked;
  } cases[] = {
      {"missing", json::object(), {}, std::nullopt, std::nullopt, false},
      {"wrong kinds", {{"media", "x"}, {"stats", json::array({1})}, {"isLiked", nullptr}}, {}, std::nullopt, std::nullopt, false},
      {"entries that are no object are left out",
       {{"media", {1, {{"fullImage", "a"}}, nullptr, "b", {{"fullImage", "c"}}}}, {"isLiked", "true"}},
       {"a", "c"}, std::nullopt, std::nullopt, true},
      {"counts as numbers or texts",
       {{"stats", {{"likes", 1234}, {"comments", "7"}}}, {"isLiked", 0}}, {}, "1234", "7", false},
      {"counts of other kinds", {{"stats", {{"likes", true}, {"comments", {{"n", 1}}}}}, {"isLiked", ""}}, {}, std::nullopt, std::nullopt, false},
      {"liked flag", {{"isLiked", true}}, {}, std::nullopt, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = DWSocialItem::initWithInfoDict(c.entry);
    std::vector<std::string> fullImages;
    for (const auto& media : item->mediaInfoArray()) fullImages.push_back(media.fullImage);
    EXPECT_EQ(fullImages, c.fullImages);
    // firstMedia is non-null exactly when at least one record was read.
    EXPECT_EQ(item->firstMedia() != nullptr, !c.fullImages.empty());
    // plainText of a number count is written without grouping, so 1234 stays "1234".
    EXPECT_EQ(item->statsDict().likes.plainText(), c.likes);
    EXPECT_EQ(item->statsDict().comments.plainText(), c.comments);
    EXPECT_EQ(item->isLiked(), c.liked);
  }
}

TEST_F(DWSocialItemTest, PictureAddressByMediaType) {
  const json entry = {{"thumb", "t"}, {"fullImage", "f"}};
  // PICTURE uses the full image, VIDEO and LINK use the thumbnail, and any other type, including
  // lowercase "picture", gives an empty address.
  for (const auto& [type, expected] : std::vector<std::pair<std::string, std::string>>{
           {"PICTURE", "f"}, {"VIDEO", "t"}, {"LINK", "t"}, {"TEXT", ""}, {"", ""}, {"picture", ""}}) {
    json media = entry;
    media["mediaType"] = type;
    EXPECT_EQ(DWPostMedia(media).pictureAddress(), expected) << type;
  }
}

TEST_F(DWSocialItemTest, SizesFromMetaKeys) {
  auto item = DWSocialItem::initWithInfoDict(json::object());
  // A meta key is scaled to the 300-wide layout: 640_480 gives width 300 and height 480 × 300 /
  // 640 = 225.
  EXPECT_EQ(item->sizeFromString("640_480"), gfx::Size(300, 225));
  item->setMediaInfoArray(
      {DWPostMedia(json{{"fullImage", "https://i.example/a.jpg"},
                        {"meta", {{"320_240", "https://i.example/s.jpg"}, {"640_480", "https://i.example/a.jpg"}}}}),
       DWPostMedia(json{{"fullImage", "https://i.example/b.jpg"}, {"meta", {{"640_480", "https://i.example/c.jpg"}}}}),
       DWPostMedia(json{{"fullImage", "https://i.example/d.jpg"}}),
       // An entry without a full image takes no size from an empty address.
       DWPostMedia(json{{"fullImage", ""}, {"meta", {{"640_480", ""}}}})});
  // A record gets a size only from the meta key whose address equals its full image. The first
  // record matches through 640_480, the second record's meta address differs, and the third has no
  // meta.
  item->setMediaImageSizes();
  const auto& media = item->mediaInfoArray();
  EXPECT_EQ(media[0].fullImageSize, gfx::Size(300, 225));
  EXPECT_FALSE(media[1].fullImageSize);
  EXPECT_FALSE(media[2].fullImageSize);
  EXPECT_FALSE(media[3].fullImageSize);
}

TEST_F(DWSocialItemTest, HtmlTemplate) {
  auto item = DWSocialItem::initWithInfoDict(json::object());
  // The post's markup is wrapped in a page with its own style and placed in the body.
  const std::string html = item->htmlStringFromString("<i>x</i>");
  EXPECT_NE(html.find("width: 100% !important"), std::string::npos);
  EXPECT_NE(html.find("<body><i>x</i></body></html>"), std::string::npos);
  // The post's own markup is sanitised; the page's style is ours.
  const std::string post = item->htmlStringFromString("<i onclick=\"x()\">x</i><script>alert(1)</script><style>*{}</style>");
  EXPECT_NE(post.find("<body><i>x</i></body></html>"), std::string::npos);
}

// A description as large as a reply may be (a table of 4,000 × 100
// cells, 4 MB): it is sanitised and laid out on the web views' worker, not
// on the main loop, cut to the sanitiser's limits there (one line in the
// log, none of the post's text), and measured at the cut size.
TEST_F(DWSocialItemTest, AHugeDescriptionIsCutAndMeasuredOffTheMainLoop) {
  // Captures log lines along with the thread that wrote each one.
  testing_support::LoggedLines logged;
  std::string row = "<tr>";
  for (int c = 0; c < 100; ++c) row += "<td>tide" + std::to_string(c) + "</td>";
  row += "</tr>";
  std::string table = "<table>";
  while (table.size() < (4 << 20)) table += row;
  table += "</table>";
  auto item = DWSocialItem::initWithInfoDict({{"title", "Hello"}, {"description", table}});
  // Laying out the huge description takes longer, so settle gets a larger allowance.
  ASSERT_TRUE(settle(60));
  EXPECT_EQ(loaded, 1);
  const auto threads = logged.threadsWriting("is cut to its limits");
  ASSERT_EQ(threads.size(), 1u);
  // The single note comes from a thread other than the test's own.
  EXPECT_NE(threads[0], std::this_thread::get_id());
  const auto notes = logged.linesHolding("is cut to its limits");
  // The note must not quote the post; every cell holds "tide".
  EXPECT_EQ(notes[0].find("tide"), std::string::npos) << notes[0];
  const std::size_t lineEnd = notes[0].find('\n');
  // The note is a single line, ending in at most one newline.
  EXPECT_TRUE(lineEnd == std::string::npos || lineEnd + 1 == notes[0].size()) << notes[0];
  // htmlStringFromString applies the same sanitising and cut, so laying out its result at width
  // 300 gives the height the item must report.
  const double cutHeight = ui::HtmlLayout::heightForWidth(DWSocialItem::htmlStringFromString(table), 300);
  EXPECT_GT(cutHeight, 0);
  EXPECT_EQ(item->descriptionWebViewHeight(), cutHeight);
  EXPECT_GT(item->titleWebViewHeight(), 0);
}

}  // namespace
