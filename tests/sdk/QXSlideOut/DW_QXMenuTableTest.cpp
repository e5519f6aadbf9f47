/*
 * Exercises the slide-out menu's table: row and header heights, what each cell shows and where its
 * decorations sit, how cells, headers and the tiled background draw, class names resolved through
 * the registry, selection, the scroll switch, and when row options are read. Each test builds a
 * container from a two-group reply through the fixture's build and then looks at cells by menu
 * tag. The geometry expectations take 44-point rows in a menu 270 points wide, with group rows
 * tagged from 1000 in reply order.
 */
#include <gtest/gtest.h>

#include "SlideOutFixture.h"
#include "gfx/Image.h"
#include "sdk/QXSlideOut/DW_QXClassRegistry.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "sdk/QXSlideOut/DW_QXSlideTableCell.h"
#include "sdk/QXSlideOut/DW_QXSlideTableHeader.h"
#include "sdk/QXSlideOut/DW_QXTableView.h"
#include "sdk/QXSlideOut/testing/DW_QXSlideOutNavigationControllerTestPeer.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageView.h"
#include "ui/testing/GraphicsContextTestPeer.h"
#include "ui/testing/ViewTestPeer.h"

namespace {

using namespace slideout_test;

class DW_QXMenuTableTest : public SlideOutTest {
protected:
  // Group A holds two children and B one, so the group rows get tags 1000 and 1001 in A and 1002
  // in B. longName lets a test make the first title wrap.
  json reply(const std::string& longName = "One") const {
    return json{{"groups", json::array({group("A", json::array({child("CHANNEL", "VIDEOS", longName, 11),
                                                                 child("FEED", "FACEBOOK", "Fb", 12)})),
                                         group("B", json::array({child("CHANNEL", "VIDEOS", "Two", 13)}))})}};
  }
  // runUntilIdle lets work queued by the reload finish, so the tests see the settled table.
  void build(const json& r) {
    makeContainer();
    container->reloadMenuWithResponse(DW_QXPlanMenuBuild(r));
    runUntilIdle();
  }
  // The cell shown for the row; rows of height 0 are not shown, so theirs
  // comes from the data source.
  std::shared_ptr<DW_QXSlideTableCell> cell(std::int32_t tag) {
    // Dereferences the optional index path, so the tag must be in the menu. The menu's section and
    // row are then converted to the table's index path type.
    auto p = *container->menuItems().indexPathForTag(tag);
    const ui::IndexPath ip{static_cast<long>(p.section), static_cast<long>(p.row)};
    auto c = container->tableView()->cellForRowAtIndexPath(ip);
    // A row of height 0 has no cell on screen, so the data source is asked to make one.
    if (!c) c = container->tableViewCellForRowAtIndexPath(*container->tableView(), ip);
    return std::dynamic_pointer_cast<DW_QXSlideTableCell>(c);
  }
  // Decorations are the content view's subviews that carry the decoration tag. The separator and
  // the accessory are told apart by whether the view is an image view.
  static std::vector<std::shared_ptr<ui::View>> decorations(const std::shared_ptr<DW_QXSlideTableCell>& c) {
    std::vector<std::shared_ptr<ui::View>> out;
    for (const auto& v : c->contentView()->subviews())
      if (v->tag() == kDWMenuDecorationTag) out.push_back(v);
    return out;
  }
  static std::shared_ptr<ui::View> separatorOf(const std::shared_ptr<DW_QXSlideTableCell>& c) {
    for (const auto& v : decorations(c))
      if (!std::dynamic_pointer_cast<ui::ImageView>(v)) return v;
    return nullptr;
  }
  static std::shared_ptr<ui::ImageView> accessoryOf(const std::shared_ptr<DW_QXSlideTableCell>& c) {
    for (const auto& v : decorations(c))
      if (auto i = std::dynamic_pointer_cast<ui::ImageView>(v)) return i;
    return nullptr;
  }
};

TEST_F(DW_QXMenuTableTest, RowsHiddenRowsAndDecorations) {
  // Home and watch later are on and a user is logged in. The opening section therefore holds the
  // profile and home rows, and a watch-later section follows the groups.
  config->setAreHomeEnabled(true);
  config->setAreWatchLaterEnabled(true);
  logIn();
  build(reply());
  auto table = container->tableView();
  EXPECT_EQ(table->numberOfSections(), 5);  // opening, A, B, watch later, closing
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).size.height, 0);  // home
  EXPECT_EQ(table->rectForRowAtIndexPath({3, 0}).size.height, 0);  // favs
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).size.height, 44);

  // Hidden rows: no icon, no title, no decorations.
  for (std::int32_t tag : {kDWMenuTagHome, kDWMenuTagWatchLater}) {
    SCOPED_TRACE(tag);
    auto c = cell(tag);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->imageView()->image());
    EXPECT_EQ(c->textLabel()->text(), "");
    EXPECT_TRUE(decorations(c).empty());
  }
  // The profile row before the hidden home row keeps its separator, at
  // CH - 0.5 on a screen of scale 2; it takes the group colours.
  auto profile = cell(kDWMenuTagProfile);
  ASSERT_TRUE(separatorOf(profile));
  // 44 - 0.5 = 43.5: on scale 2 the line is half a point thick, sits on the row's bottom edge and
  // spans the content view's full width.
  EXPECT_EQ(separatorOf(profile)->frame(), gfx::Rect(0, 43.5, profile->contentView()->frame().size.width, 0.5));
  EXPECT_FALSE(accessoryOf(profile));
  EXPECT_EQ(profile->textLabel()->text(), "Ann Lee");
  EXPECT_EQ(profile->textLabel()->textColor(), config->menuColorForSpecifier("group_text"));
  EXPECT_EQ(profile->contentView()->backgroundColor(), config->menuColorForSpecifier("group_background"));
  // Group rows: the accessory icon; a separator except on the section's last row.
  auto one = cell(1000);
  ASSERT_TRUE(accessoryOf(one));
  // x = 270 - 38 = 232 and y = (44 - 40) / 2 = 2, so the 40-point icon is centred vertically in
  // the 44-point row.
  EXPECT_EQ(accessoryOf(one)->frame(), gfx::Rect(270 - 38, 2, 40, 40));
  EXPECT_TRUE(separatorOf(one));
  EXPECT_EQ(one->textLabel()->textColor(), config->menuColorForSpecifier("channel_text"));
  // 1001 is the last row of group A, so it keeps the accessory but gets no separator.
  EXPECT_TRUE(accessoryOf(cell(1001)));
  EXPECT_FALSE(separatorOf(cell(1001)));
  // "Sign Out" just above "Settings": no line; the last section has no accessory.
  EXPECT_TRUE(decorations(cell(kDWMenuTagSignOut)).empty());
  EXPECT_EQ(cell(kDWMenuTagSignOut)->textLabel()->text(), "Sign Out");
}

