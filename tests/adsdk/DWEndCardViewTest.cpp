// The end card: tile layouts by orientation and count, its taps and their
// tracking calls on the ad server stub.
#include "adsdk/DWEndCardView.h"
#include "adsdk/DWVideoAdView.h"
#include "AdSDKTest.h"
#include "support/HostileAddresses.h"
#include "media/ScriptedMediaEngine.h"
#include "ui/Application.h"
#include "ui/GraphicsContext.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Synthetic.h"

namespace adsdk_test {
namespace {

// An ad view that only counts its dismissals (the card's host).
class HostAdView : public DWVideoAdView {
public:
  // The host fills the portrait phone screen, 320 x 568, before initWithAd builds its end card.
  explicit HostAdView(std::shared_ptr<DWAdResponse> ad) {
    setFrame(gfx::Rect(0, 0, 320, 568));
    initWithAd(std::move(ad));
  }
  // Counting instead of closing leaves the host and its card in place for the checks that follow.
  void dismiss() override { ++dismissals; }
  int dismissals = 0;
};

class EndCardTest : public AdSDKTest {
protected:
  void SetUp() override {
    AdSDKTest::SetUp();
    media::ScriptedMedia::install();
  }

  // Background is sent as dumped JSON text, the form DWAdResponse parses. The default empty object
  // becomes "{}", which gives an empty background and so no picture.
  std::shared_ptr<DWAdResponse> reply(const json& elements, const json& background = json::object()) {
    json body = ads.adReply(true);
    body["InteractiveElements"] = elements;
    body["Background"] = background.dump();
    auto ad = DWAdResponse::initWithJSONDictionary(body);
    EXPECT_TRUE(ad);
    if (ad) ad->setInteractiveElements(elements);  // as given, whatever the stub's own
    return ad;
  }

  // Each tile defaults to a web element with a local address ending in its text, an icon on the
  // stub and one ClickTracking URL. Any key in extra replaces the default.
  json element(const std::string& text, const json& extra = json::object()) {
    json e = {{"Type", "web"},
              {"ActionUrl", "https://example.test/" + text},
              {"Text", text},
              {"IconUrl", ads.url("/ads/icon/1.png")},
              {"Tracking", {ads.trackingURL("ClickTracking")}}};
    e.update(extra);
    return e;
  }

  json elements(int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back(element("tile" + std::to_string(i)));
    return list;
  }

  static void setOrientation(ui::InterfaceOrientation o) { ui::Application::shared()->setStatusBarOrientation(o); }

  // Gives tile origins in iconArray order, so whole layouts can be compared at once.
  static std::vector<gfx::Point> origins(DWEndCardView& card) {
    std::vector<gfx::Point> out;
    for (const auto& tile : card.iconArray()) out.push_back(tile->frame().origin);
    return out;
  }

