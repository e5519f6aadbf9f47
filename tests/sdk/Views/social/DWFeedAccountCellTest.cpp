/*
 * Tests the account rows of the three networks through their shared DWFeedAccountCell interface.
 * SetUp starts a StubServer that serves two tiny PNG avatars, red at /big.png and blue at
 * /small.png, so the avatar tests can tell which address a cell requested. The shown helper builds
 * a cell with make, gives it a 320-wide frame at heightForCellWithData, configures it and then
 * lays it out, so frame checks see the finished layout. Tests loop over Network values and add
 * name() to failure messages so a failing case names its network.
 */
#include "sdk/Views/social/DWFeedAccountCell.h"

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "fnd/Text.h"
#include "fnd/UserDefaults.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Views/social/DWInstagramAccountCell.h"
#include "sdk/Views/social/DWTumblrAccountCell.h"
#include "sdk/Views/social/DWVineAccountCell.h"
#include "support/PlatformTest.h"

namespace {

using devserver::Reply;
using nlohmann::json;

enum class Network { Instagram, Tumblr, Vine };
// Any value other than Instagram or Tumblr is labelled Vine.
const char* name(Network n) { return n == Network::Instagram ? "Instagram" : n == Network::Tumblr ? "Tumblr" : "Vine"; }

// Each concrete cell uses its class name as the reuse identifier; the nullptr after the switch is
// reached only by a value outside the enum.
std::shared_ptr<DWFeedAccountCell> make(Network n) {
  switch (n) {
    case Network::Instagram: return DWInstagramAccountCell::initWithStyle(ui::TableViewCellStyle::Default, "DWInstagramAccountCell");
    case Network::Tumblr: return DWTumblrAccountCell::initWithStyle(ui::TableViewCellStyle::Default, "DWTumblrAccountCell");
    case Network::Vine: return DWVineAccountCell::initWithStyle(ui::TableViewCellStyle::Default, "DWVineAccountCell");
  }
  return nullptr;
}

// Encodes a 4x4 single-colour image as PNG bytes for the stub server; if encoding yields no data
// the reply body is an empty string.
std::string avatarPicture(const gfx::Color& colour) {
  auto data = gfx::Image::make(4, 4, colour)->pngData();
  return data ? std::string(data->begin(), data->end()) : std::string();
}

// Records every follow-button sender, so a test can check both how many touches reached the
// delegate and which button sent them.
struct AccountScreen : DWInstagramAccountCellDelegate {
  std::vector<ui::Button*> follows;
  void actionFollow(ui::Button& sender) override { follows.push_back(&sender); }
};

class DWFeedAccountCellTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // An ASSERT in SetUp ends the test at once, so no case runs against a server that failed to
    // start.
    ASSERT_TRUE(server.start());
    server.setReply("/big.png", Reply::text(avatarPicture(gfx::Color::redColor()), 200, "image/png"));
    server.setReply("/small.png", Reply::text(avatarPicture(gfx::Color::blueColor()), 200, "image/png"));
  }
  // The height is computed from the same account before setFrame, and configuring comes before
  // layoutSubviews, so layout works on the data and the final row size.
  std::shared_ptr<DWFeedAccountCell> shown(Network n, const json& data) {
    auto cell = make(n);
    const DWFeedAccount account(data);
    cell->setFrame({0, 0, 320, DWFeedAccountCell::heightForCellWithData(account)});
    cell->configureCellWithData(account);
    cell->layoutSubviews();
    return cell;
  }
  // Prefixing the stub's base address makes every avatar in the test data resolve to the local
  // server.
  std::string url(const std::string& path) const { return server.baseURL() + path; }
  devserver::StubServer server;
};

TEST_F(DWFeedAccountCellTest, EveryRowIs150HighWhateverItsData) {
  // The three inputs are null JSON, an empty object and a 500-character name; the height stays 150
  // for each, on the base class and on the Instagram subclass alike.
  for (const json& data : {json(), json::object(), json{{"name", std::string(500, 'x')}, {"followers", 1}}}) {
    EXPECT_EQ(DWFeedAccountCell::heightForCellWithData(DWFeedAccount(data)), 150);
    EXPECT_EQ(DWInstagramAccountCell::heightForCellWithData(DWFeedAccount(data)), 150);
  }
}