TEST_F(DW_QXMenuTableTest, SeparatorIsOnePointOffScaleTwoAndATwoLineTitleMovesTheDecorationsDown) {
  // Device scale 3 instead of the usual 2 makes the separator one point thick. The scale is set
  // before the build so the cells are made with it.
  auto profile = fnd::Device::current();
  profile.scale = 3;
  fnd::Device::setCurrent(profile);
  const std::string longName = "A very long channel name that wraps";
  build(reply(longName));
  DW_QXMenuEntry probe;
  probe.title = longName;
  // titleHeightForEntry measures the title alone, and every point of title height above 20 is
  // added to the row; h above 25 means the long name took two lines.
  const double h = container->titleHeightForEntry(probe);
  ASSERT_GT(h, 25);  // two lines
  auto c = cell(1000);
  ASSERT_TRUE(separatorOf(c));
  // With h = 40, for example, the separator sits at 44 - 1 + 20 = 63 and the accessory at 20 / 2 +
  // 2 = 12, and the row is 64 high. The extra title height grows the row and moves the accessory
  // down by half of it.
  EXPECT_EQ(separatorOf(c)->frame().origin.y, 44 - 1 + (h - 20));
  EXPECT_EQ(separatorOf(c)->frame().size.height, 1);
  EXPECT_EQ(accessoryOf(c)->frame().origin.y, (h - 20) * 0.5 + 2);
  EXPECT_EQ(c->frame().size.height, h - 20 + 44);
  // Zero lines lets the label wrap to as many lines as the title needs.
  EXPECT_EQ(c->textLabel()->numberOfLines(), 0u);
}

