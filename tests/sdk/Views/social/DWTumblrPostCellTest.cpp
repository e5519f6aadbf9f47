/*
 * Checks how the Tumblr post cell splits a post into rows and sizes each row, lays out its header,
 * title, media and footer parts, and where its taps and links go. Each test turns a JSON entry
 * into a social item and builds one cell per row through the fixture's part(), which follows the
 * same steps a table would: it picks the row's part, sizes the frame, sets the delegate and
 * configures the cell. A Feed screen acts as the cell's delegate and records footer taps together
 * with the cell each button belongs to. A local stub server serves GIFs and can hold their
 * replies, so the tests can see what the cell shows while a download is still waiting.
 */
#include "sdk/Views/social/DWTumblrPostCell.h"

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Text.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/social/DWTumblrLoginViewController.h"
#include "support/GifWriter.h"
#include "support/PlatformTest.h"
#include "support/ScreenHarness.h"
#include "ui/Application.h"
#include "ui/testing/ApplicationTestPeer.h"

namespace {

using nlohmann::json;
using Cell = DWTumblrPostCell;

// The screen the parts belong to: a base screen, as the feed is.
struct Feed : DWViewController, DWTumblrPostCellDelegate {
  // Names of footer actions in the order they arrive. The test compares this list to the order in
  // which it taps the buttons.
  std::vector<std::string> taps;
  // Holds, for each recorded tap, the cell that cellOf found from the sending button. The test
  // expects every entry to be the same footer cell.
  std::vector<std::shared_ptr<DWTumblrPostCell>> cells;
  void record(const char* what, ui::Button& sender) {
    taps.emplace_back(what);
    cells.push_back(DWTumblrPostCell::cellOf(sender));
  }
  void actionShare(ui::Button& sender) override { record("share", sender); }
  // The comment button is recorded as "reblog", so the expected tap list reads share, reblog,
  // like.
  void actionComment(ui::Button& sender) override { record("reblog", sender); }
  void actionLikePost(ui::Button& sender) override { record("like", sender); }
  // Only forwards to the base screen. The tests call it to reset the flag, then read goToDetails()
  // to see whether a YouTube link set it.
  void setGoToDetails(bool g) override { DWViewController::setGoToDetails(g); }
};

// Builds one post entry with fixed id, user, notes count and liked flag. A null subtype leaves out
// "subType" entirely, so the tests can cover posts that have no kind at all.
json entry(const json& subtype, const json& media = json::array()) {
  json e = {{"id", "7001"},
            {"key", "rk"},
            {"createdAt", "2025-12-31T22:00:00"},  // two hours before the test clock
            {"user", {{"user_screen_name", "tidewater"}, {"profile_thumbnail", ""}}},
            {"stats", {{"likes", 1234}}},
            {"media", media},
            {"isLiked", true}};
  // The key is left out rather than set to null, so the item sees a missing subtype and not an
  // empty one.
  if (!subtype.is_null()) e["subType"] = subtype;
  return e;
}

// Builds a picture media entry. The "fullImageSize" key is added only when a size is given, so the
// cell has to fall back to the post's cached height or to its default shape.
json picture(const std::string& address, std::optional<json> size = std::nullopt) {
  json m = {{"mediaType", "PICTURE"}, {"fullImage", address}, {"thumb", ""}};
  if (size) m["fullImageSize"] = *size;
  return m;
}

class DWTumblrPostCellTest : public testing_support::PlatformTest {
protected:
  // Device profile and locale are set before the harness is built, so layout widths and number
  // formats are in place before any cell exists. The stub server must start before any test asks
  // it for an address.
  void SetUp() override {
    PlatformTest::SetUp();
    fnd::Device::setCurrent(fnd::DeviceProfile::phone());
    fnd::setCurrentLocaleName("en_US");
    ASSERT_TRUE(server.start());
    harness = std::make_unique<testing_support::ScreenHarness>(feed);
  }
  void TearDown() override {
    // The harness goes first, so screens are taken down while the server they might still be
    // fetching from is running.
    harness.reset();
    server.stop();
    PlatformTest::TearDown();
  }
  static double windowWidth() { return DWApplicationWindowWidth(); }
  static double screenWidth() { return fnd::Device::current().screenBounds.width; }
  // Writes a plain GIF of the given size, sets it as the reply for the path, and returns the full
  // address for use in a media entry.
  std::string serveGIF(const std::string& path, int width, int height) {
    const auto bytes = testing_support::writePlainGif(width, height, 3);
    server.setReply(path, devserver::Reply::text(std::string(bytes.begin(), bytes.end()), 200, "image/gif"));
    return server.baseURL() + path;
  }
  // Builds the cell for one row the way a table would. partForRow supplies the reuse identifier
  // and type, heightForRow sizes the frame, and configureCellAtIndexPath fills it in for section
  // 1. layoutIfNeeded then runs layout, so the frames the tests read are final.
  std::shared_ptr<Cell> part(const std::shared_ptr<DWSocialItem>& post, long row, const DWTumblrPostImage& image = {}) {
    const auto p = Cell::partForRow(*post, row);
    auto cell = Cell::initWithStyle(ui::TableViewCellStyle::Default, p.reuseIdentifier);
    cell->setFrame({0, 0, windowWidth(), Cell::heightForRow(post, row)});
    cell->setDelegate(std::static_pointer_cast<DWTumblrPostCellDelegate>(feed));
    cell->setType(p.type);
    cell->configureCellAtIndexPath({1, row}, post, p.type, image);
    cell->layoutIfNeeded();
    return cell;
  }