TEST_F(DWFeedAccountCellTest, TheCountOfEachNetworkWithTheLocalesGrouping) {
  fnd::setCurrentLocaleName("en_US");
  struct Case {
    Network network;
    json data;
    std::string text;
  };
  // The count is read from a per-network key (followers, posts or loopCount) as an integer, a
  // numeric string or a double. A missing key shows 0, as the Instagram case holding only posts
  // shows.
  for (const Case& c : {Case{Network::Instagram, {{"followers", 1234567}}, "1,234,567 followers"},
                        Case{Network::Instagram, {{"followers", "1234567"}}, "1,234,567 followers"},
                        Case{Network::Instagram, {{"posts", 12}}, "0 followers"},
                        Case{Network::Tumblr, {{"posts", 1234}}, "1,234 posts"},
                        Case{Network::Vine, {{"loopCount", 1234567.0}}, "1,234,567 loops"},
                        Case{Network::Vine, json(), "0 loops"}}) {
    auto cell = shown(c.network, c.data);
    EXPECT_EQ(std::string(cell->likesLabel()->text()), c.text) << name(c.network) << " " << c.data.dump();
    // The count stays centred on the band whatever its length.
    EXPECT_DOUBLE_EQ(cell->likesLabel()->center().x, 160) << c.text;
    // The band starts at 112.5 and is 37.5 high, so its centre is 112.5 + 18.75 = 131.25; x is
    // half of the 320 width.
    EXPECT_DOUBLE_EQ(cell->likesLabel()->center().y, 112.5 + 37.5 / 2) << c.text;
  }
  // A cell built after the switch to de_DE groups the digits with dots instead of commas.
  fnd::setCurrentLocaleName("de_DE");
  EXPECT_EQ(std::string(shown(Network::Instagram, {{"followers", 1234567}})->likesLabel()->text()), "1.234.567 followers");
}

TEST_F(DWFeedAccountCellTest, LayoutAtTheRowHeight) {
  auto cell = shown(Network::Instagram, {{"name", "Tidewater"}, {"followers", 3}});
  // With a 150-high row the band takes the last 37.5, leaving 112.5 above it; less 10 on each
  // side, the photo is a 92.5 square.
  EXPECT_EQ(cell->profilePhoto()->frame(), gfx::Rect(10, 10, 92.5, 92.5));
  // The name starts at 10 + 92.5 + 10 = 112.5, is 320 - 112.5 - 10 = 197.5 wide and takes half the
  // photo's height, 46.25.
  EXPECT_EQ(cell->usernameLabel()->frame(), gfx::Rect(112.5, 10, 197.5, 46.25));
  EXPECT_EQ(cell->usernameLabel()->text(), "Tidewater");
  const auto image = cell->followButton()->currentImage();
  ASSERT_TRUE(image);
  EXPECT_GT(image->size().width, 0);
  // The button sits right under the name, at y 10 + 46.25 = 56.25, sized exactly to its image.
  EXPECT_EQ(cell->followButton()->frame(), gfx::Rect(112.5, 56.25, image->size().width, image->size().height));
  EXPECT_EQ(cell->likesBackgroundView()->frame(), gfx::Rect(0, 112.5, 320, 37.5));
  // The views sit in the row itself, above its content view.
  for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{
           cell->likesBackgroundView(), cell->profilePhoto(), cell->likesLabel(), cell->usernameLabel(), cell->followButton()})
    EXPECT_EQ(v->superview(), cell);
}