  // Pending transfers finish first. The count covers every call the stub has received so far in
  // the test, not just those since the last call.
  std::size_t sent(const std::string& event) {
    settle();
    return ads.trackingCalls(event).size();
  }
};

TEST_F(EndCardTest, TilesArePlacedByOrientationAndCount) {
  // A card of 568 x 320 in landscape, 320 x 568 in portrait.
  struct Case {
    ui::InterfaceOrientation orientation;
    int n;
    std::vector<gfx::Point> expected;
  };
  // Tiles are 182 x 82 with 10-point gaps. In landscape, one tile is centred at (284 - 91, 160 -
  // 41). Two tiles sit side by side, one 187 = 182 + 5 left of centre and one 5 right of it. A
  // third tile starts a second row at 160 + 5, under the first column. In portrait, tiles stack in
  // one column at x 69 = 160 - 91, spaced 92 apart and centred 30 points below the middle, so a
  // single tile sits at y 284 + 30 - 41 = 273.
  const double lcx = 284, lcy = 160, pcy = 284;
  const std::vector<Case> cases = {
      {ui::InterfaceOrientation::LandscapeLeft, 1, {{lcx - 91, lcy - 41}}},
      {ui::InterfaceOrientation::LandscapeRight, 2, {{lcx - 187, lcy - 41}, {lcx + 5, lcy - 41}}},
      {ui::InterfaceOrientation::LandscapeLeft, 3, {{lcx - 187, lcy - 87}, {lcx + 5, lcy - 87}, {lcx - 187, lcy + 5}}},
      {ui::InterfaceOrientation::Portrait, 1, {{160 - 91, pcy - 11}}},
      {ui::InterfaceOrientation::Portrait, 3, {{69, pcy + 30 - 133}, {69, pcy + 30 - 41}, {69, pcy + 30 + 51}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << static_cast<int>(c.orientation) << ", " << c.n << " tiles");
    setOrientation(c.orientation);
    auto card = DWEndCardView::initWithAdResponse(reply(elements(c.n)));
    // Portrait cases keep the frame that initWithAdResponse gave the card.
    if (ui::isLandscape(c.orientation)) card->setFrame(gfx::Rect(0, 0, 568, 320));
    card->layoutSubviews();
    EXPECT_EQ(origins(*card), c.expected);
    for (const auto& tile : card->iconArray()) {
      EXPECT_EQ(tile->frame().size, gfx::Size(182, 82));
      EXPECT_EQ(tile->superview().get(), card.get());
    }
  }
}

TEST_F(EndCardTest, RotationMovesTheSameTilesToTheOtherLayout) {
  setOrientation(ui::InterfaceOrientation::Portrait);
  auto card = DWEndCardView::initWithAdResponse(reply(elements(1)));
  auto tile = card->iconArray().at(0);
  // The tile already has its portrait place straight after creation, before any layout call.
  EXPECT_EQ(tile->frame().origin, gfx::Point(69, 273));
  setOrientation(ui::InterfaceOrientation::LandscapeLeft);
  card->setFrame(gfx::Rect(0, 0, 568, 320));
  card->layoutSubviews();
  ASSERT_EQ(card->iconArray().size(), 1u);
  // Rotation keeps the same tile object and only moves it, to the landscape single-tile origin
  // (193, 119).
  EXPECT_EQ(card->iconArray()[0], tile);
  EXPECT_EQ(tile->frame().origin, gfx::Point(193, 119));
}

TEST_F(EndCardTest, ATileShowsItsIconAndTextCentred) {
  auto card = DWEndCardView::initWithAdResponse(reply(json::array({element("Call us now")})));
  auto tile = card->iconArray().at(0);
  ASSERT_EQ(tile->subviews().size(), 2u);
  auto icon = std::dynamic_pointer_cast<ui::ImageView>(tile->subviews()[0]);
  auto label = std::dynamic_pointer_cast<ui::Label>(tile->subviews()[1]);
  ASSERT_TRUE(icon && label);
  // The icon is centred on the 82-point height: its y is 11 = (82 - 60) / 2, and the label's
  // centre is at 41. The label starts 12 points after the icon's right edge, at 84, and ends 12
  // points before the tile's edge, at 84 + 86 = 170.
  EXPECT_EQ(icon->frame(), gfx::Rect(12, 11, 60, 60));
  EXPECT_EQ(label->text(), "Call us now");
  const double h = label->frame().size.height;
  EXPECT_GT(h, 0);
  EXPECT_EQ(label->frame(), gfx::Rect(84, 41 - h / 2, 86, h));
  EXPECT_TRUE(tile->image());  // the tile background
  // The icon picture arrives later from the stub, so the test waits for it.
  EXPECT_TRUE(runUntil([&] { return icon->image() != nullptr; }));
}

TEST_F(EndCardTest, TheBackgroundComesFromTheReplyOrTheCardStaysBlack) {
  auto plain = DWEndCardView::initWithAdResponse(reply(elements(1)));
  // With the default "{}" there is no background view and the card stays black. An empty src also
  // gives none. A real src gives a view placed first, beneath the tiles, whose picture loads
  // later.
  EXPECT_FALSE(plain->backgroundImage());
  EXPECT_EQ(plain->backgroundColor(), gfx::Color::blackColor());
  auto empty = DWEndCardView::initWithAdResponse(reply(elements(1), {{"iphone_high_both", {{"src", ""}}}}));
  EXPECT_FALSE(empty->backgroundImage());
  auto card = DWEndCardView::initWithAdResponse(
      reply(elements(1), {{"iphone_high_both", {{"src", ads.url("/ads/endcard.png")}}}}));
  ASSERT_TRUE(card->backgroundImage());
  EXPECT_EQ(card->subviews().front(), card->backgroundImage());
  EXPECT_TRUE(runUntil([&] { return card->backgroundImage()->image() != nullptr; }));
}

TEST_F(EndCardTest, ATileTapTracksClosesTheAdViewAndOpensItsAddress) {
  struct Case {
    json extra;
    std::string opened;
    std::size_t tracked;
  };
  // A phone ActionUrl keeps only digits, brackets, hyphens and plus signs behind "tel:". Other
  // types open the address unchanged, space included. An empty Tracking list sends nothing, and
  // neither an empty text nor a mailto address reaches the stub.
  const std::vector<Case> cases = {
      {{{"Type", "phone"}, {"ActionUrl", "call 0 800 (12) 34-5 now +"}}, "tel:0800(12)34-5+", 1},
      {{{"Type", nullptr}, {"ActionUrl", "https://example.test/a b"}}, "https://example.test/a b", 1},
      {{{"Tracking", json::array()}}, "https://example.test/tile", 0},
      {{{"Tracking", {"", "mailto:x@example.test"}}}, "https://example.test/tile", 0},
  };
  // The stub's count runs over the whole test, so the expected total adds up each case's calls.
  std::size_t total = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    auto host = std::make_shared<HostAdView>(reply(json::array({element("tile", c.extra)})));
    auto card = host->endCardView();
    EXPECT_EQ(host->subviews().back(), card);
    // The card joins its host as the last subview, at alpha 0. It is made opaque before the tap.
    EXPECT_DOUBLE_EQ(card->alpha(), 0.0);
    card->setAlpha(1);
    auto tile = card->iconArray().at(0);
    // The point (100, 40) falls inside the 182 x 82 tile, to the right of the 60-point icon.
    ui::testing::tap(host, gfx::Point(tile->frame().origin.x + 100, tile->frame().origin.y + 40));
    EXPECT_EQ(host->dismissals, 1);
    ASSERT_FALSE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
    EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).back(), c.opened);
    total += c.tracked;
    EXPECT_EQ(sent("ClickTracking"), total);
  }
}