  devserver::StubServer server;
  std::shared_ptr<Feed> feed = ui::make<Feed>();
  std::unique_ptr<testing_support::ScreenHarness> harness;
};

TEST_F(DWTumblrPostCellTest, SectionRowsAndHeightCodes) {
  const double W = windowWidth();
  auto pictures = DWSocialItem::initWithInfoDict(entry("PICTURE", json::array({picture("a.jpg"), picture("b.jpg")})));
  pictures->setTitleWebViewHeight(40);
  pictures->setDescriptionWebViewHeight(25);
  // Header, title, two picture rows, description and footer make six rows. Each media entry adds
  // one content row.
  ASSERT_EQ(Cell::numberOfRowsForPost(*pictures), 6);
  struct Row {
    long row;
    int type, code;
    std::string identifier;
  };
  for (const Row& r : {Row{0, 0, 0, "DWTumblrPostCellHeader"}, Row{1, 1, 1, "DWTumblrPostCellTitle"},
                       Row{2, 2, 3, "DWTumblrPostCellContent"}, Row{3, 2, 3, "DWTumblrPostCellContent"},
                       Row{4, 3, 2, "DWTumblrPostCellDescription"}, Row{5, 4, 5, "DWTumblrPostCellFooter"}}) {
    SCOPED_TRACE(r.row);
    const auto p = Cell::partForRow(*pictures, r.row);
    EXPECT_EQ(p.type, r.type);
    EXPECT_EQ(p.heightCode, r.code);
    EXPECT_EQ(p.reuseIdentifier, r.identifier);
    // The media index is the row minus the two leading rows. For example, row 3 is media 1, and
    // the header row gives -2.
    EXPECT_EQ(p.mediaIndex, r.row - 2);
  }
  auto video = DWSocialItem::initWithInfoDict(entry("VIDEO", json::array({{{"mediaType", "VIDEO"}, {"thumb", "t.jpg"}}})));
  // The same content row has a different height code when the post is a video.
  EXPECT_EQ(Cell::partForRow(*video, 2).heightCode, Cell::kHeightVideo);

  auto noSubtype = DWSocialItem::initWithInfoDict(entry(nullptr, json::array({picture("a.jpg")})));
  struct Code {
    const char* name;
    std::shared_ptr<DWSocialItem> post;
    int code;
    double height;
  };
  // Each code takes its own base height plus a 10-point margin. The title is 40 + 10 and the
  // description 25 + 10. A picture with no size yet is half the inner width: for W = 320, (320 -
  // 20) / 2 + 10 = 160. A code that is unknown, or that does not match the post's kind, gives 10.
  for (const Code& c : {Code{"header", pictures, 0, 60}, Code{"title", pictures, 1, 50},
                        Code{"description", pictures, 2, 35},
                        Code{"picture before any picture", pictures, 3, (W - 20) / 2 + 10},
                        Code{"video without a still", video, 4, (W - 20) / 1.3 + 10}, Code{"footer", pictures, 5, 82},
                        Code{"code 6", pictures, 6, 10}, Code{"code -1", pictures, -1, 10},
                        Code{"picture code on a video", video, 3, 10}, Code{"video code on a picture", pictures, 4, 10},
                        Code{"picture, no subtype", noSubtype, 3, 10}, Code{"video, no subtype", noSubtype, 4, 10}}) {
    EXPECT_DOUBLE_EQ(Cell::heightForCellAtIndexPath(0, c.post, c.code), c.height) << c.name;
  }
  // The entry's own size comes first, then the post's one cached height.
  pictures->mediaInfoArray()[1].fullImageSize = gfx::Size(300, 120);
  pictures->setFullImageHeight(200);
  // Media 1 has its own size, so its row is 120 + 10 = 130. Media 0 has none and falls back to the
  // post's cached 200, giving 210.
  EXPECT_DOUBLE_EQ(Cell::heightForCellAtIndexPath(1, pictures, 3), 130);
  EXPECT_DOUBLE_EQ(Cell::heightForCellAtIndexPath(0, pictures, 3), 210);
  video->setFullImageHeight(90);
  // The cached height also sizes a video row: 90 + 10.
  EXPECT_DOUBLE_EQ(Cell::heightForCellAtIndexPath(0, video, 4), 100);

  // Rows of a post without a description, and media rows of other posts, are 0 high.
  auto text = DWSocialItem::initWithInfoDict(entry("text", json::array({picture("a.jpg")})));
  EXPECT_EQ(Cell::heightForRow(text, 2), 0);
  EXPECT_EQ(Cell::heightForRow(text, 3), 0);
  EXPECT_EQ(Cell::heightForRow(noSubtype, 2), 0);
  // On this text post, row 4 is the footer and keeps its full 82.
  EXPECT_EQ(Cell::heightForRow(text, 4), 82);
}

TEST_F(DWTumblrPostCellTest, HeaderPostedLineAndFooterNotes) {
  struct Row {
    json subtype;
    std::string createdAt;
    std::string posted;
  };
  // The posted line is "Shared a", then the post's kind, then the relative time. A date that does
  // not parse reads "just a moment ago". With no subtype the kind is empty, so two spaces remain.
  for (const Row& r : {Row{"VIDEO", "2025-12-31T22:00:00", "Shared a video 2 hours ago"},
                       Row{"text", "2025-12-31T22:00:00", "Shared a status update 2 hours ago"},
                       Row{"PICTURE", "not a date", "Shared a picture just a moment ago"},
                       Row{nullptr, "2025-12-31T22:00:00", "Shared a  2 hours ago"}}) {
    SCOPED_TRACE(r.posted);
    json e = entry(r.subtype);
    e["createdAt"] = r.createdAt;
    auto header = part(DWSocialItem::initWithInfoDict(e), 0);
    EXPECT_EQ(header->postedLabel()->text(), r.posted);
    EXPECT_EQ(header->usernameLabel()->text(), "tidewater");
    // The posted line starts after the 50-point photo and its 10-point margins, at x = 70, and
    // reaches the window's right edge.
    EXPECT_EQ(header->postedLabel()->frame(), gfx::Rect(70, 35, windowWidth() - 70, 25));
    EXPECT_EQ(header->profilePhoto()->frame(), gfx::Rect(10, 10, 50, 50));
  }
  struct Notes {
    json likes;
    std::string line;
  };
  // Notes use the locale's grouping separator. A missing likes count reads the same as zero.
  for (const Notes& n : {Notes{1234, "1,234 notes"}, Notes{1234567, "1,234,567 notes"}, Notes{0, "0 notes"},
                         Notes{nullptr, "0 notes"}}) {
    json e = entry("PICTURE");
    e["stats"]["likes"] = n.likes;
    // Row 3 is the footer, because these entries have no media rows: header, title, description,
    // footer.
    auto footer = part(DWSocialItem::initWithInfoDict(e), 3);
    EXPECT_EQ(footer->commentsLabel()->text(), n.line);
  }
  // The locale is read when the cell is configured, so switching to German changes the separator
  // to a dot.
  fnd::setCurrentLocaleName("de_DE");
  auto german = part(DWSocialItem::initWithInfoDict(entry("PICTURE")), 3);
  EXPECT_EQ(german->commentsLabel()->text(), "1.234 notes");
}

TEST_F(DWTumblrPostCellTest, FooterButtonsReachTheScreenWithTheirCell) {
  auto post = DWSocialItem::initWithInfoDict(entry("PICTURE"));
  auto footer = part(post, 3);
  // The liked flag from the entry selects the like button when the cell is configured.
  EXPECT_TRUE(footer->likeButton()->isSelected()) << "\"isLiked\" of the entry";
  EXPECT_TRUE(footer->isPostLiked());
  const auto bar = footer->actionBackgroundView()->frame();
  // The action bar starts below a 10-point gap and spans the full window width.
  EXPECT_EQ(bar, gfx::Rect(0, 10, windowWidth(), 72));
  // Buttons are laid out from the right with 10-point gaps: like, then comment, then share.
  EXPECT_NEAR(footer->likeButton()->frame().maxX(), bar.maxX() - 10, 0.001);
  EXPECT_NEAR(footer->commentButton()->frame().maxX(), footer->likeButton()->frame().minX() - 10, 0.001);
  EXPECT_NEAR(footer->shareButton()->frame().maxX(), footer->commentButton()->frame().minX() - 10, 0.001);
  for (auto button : {footer->shareButton(), footer->commentButton(), footer->likeButton()}) {
    // Each button takes its picture's size: without one it would be 0 × 0 and untappable.
    EXPECT_EQ(button->frame().size, gfx::Size(40, 40));
    EXPECT_NEAR(button->center().y, bar.midY(), 0.001);
    // Each tap reaches the delegate with the button itself, and the Feed maps that button back to
    // its cell.
    button->sendActionsForControlEvents(static_cast<unsigned>(ui::ControlEvents::TouchUpInside));
  }
  EXPECT_EQ(feed->taps, (std::vector<std::string>{"share", "reblog", "like"}));
  for (const auto& cell : feed->cells) EXPECT_EQ(cell, footer);
  footer->setPostLiked(false);
  EXPECT_FALSE(footer->isPostLiked());
}

TEST_F(DWTumblrPostCellTest, TitleRowsAndTheirLinks) {
  // Relative links are read against the Tumblr web host (a setting).
  fnd::Bundle::main()->setInfoValue("DWTumblrWebHost", "https://tumblr.example");
  json e = entry("text");
  auto untitled = DWSocialItem::initWithInfoDict(e);
  // A post with no title still gets a 10-point title row, but no web view is created for it.
  EXPECT_EQ(Cell::heightForRow(untitled, 1), 10) << "a post without a title keeps an empty title row";
  EXPECT_FALSE(part(untitled, 1)->titleView());

  e["title"] = "<p>Harbour lights <a href=\"https://www.youtube.com/watch?v=abc\">clip</a></p>";
  auto post = DWSocialItem::initWithInfoDict(e);
  // Gives any pending work a chance to finish before the titled cell is built, so the cell sees
  // the measured title height.
  ASSERT_TRUE(settle());
  auto title = part(post, 1);
  ASSERT_TRUE(title->titleView());
  // Settles again so the web view has loaded and laid out its HTML before its frame is read.
  ASSERT_TRUE(settle());
  auto view = title->titleView();
  EXPECT_EQ(view->frame().minX(), 10);
  EXPECT_EQ(view->frame().minY(), 10);
  EXPECT_EQ(view->frame().width(), windowWidth() - 20);
  EXPECT_DOUBLE_EQ(view->frame().height(), post->titleWebViewHeight()) << "the height the record measured";
  // The HTML is kept so each link can be shown to leave the view's content unchanged.
  const std::string shown = view->html();

  auto app = ui::Application::shared();
  struct Link {
    std::string href;
    bool youTube;
    std::size_t opened;
  };
  // Each link sets how many URLs the system should open. YouTube goes to the menu's player
  // instead. A javascript: link is neither opened nor sent to the menu. A relative path is opened
  // against the configured web host.
  for (const Link& l : {Link{"https://www.youtube.com/watch?v=abc", true, 0},
                        Link{"https://example.com/harbour", false, 1}, Link{"javascript:alert(1)", false, 0},
                        Link{"/tagged/harbour", false, 1}}) {
    SCOPED_TRACE(l.href);
    const auto links = harness->menu->youTubeLinks.size();
    const auto opened = ui::ApplicationTestPeer::openedURLs(*app).size();
    // Cleared before each link so that only a YouTube link can leave it set.
    feed->setGoToDetails(false);
    view->followLink(l.href);
    ASSERT_TRUE(settle());
    EXPECT_EQ(view->html(), shown) << "the web view never navigates";
    EXPECT_EQ(harness->menu->youTubeLinks.size(), links + (l.youTube ? 1 : 0));
    EXPECT_EQ(feed->goToDetails(), l.youTube);
    EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), opened + l.opened);
  }
  EXPECT_EQ(harness->menu->youTubeLinks.back().link, "https://www.youtube.com/watch?v=abc");
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).back(), "https://tumblr.example/tagged/harbour");
}