TEST_F(DWFeedAccountCellTest, AvatarAddressesByNetwork) {
  auto both = json{{"thumbnailBig", url("/big.png")}, {"thumbnailSmall", url("/small.png")}};
  auto smallOnly = json{{"thumbnailSmall", url("/small.png")}};
  // Instagram and Tumblr prefer thumbnailBig. With both addresses present, no request reaches
  // /small.png; with only the small one, the cell falls back to it.
  for (Network n : {Network::Instagram, Network::Tumblr}) {
    auto cell = shown(n, both);
    // Avatars load asynchronously, so the test runs the loop until an image appears.
    ASSERT_TRUE(runUntil([&] { return cell->profilePhoto()->image() != nullptr; })) << name(n);
    EXPECT_EQ(server.requestsForPath("/small.png").size(), 0u) << name(n);
    auto fromSmall = shown(n, smallOnly);
    ASSERT_TRUE(runUntil([&] { return fromSmall->profilePhoto()->image() != nullptr; })) << name(n);
    // A reused row of an account without any avatar shows none.
    fromSmall->configureCellWithData(DWFeedAccount(json{{"name", "no picture"}}));
    EXPECT_EQ(fromSmall->profilePhoto()->image(), nullptr) << name(n);
    // Clearing the log keeps each network's request counts separate.
    server.clearRequests();
  }
  // A Vine account without "thumbnailBig" loads nothing and keeps the avatar shown.
  auto vine = shown(Network::Vine, both);
  ASSERT_TRUE(runUntil([&] { return vine->profilePhoto()->image() != nullptr; }));
  const auto before = vine->profilePhoto()->image();
  server.clearRequests();
  vine->configureCellWithData(DWFeedAccount(smallOnly));
  // Letting pending work run first means a late request would still be counted before the checks
  // below.
  settle();
  EXPECT_EQ(vine->profilePhoto()->image(), before);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(DWFeedAccountCellTest, FollowButtonsByNetwork) {
  // One delegate serves every case, so its log is cleared at the start of each loop.
  auto screen = std::make_shared<AccountScreen>();
  const json following = {{"following", true}};
  struct Case {
    Network network;
    bool shown;
    bool selectedFromData;
  };
  // Instagram shows the button but does not select it from "following"; Tumblr selects it but
  // keeps it out of the view tree and sends no touch on; Vine does both.
  for (const Case& c : {Case{Network::Instagram, true, false}, Case{Network::Tumblr, false, true},
                        Case{Network::Vine, true, true}}) {
    screen->follows.clear();
    auto cell = shown(c.network, following);
    cell->setDelegate(screen);
    auto button = cell->followButton();
    EXPECT_EQ(button->superview() != nullptr, c.shown) << name(c.network);
    EXPECT_EQ(button->isSelected(), c.selectedFromData) << name(c.network);
    button->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(screen->follows.size(), c.shown ? 1u : 0u) << name(c.network);
    if (c.shown) {
      EXPECT_EQ(screen->follows[0], button.get());
      // cellOf maps a button back to its row; for the likes label it gives nullptr.
      EXPECT_EQ(DWFeedAccountCell::cellOf(*button), cell);
    }
    EXPECT_EQ(DWFeedAccountCell::cellOf(*cell->likesLabel()), nullptr);
  }
  // The Tumblr row: avatar, name and posts, nothing that takes a touch.
  auto tumblr = shown(Network::Tumblr, {{"name", "blog"}, {"posts", 5}});
  for (const auto& view : tumblr->subviews()) EXPECT_EQ(std::dynamic_pointer_cast<ui::Control>(view), nullptr);
}

// The label colour is chosen from the hex background stored under kDWBackgroundColorKey when the
// cell is made, without any configuring: a white background gives black text, a dark one white
// text.
TEST_F(DWFeedAccountCellTest, TheCountsColourContrastsWithTheBackground) {
  fnd::UserDefaults::standard()->setObject(kDWBackgroundColorKey, std::string("FFFFFF"));
  EXPECT_EQ(make(Network::Vine)->likesLabel()->textColor(), gfx::Color::blackColor());
  fnd::UserDefaults::standard()->setObject(kDWBackgroundColorKey, std::string("101010"));
  EXPECT_EQ(make(Network::Vine)->likesLabel()->textColor(), gfx::Color::whiteColor());
}

}  // namespace