TEST_F(DW_QXMenuTableTest, CellLayoutIconsAndBadge) {
  build(reply());
  auto& o = container->options();
  // A bundle icon (needTrimm) sits in a 25-point box, a picture in a 44-point one.
  auto bundle = cell(1000);
  bundle->layoutIfNeeded();
  // (44 - 25) / 2 = 9.5 centres the 25-point box in the 44-point icon column. The title starts at
  // 50 and stops 30 points short of the 270-point edge, which leaves 190.
  EXPECT_EQ(bundle->imageView()->frame().size, gfx::Size(25, 25));
  EXPECT_EQ(bundle->imageView()->frame().origin.x, (44 - 25) * 0.5);
  EXPECT_EQ(bundle->imageView()->center().y, 22);
  EXPECT_EQ(bundle->textLabel()->frame().origin.x, 50);
  EXPECT_EQ(bundle->textLabel()->frame().size.width, 270 - 50 - 30);
  EXPECT_EQ(ui::ViewTestPeer::contentMode(*bundle->imageView()), ui::ContentMode::ScaleAspectFit);
  // Without an icon the title starts at the text padding.
  container->addSectionWithTitle("X");
  // An entry with no icon (monostate). It is added after the build, so the table has to be
  // reloaded to show it.
  container->addViewControllerToLastSection(std::make_shared<ui::ViewController>(), 77, "Plain", std::monostate{}, true);
  container->reloadTableView();
  auto plain = cell(77);
  plain->layoutIfNeeded();
  // 250 = 270 - 20, so unlike the group rows no room is held back at the right edge.
  EXPECT_EQ(plain->textLabel()->frame().origin.x, 20);
  EXPECT_EQ(plain->textLabel()->frame().size.width, 250);

  // Selecting 1001 first lets the test check that setting a badge on another row leaves that
  // selection alone.
  container->switchToControllerTagged(1001);
  container->setBadgeValue("12", 1000);
  auto badged = cell(1000);
  auto badge = badged->badge();
  EXPECT_EQ(badge->alpha(), 1);
  EXPECT_EQ(badge->text(), "12");
  const auto f = badge->frame();
  // The badge is centred 220 points across, 12 from the top and 20 high, so it ends at 32, inside
  // the 44-point row.
  EXPECT_DOUBLE_EQ(f.origin.x + f.size.width * 0.5, 220);
  EXPECT_EQ(f.origin.y, 12);
  EXPECT_EQ(f.size.height, 20);
  badged->layoutIfNeeded();
  // The corner radius is checked after a layout pass.
  EXPECT_EQ(badge->layer().cornerRadius(), 8);
  EXPECT_EQ(badge->backgroundColor(), gfx::Color::blackColor());
  // The selected row stays selected across the reload.
  EXPECT_EQ(container->tableSelectedIndexPath(), container->menuItems().indexPathForTag(1001));
  // An empty value hides the badge by setting its alpha to 0, not by removing it.
  container->setBadgeValue("", 1000);
  EXPECT_EQ(cell(1000)->badge()->alpha(), 0);
  (void)o;
}