TEST_F(DWTumblrPostCellTest, PicturesFitTheWidthAndCacheTheirHeight) {
  // Pictures fit the screen width less 10-point margins, while the placeholder height uses the
  // window width.
  const double fitted = screenWidth() - 20;
  auto post = DWSocialItem::initWithInfoDict(entry("PICTURE", json::array({picture("a.jpg"), picture("b.jpg")})));
  // Before any picture: half a square, and the row shows nothing yet.
  EXPECT_DOUBLE_EQ(Cell::heightForRow(post, 2), (windowWidth() - 20) / 2 + 10);
  EXPECT_DOUBLE_EQ(Cell::heightForRow(post, 3), (windowWidth() - 20) / 2 + 10);
  auto empty = part(post, 2);
  EXPECT_FALSE(empty->pictureView()->superview());
  // Configuring without an image leaves the picture view detached and caches no height.
  EXPECT_FALSE(post->fullImageHeight());

  // A 200 × 100 image at scale 2 is drawn again at the fitted width. For a 320-point screen, that
  // gives 300 pixels across and 150 high.
  auto cell = part(post, 2, gfx::Image::make(200, 100, gfx::Color::redColor(), 2));
  auto view = cell->pictureView();
  ASSERT_TRUE(view->image());
  EXPECT_EQ(view->image()->scale(), 1) << "redrawn once, at scale 1";
  EXPECT_EQ(view->image()->pixelWidth(), static_cast<int>(fitted));
  EXPECT_NEAR(view->frame().width(), fitted, 0.5);
  EXPECT_NEAR(view->frame().height(), fitted / 2, 0.5);
  EXPECT_EQ(view->frame().minY(), 10);
  EXPECT_NEAR(view->center().x, cell->contentView()->bounds().midX(), 0.5);
  ASSERT_TRUE(post->fullImageHeight());
  EXPECT_NEAR(*post->fullImageHeight(), fitted / 2, 0.5);
  // The cached height is stored on the post rather than on the row, so the other picture row,
  // which has no image yet, takes the same height.
  EXPECT_NEAR(Cell::heightForRow(post, 3), fitted / 2 + 10, 0.5) << "one cached height for the post's rows";

  // A post of another kind, or one without a subtype, draws nothing.
  for (const json& subtype : {json("text"), json()}) {
    auto other = DWSocialItem::initWithInfoDict(entry(subtype, json::array({picture("a.jpg")})));
    auto row = part(other, 2, gfx::Image::make(200, 100, gfx::Color::redColor()));
    EXPECT_FALSE(row->pictureView()->superview());
    EXPECT_FALSE(row->videoThumbnailView());
    EXPECT_FALSE(other->fullImageHeight());
  }
  // A video's still with its play button on top; a GIF address is ignored.
  auto video = DWSocialItem::initWithInfoDict(entry("VIDEO", json::array({{{"mediaType", "VIDEO"}, {"thumb", "t.jpg"}}})));
  // A video row ignores an address passed as its image, so no still view is made.
  EXPECT_FALSE(part(video, 2, std::string("https://example.com/v.gif"))->videoThumbnailView());
  // A 130 × 100 still is scaled to the fitted width. For a 300-point fit, that gives a height of
  // 300 × 100 / 130 ≈ 230.8, which is cached on the post.
  auto still = part(video, 2, gfx::Image::make(130, 100, gfx::Color::blueColor()));
  ASSERT_TRUE(still->videoThumbnailView());
  EXPECT_NEAR(still->videoThumbnailView()->frame().width(), fitted, 0.5);
  EXPECT_EQ(still->videoPlayButton()->center(), still->videoThumbnailView()->center());
  // The play button is added last, so it draws above the still.
  EXPECT_EQ(still->contentView()->subviews().back(), still->videoPlayButton());
  EXPECT_NEAR(*video->fullImageHeight(), fitted * 100 / 130, 0.5);
}