// A tile's address comes from the ad reply; it was once opened whatever it
// held. A refused one opens nothing, but the tap still counts: its tracking
// calls go out and the ad view is closed. A "phone" element still dials, and
// only its number's characters.
TEST_F(EndCardTest, AHostileTileAddressOpensNothing) {
  std::size_t taps = 0;
  // Each address from hostileAddresses opens nothing. Every tap still closes the host and sends
  // its one ClickTracking call, so the sent count equals the number of taps.
  for (const auto& address : testing_support::hostileAddresses()) {
    SCOPED_TRACE(testing_support::shown(address));
    auto host = std::make_shared<HostAdView>(reply(json::array({element("tile", {{"ActionUrl", address}})})));
    auto card = host->endCardView();
    card->setAlpha(1);
    auto tile = card->iconArray().at(0);
    ui::testing::tap(host, gfx::Point(tile->frame().origin.x + 100, tile->frame().origin.y + 40));
    ++taps;
    EXPECT_EQ(host->dismissals, 1);
  }
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
  EXPECT_EQ(sent("ClickTracking"), taps);

  auto host = std::make_shared<HostAdView>(
      reply(json::array({element("tile", {{"Type", "phone"}, {"ActionUrl", "javascript:alert(1)//+44\r\n20"}})})));
  auto card = host->endCardView();
  card->setAlpha(1);
  auto tile = card->iconArray().at(0);
  ui::testing::tap(host, gfx::Point(tile->frame().origin.x + 100, tile->frame().origin.y + 40));
  // Phone filtering drops the letters, colon, slashes, carriage return and newline, leaving only
  // "(1)+4420" behind tel:. It is the only address opened in the whole test.
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()), (std::vector<std::string>{"tel:(1)+4420"}));
}

TEST_F(EndCardTest, TheCloseButtonComesAtTheFirstDrawingAndClosesTheAdView) {
  auto host = std::make_shared<HostAdView>(reply(elements(2)));
  auto card = host->endCardView();
  // No close button exists until drawRect first runs.
  EXPECT_FALSE(card->closeButton());
  ui::RecordingGraphicsContext ctx;
  card->drawRect(ctx, card->bounds());
  ASSERT_TRUE(card->closeButton());
  // The close button is a 32-point square in the card's top-right corner, added as the last
  // subview. (304, 16) is its centre.
  EXPECT_EQ(card->closeButton()->frame(), gfx::Rect(320 - 32, 0, 32, 32));
  EXPECT_EQ(card->subviews().back(), card->closeButton());
  card->setAlpha(1);
  ui::testing::tap(host, gfx::Point(304, 16));
  EXPECT_EQ(host->dismissals, 1);
}

// Without a host ad view, a tile tap still opens one address and sends one ClickTracking call. The
// close tap then has nothing to dismiss and opens nothing more.
TEST_F(EndCardTest, ACardOutsideAnAdViewStillTracksAndOpens) {
  auto card = DWEndCardView::initWithAdResponse(reply(elements(1)));
  ui::RecordingGraphicsContext ctx;
  card->drawRect(ctx, card->bounds());
  auto tile = card->iconArray().at(0);
  ui::testing::tap(card, gfx::Point(tile->frame().origin.x + 100, tile->frame().origin.y + 40));
  ASSERT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), 1u);
  EXPECT_EQ(sent("ClickTracking"), 1u);
  ui::testing::tap(card, gfx::Point(304, 16));  // no ad view to close: nothing
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), 1u);
}

TEST_F(EndCardTest, NoElementsGiveACardWithoutTiles) {
  // An empty element list lays out and draws with no tiles, and the first drawing still adds the
  // close button.
  auto card = DWEndCardView::initWithAdResponse(reply(json::array()));
  EXPECT_TRUE(card->iconArray().empty());
  card->layoutSubviews();
  ui::RecordingGraphicsContext ctx;
  card->drawRect(ctx, card->bounds());
  EXPECT_TRUE(card->closeButton());
}

}  // namespace
}  // namespace adsdk_test