TEST_F(DW_QXMenuTableTest, CellDrawsItsBackgroundAndEdgeLines) {
  build(reply());
  auto c = cell(1000);
  auto& o = container->options();
  // Both edge colours are set after the cell exists and still appear in the drawing, so drawRect
  // reads them from the options when it draws.
  o.set(QXOptionsCellSeparatorUpper, gfx::Color::redColor());
  o.set(QXOptionsCellSeparatorLower, gfx::Color::blueColor());
  ui::RecordingGraphicsContext ctx;
  // The recording context keeps every draw command, so the test can check their kinds, order,
  // rects and colours.
  c->drawRect(ctx, c->bounds());
  auto fills = ctx.commandsOfKind(ui::DrawCommand::Kind::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, c->bounds());
  EXPECT_EQ(fills[0].colors[0], *DW_QXSlideOutGlobals::colorOption(o, QXOptionsCellBackground));
  auto lines = ctx.commandsOfKind(ui::DrawCommand::Kind::StrokeLine);
  ASSERT_EQ(lines.size(), 2u);
  // The upper line runs along y 0 at width 2, and the lower one along the bottom edge.
  EXPECT_EQ(lines[0].from.y, 0);
  EXPECT_EQ(lines[0].colors[0], gfx::Color::redColor());
  EXPECT_EQ(lines[0].lineWidth, 2);
  EXPECT_EQ(lines[1].from.y, c->bounds().size.height);
  EXPECT_EQ(lines[1].colors[0], gfx::Color::blueColor());
}

TEST_F(DW_QXMenuTableTest, SectionHeadersTheirDrawingAndTheMenuHeader) {
  build(reply());
  auto table = container->tableView();
  // Section 0 has no header height until a menu header is loaded; group sections get 30.
  EXPECT_EQ(table->rectForHeaderInSection(0).size.height, 0);
  EXPECT_EQ(table->rectForHeaderInSection(1).size.height, 30);
  auto header = std::dynamic_pointer_cast<DW_QXSlideTableHeader>(table->headerViewForSection(1));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->titleLabel()->text(), "A");
  header->layoutIfNeeded();
  // The title is inset 10 points and fills the rest of the 270-point width: 10 + 260 = 270.
  EXPECT_EQ(header->titleLabel()->frame(), gfx::Rect(10, 0, 260, 30));
  // The options of the setup hold only during the build: the defaults again.
  EXPECT_EQ(header->titleLabel()->font(), ui::Font::fontWithName("Helvetica", 18));

  ui::RecordingGraphicsContext ctx;
  // Both gradient stops share the group background colour, so the gradient paints a flat fill from
  // top to bottom. One clip is recorded, and the second of the two lines lies along the bottom at
  // y 30.
  header->drawRect(ctx, gfx::Rect(0, 0, 320, 30));
  auto gradients = ctx.commandsOfKind(ui::DrawCommand::Kind::Gradient);
  ASSERT_EQ(gradients.size(), 1u);
  const auto groupBackground = config->menuColorForSpecifier("group_background");
  EXPECT_EQ(gradients[0].colors, (std::vector<gfx::Color>{groupBackground, groupBackground}));
  EXPECT_EQ(gradients[0].locations, (std::vector<double>{0, 1}));
  EXPECT_EQ(gradients[0].from, gfx::Point(0, 0));
  EXPECT_EQ(gradients[0].to, gfx::Point(0, 30));
  EXPECT_EQ(ctx.commandsOfKind(ui::DrawCommand::Kind::Clip).size(), 1u);
  auto lines = ctx.commandsOfKind(ui::DrawCommand::Kind::StrokeLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].from.y, 30);

  // A menu header: section 0 is 70 high and shows the button over a backing view.
  container->setImageLoader([](const std::string&, auto) {});
  container->setMenuHeaderDict(DWMenuHeaderImages(json{{"540x140", "http://img.example/abc/def.png"}}));
  container->loadMenuHeader();
  container->reloadTableView();
  EXPECT_EQ(table->rectForHeaderInSection(0).size.height, 70);
  auto first = table->headerViewForSection(0);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->subviews().size(), 3u);  // title, backing view, button
  // The backing view covers the whole 320 by 70 header, under the header button.
  EXPECT_EQ(first->subviews()[1]->frame(), gfx::Rect(0, 0, 320, 70));
  EXPECT_EQ(first->subviews()[2], container->menuHeader());
}

struct TallHeader : ui::View {};
struct PlainCell : ui::TableViewCell {
  PlainCell(ui::TableViewCellStyle style, std::string identifier) : ui::TableViewCell(style, std::move(identifier)) {}
};