TEST_F(DWTumblrPostCellTest, AnimatedGIFsArriveWithoutHoldingTheMainLoop) {
  const std::string address = serveGIF("/lights.gif", 100, 50);
  // Holds the GIF reply at the server, so the test can check the cell while the download is still
  // waiting.
  auto held = server.holdReplies("/lights.gif");
  auto post = DWSocialItem::initWithInfoDict(entry("PICTURE", json::array({picture(address)})));
  auto cell = part(post, 2, address);
  // The download waits at the server: the cell is configured and the loop runs.
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  runUntilIdle();
  EXPECT_FALSE(cell->pictureView()->animatedImage());
  ASSERT_TRUE(post->fullImageHeight());
  // The height is cached from the picture view at the moment the download starts, before it has a
  // frame. The row therefore measures 0 + 10.
  EXPECT_EQ(*post->fullImageHeight(), 0) << "the fresh picture view's height when the download starts";
  EXPECT_DOUBLE_EQ(Cell::heightForRow(post, 2), 10);

  held->open();
  ASSERT_TRUE(runUntil([&] { return cell->pictureView()->animatedImage() != nullptr; }));
  const double width = screenWidth() - 20;
  // Once the GIF arrives, the view is fitted to the screen width at the GIF's aspect. For a width
  // of 300, a 100 × 50 GIF becomes 300 × 150 at x = 10.
  EXPECT_EQ(cell->pictureView()->frame(), gfx::Rect(10, 0, width, 50 * width / 100));
  EXPECT_TRUE(cell->pictureView()->animatedImage()->isAnimated());
  // The entry learns the GIF's size, so the row is measured to fit it.
  EXPECT_DOUBLE_EQ(Cell::heightForRow(post, 2), 50 * width / 100 + 10);

  // A cell reused for another post before its GIF arrives keeps what it shows now.
  const std::string late = serveGIF("/late.gif", 40, 40);
  auto hold = server.holdReplies("/late.gif");
  auto first = DWSocialItem::initWithInfoDict(entry("PICTURE", json::array({picture(late)})));
  auto reused = part(first, 2, late);
  ASSERT_TRUE(runUntil([&] { return hold->heldCount() == 1; }));
  // The cell is reset and shows a different post while the first GIF is still held.
  reused->prepareForReuse();
  reused->configureCellAtIndexPath({2, 2}, DWSocialItem::initWithInfoDict(entry("PICTURE", json::array({picture("x.jpg")}))), 2);
  // Releasing the late reply must not put the old GIF onto the reused cell.
  hold->open();
  ASSERT_TRUE(settle());
  runUntilIdle();
  EXPECT_FALSE(reused->pictureView()->animatedImage());
  // A GIF that does not decode leaves the view empty.
  server.setReply("/broken.gif", devserver::Reply::text("not a picture", 200, "image/gif"));
  auto broken = part(DWSocialItem::initWithInfoDict(entry("PICTURE")), 2, server.baseURL() + "/broken.gif");
  ASSERT_TRUE(settle());
  runUntilIdle();
  EXPECT_FALSE(broken->pictureView()->animatedImage());
  EXPECT_FALSE(broken->pictureView()->image());
}

TEST_F(DWTumblrPostCellTest, OnlyALowerCaseGifExtensionIsAnimated) {
  struct Row {
    const char* address;
    bool gif;
  };
  // Only an address that ends exactly in lower-case ".gif" counts. Upper case, a query string,
  // ".gifv", another extension, or the bare word all fail.
  for (const Row& r : {Row{"https://64.media.tumblr.com/a/b.gif", true}, Row{"https://64.media.tumblr.com/a/b.GIF", false},
                       Row{"https://x.example/b.gif?w=1", false}, Row{"https://x.example/b.gifv", false},
                       Row{"https://x.example/b.jpg", false}, Row{"gif", false}}) {
    EXPECT_EQ(Cell::isAnimatedGIFAddress(r.address), r.gif) << r.address;
  }
  // Through the rows a screen fills: ".gif" animates, ".GIF" is a still from the image cache.
  auto table = ui::make<ui::TableView>(gfx::Rect(0, 0, 320, 480));
  for (const Row& r : {Row{"/loop.gif", true}, Row{"/loop.GIF", false}}) {
    SCOPED_TRACE(r.address);
    const std::string address = serveGIF(r.address, 60, 30);
    auto post = DWSocialItem::initWithInfoDict(entry("PICTURE", json::array({picture(address)})));
    // cellForPostRow dequeues and configures the cell from a real table. Row 2 of section 1 is
    // this post's only picture row.
    auto cell = Cell::cellForPostRow(*table, {1, 2}, post, std::static_pointer_cast<DWTumblrPostCellDelegate>(feed));
    // Waits until something is shown, whether an animated GIF or a still, before checking which
    // path was taken.
    ASSERT_TRUE(runUntil([&] { return cell->pictureView()->displayedImage() != nullptr; }));
    EXPECT_EQ(cell->pictureView()->animatedImage() != nullptr, r.gif);
    EXPECT_EQ(cell->mySocialItem(), post);
    EXPECT_EQ(cell->type(), Cell::kTypeContent);
  }
}