TEST_F(DW_QXMenuTableTest, ClassNamesGivenAsTextsResolveThroughTheRegistry) {
  // The shared registry makes views, cells and screens from class-name texts, and an unknown name
  // yields null. Registering the two local types makes their names resolvable further down.
  auto registry = DW_QXClassRegistry::shared();
  EXPECT_TRUE(std::dynamic_pointer_cast<DW_QXSlideTableHeader>(registry->makeView("DW_QXSlideTableHeader")));
  EXPECT_TRUE(std::dynamic_pointer_cast<DW_QXSlideTableCell>(
      registry->makeCell("DW_QXSlideTableCell", ui::TableViewCellStyle::Default, "id")));
  EXPECT_TRUE(std::dynamic_pointer_cast<DWChannelViewController>(registry->makeScreen("DWChannelViewController")));
  EXPECT_FALSE(registry->makeView("NoSuchView"));
  registry->registerView<TallHeader>("TallHeader");
  registry->registerCell<PlainCell>("PlainCell");

  build(reply());
  // Own and Lost are appended after the closing section, so they are the last two sections and own
  // is the section count minus 2.
  container->addSectionWithTitleAndHeaderClassNameWithHeight("Own", "TallHeader", 40);
  container->addViewControllerToLastSection(std::make_shared<ui::ViewController>(), 50, "x", std::monostate{}, true);
  container->addSectionWithTitleAndHeaderClassNameWithHeight("Lost", "NoSuchHeader", 40);
  container->addViewControllerToLastSection(std::make_shared<ui::ViewController>(), 51, "y", std::monostate{}, true);
  // The cell class is given as text, so cells come from the registry under that name, and that
  // name is also their reuse identifier.
  container->options().set(QXOptionsTableCellClass, std::string("PlainCell"));
  container->reloadTableView();
  auto table = container->tableView();
  // Scrolling to the bottom brings the appended sections on screen, so their headers and cells
  // exist.
  table->setContentOffset(gfx::Point(0, table->contentSize().height - table->bounds().size.height));
  const long own = table->numberOfSections() - 2;
  EXPECT_TRUE(std::dynamic_pointer_cast<TallHeader>(table->headerViewForSection(own)));
  EXPECT_EQ(table->rectForHeaderInSection(own).size.height, 40);
  // An unknown name falls back to the menu's own header.
  EXPECT_TRUE(std::dynamic_pointer_cast<DW_QXSlideTableHeader>(table->headerViewForSection(own + 1)));
  auto c = table->cellForRowAtIndexPath({own, 0});
  ASSERT_TRUE(c);
  EXPECT_TRUE(std::dynamic_pointer_cast<PlainCell>(c));
  EXPECT_EQ(c->reuseIdentifier(), "PlainCell");
  EXPECT_EQ(c->textLabel()->text(), "x");
}

TEST_F(DW_QXMenuTableTest, TableTilesItsBackgroundImageAndKeepsItsOwnBackgroundClear) {
  build(reply());
  auto table = container->tableView();
  table->layoutIfNeeded();
  // The table's own background stays clear, and with no background image drawRect records nothing.
  EXPECT_EQ(table->backgroundColor(), gfx::Color::clearColor());
  ui::RecordingGraphicsContext none;
  table->drawRect(none, gfx::Rect(0, 0, 25, 15));
  EXPECT_TRUE(ui::RecordingGraphicsContextTestPeer::commands(none).empty());
  // A 10 by 10 tile over a 25 by 15 rect needs 3 columns and 2 rows, which makes 6 images. The
  // last one is at (20, 10) and overhangs the rect, and one clip is recorded.
  container->options().set(QXOptionsTableBackground, gfx::Image::make(10, 10, gfx::Color::redColor()));
  ui::RecordingGraphicsContext ctx;
  table->drawRect(ctx, gfx::Rect(0, 0, 25, 15));
  auto images = ctx.commandsOfKind(ui::DrawCommand::Kind::Image);
  ASSERT_EQ(images.size(), 6u);
  EXPECT_EQ(images[0].rect, gfx::Rect(0, 0, 10, 10));
  EXPECT_EQ(images[5].rect, gfx::Rect(20, 10, 10, 10));
  EXPECT_EQ(ctx.commandsOfKind(ui::DrawCommand::Kind::Clip).size(), 1u);
  // Channels are scaled to 0 to 255 and truncated: 0.5 gives 127, which is 7F.
  EXPECT_EQ(DW_QXSlideTableHeader::hexStringForColor(gfx::Color::rgb(1, 0.5, 0)), "FF7F00");
}