TEST_F(DWTumblrPostCellTest, PlayGoesToTheMenuForYouTubeElseToTheScreen) {
  struct Row {
    const char* url;
    const char* source;
    const char* played;  // by the menu; none: the notification
  };
  // A YouTube URL goes to the menu, using sourceURL instead when one is given. The Tumblr video
  // and the address with "youtube.com" only in its path go to the notification instead.
  for (const Row& r : {Row{"https://v.tumblr.com/v.mp4", "https://harbour.tumblr.com/post/1", nullptr},
                       Row{"https://www.youtube.com/watch?v=u", "", "https://www.youtube.com/watch?v=u"},
                       Row{"https://www.youtube.com/watch?v=u", "https://youtube.com/watch?v=s", "https://youtube.com/watch?v=s"},
                       Row{"https://cdn.example/youtube.com", "", nullptr}}) {
    SCOPED_TRACE(r.url);
    json media = {{"mediaType", "VIDEO"}, {"url", r.url}, {"title", "T"}, {"description", "D"}, {"thumb", "t.jpg"}};
    // An empty source in the table means the entry has no "sourceURL" key at all.
    if (*r.source) media["sourceURL"] = r.source;
    auto cell = part(DWSocialItem::initWithInfoDict(entry("VIDEO", json::array({media}))), 2, gfx::Image::make(10, 10));
    std::vector<fnd::Notification> heard;
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Both play notifications are observed, so the test can show that only one of them is posted.
    for (const char* name : {kDWTumblrPlayVideo, kDWTumblrPlayVideoDetail})
      center.addObserver(this, name, [&](const fnd::Notification& n) { heard.push_back(n); });
    const auto links = harness->menu->youTubeLinks.size();
    feed->setGoToDetails(false);
    cell->videoPlayButton()->sendActionsForControlEvents(static_cast<unsigned>(ui::ControlEvents::TouchUpInside));
    // Observers are removed right after the tap, so the lambda's reference to heard cannot outlive
    // this loop step.
    center.removeObserver(this);
    if (r.played) {
      ASSERT_EQ(harness->menu->youTubeLinks.size(), links + 1);
      EXPECT_EQ(harness->menu->youTubeLinks.back().link, r.played);
      EXPECT_EQ(harness->menu->youTubeLinks.back().title, "T");
      // Playing in the menu's player also sets the screen's flag to go to details.
      EXPECT_TRUE(feed->goToDetails());
      EXPECT_TRUE(heard.empty());
    } else {
      ASSERT_EQ(heard.size(), 1u);
      EXPECT_EQ(heard[0].name, kDWTumblrPlayVideoDetail) << "the cell has no detail arrow";
      EXPECT_EQ(heard[0].userInfo.value<std::string>("url"), r.url);
      // The notification carries sourceURL only when the entry had one.
      EXPECT_EQ(heard[0].userInfo.has("sourceURL"), *r.source != 0);
    }
  }
}

TEST_F(DWTumblrPostCellTest, ShowDetailAndKindsBeyondTheFooter) {
  auto post = DWSocialItem::initWithInfoDict(entry("PICTURE"));
  auto cell = part(post, 0);
  std::optional<std::string> id;
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, kDWTumblrShowDetail, [&](const fnd::Notification& n) { id = n.userInfo.value<std::string>("id"); });
  cell->showDetail();
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(id, "7001");
  // A kind above 4 keeps only the views every kind has.
  cell->setType(7);
  cell->configureCellAtIndexPath({1, 0}, post, 7);
  cell->layoutIfNeeded();
  // Eight subviews remain, which are the ones every kind keeps.
  EXPECT_EQ(cell->contentView()->subviews().size(), 8u);
  cell->setDetailButtonEnabled(true);
  // Enabling the detail button does not add an arrow to this cell.
  EXPECT_FALSE(cell->arrowButton());
}

}  // namespace