TEST_F(DW_QXMenuTableTest, TapsOnRowsSelectAndSwitchesKeepTheRowSelected) {
  build(reply());
  auto table = container->tableView();
  // A tap on the second row of group A shows entry 1001's screen and selects that row.
  table->userSelectRowAtIndexPath({1, 1});
  EXPECT_EQ(topScreen(), entry(1001).controller);
  EXPECT_EQ(container->tableSelectedIndexPath(), (DW_QXIndexPath{1, 1}));
  // A switch from code moves the selection to the switched-to row in group B.
  container->switchToControllerTagged(1002);
  EXPECT_EQ(container->tableSelectedIndexPath(), (DW_QXIndexPath{2, 0}));
  runUntilIdle();  // the refresh keeps it
  EXPECT_EQ(container->tableSelectedIndexPath(), (DW_QXIndexPath{2, 0}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({2, 0})->isSelected());
  // Bar actions leave no row selected.
  container->settingsBtnAction();
  EXPECT_FALSE(container->tableSelectedIndexPath());
}

TEST_F(DW_QXMenuTableTest, ScrollSwitchActsOnlyOnATableThatFits) {
  build(reply());
  auto table = container->tableView();
  // With three group rows the table fits, so turning scrolling off disables both scrolling and
  // vertical bounce.
  container->setMenuScrollingEnabled(false);
  EXPECT_FALSE(table->isScrollEnabled());
  EXPECT_FALSE(table->alwaysBounceVertical());
  container->setMenuScrollingEnabled(true);
  EXPECT_TRUE(table->isScrollEnabled());
  json many = json::array();
  // Twenty rows make the content taller than the table. A request to turn scrolling off is then
  // ignored, so every row stays reachable.
  for (int i = 0; i < 20; ++i) many.push_back(child("CHANNEL", "VIDEOS", "C" + std::to_string(i), i));
  container->reloadMenuWithResponse(DW_QXPlanMenuBuild(json{{"groups", json::array({group("G", many)})}}));
  runUntilIdle();
  ASSERT_GT(table->contentSize().height, table->frame().size.height);
  container->setMenuScrollingEnabled(false);
  EXPECT_TRUE(table->isScrollEnabled());
}

// The options a row's look depends on are read once per build of the table:
// a change shows from the next reload on, in heights and cells alike.
TEST_F(DW_QXMenuTableTest, RowOptionsAreResolvedOncePerBuild) {
  build(reply());
  auto table = container->tableView();
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).size.height, 44);
  // The height and the separator colour change together, to show that row heights and cells both
  // pick up the new options only on reload.
  container->options().set(QXOptionsTableCellHeight, 60.0f);
  container->options().set(QXOptionsTableSeparator, gfx::Color::redColor());
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).size.height, 44);
  container->reloadTableView();
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).size.height, 60);
  auto c = cell(1000);
  ASSERT_TRUE(separatorOf(c));
  EXPECT_EQ(separatorOf(c)->backgroundColor(), gfx::Color::redColor());
  // 60 - 0.5 = 59.5: the separator follows the new height and keeps the half-point thickness of
  // the default scale.
  EXPECT_EQ(separatorOf(c)->frame().origin.y, 60 - 0.5);
  // The style the cells get reads as the options do.
  const auto style = DW_QXMenuStyle::fromOptions(container->options());
  EXPECT_EQ(style->cellHeight, 60);
  EXPECT_EQ(style->titleHeight("One"), DW_QXSlideTableCell::titleHeight("One", container->options()));
}

}  // namespace
