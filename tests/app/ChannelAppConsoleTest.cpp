// The side menu's commands on the demo channel launched in this process, on
// the virtual clock: they go through the menu's own button and rows.
#include <gtest/gtest.h>

#include "DemoConsoleFixture.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "ui/ScrollView.h"
#include "ui/testing/Synthetic.h"

namespace {

class ChannelAppConsoleTest : public testing_support::DemoConsoleTest {
protected:
  void SetUp() override {
    DemoConsoleTest::SetUp();
    if (!HasFatalFailure()) enterAsGuest();
  }
  // The Instagram feed scrolled to its first video post, whose play button
  // is tapped: the answer to the tap.
  std::string playAnInstagramVideo() {
    run("select 1006");
    std::string shown;
    for (int i = 0; i < 6 && shown.find("[DWPlay]") == std::string::npos; ++i) shown = run("scroll");
    EXPECT_NE(shown.find("[DWPlay]"), std::string::npos) << shown;
    return run("tap DWPlay");
  }
  // What a command's answer shows, without the command's own line.
  static std::string screenOf(const std::string& answer) { return answer.substr(answer.find('\n') + 1); }
};

// The demo launches to its home page, whose bar shows the home reply's
// header text in place of a title.
TEST_F(ChannelAppConsoleTest, MenuOpensAndClosesTheSideMenuThroughItsButton) {
  EXPECT_EQ(console->prompt(), "Home> ");
  const std::string opened = run("menu");
  EXPECT_TRUE(container()->menuVisible());
  EXPECT_EQ(opened.rfind("Home> menu\n", 0), 0u) << opened;
  EXPECT_NE(opened.find("Channels\n- Coastal Journeys\n- Harbour Kitchens\n- Sea Shanty Sessions\nThe channel\n"),
            std::string::npos)
      << opened;
  EXPECT_NE(opened.find("(the side menu is open: menu closes it)\n"), std::string::npos) << opened;
  EXPECT_EQ(console->prompt(), "Home (menu)> ");

  const std::string closed = run("menu");
  EXPECT_FALSE(container()->menuVisible());
  EXPECT_EQ(closed.find("Harbour Kitchens"), std::string::npos) << closed;
  EXPECT_EQ(console->prompt(), "Home> ");
}

TEST_F(ChannelAppConsoleTest, SelectOpensTheMenuAndTapsTheEntry) {
  const std::string selected = run("select 1002");
  EXPECT_FALSE(container()->menuVisible());
  EXPECT_EQ(selected.rfind("Home> select 1002\n== Sea Shanty Sessions ==\n", 0), 0u) << selected;
  EXPECT_EQ(container()->currentViewController()->title(), "Sea Shanty Sessions");

  // From the open menu the entry is tapped at once.
  run("menu");
  run("select 1001");
  EXPECT_EQ(container()->currentViewController()->title(), "Harbour Kitchens");
  EXPECT_EQ(console->prompt(), "Harbour Kitchens> ");
}

// The menu's "Settings": the player switches, and the account rows of the
// networks the demo channel has keys for; a tap on a row flips its switch.
TEST_F(ChannelAppConsoleTest, SettingsShowsThePlayerSwitchesAndTheAccounts) {
  const std::string settings = run("select 2");
  EXPECT_EQ(settings.rfind("Home> select 2\n== Settings ==\nVideo Player\n", 0), 0u) << settings;
  EXPECT_NE(settings.find("- [AUTOPLAY] | (on)\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Accounts\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("VINE"), std::string::npos) << settings;
  const std::string flipped = run("tap AUTOPLAY");
  EXPECT_NE(flipped.find("- [AUTOPLAY] | (off)\n"), std::string::npos) << flipped;
}

// The home page reads by its header text, and so does the menu's home
// entry, which the menu's list keeps hidden: select reaches it through its
// button in the bottom bar.
TEST_F(ChannelAppConsoleTest, TheHomePageAndItsMenuEntryGoByTheHeaderText) {
  const std::string list = run("select");
  EXPECT_EQ(list.rfind("Home> select\n4\tTidewater TV\n1000\tCoastal Journeys\n", 0), 0u) << list;
  run("select 1000");
  const std::string home = run("select 4");
  EXPECT_EQ(home.rfind("Coastal Journeys> select 4\n== Tidewater TV ==\n", 0), 0u) << home;
  EXPECT_EQ(container()->currentViewController(),
            std::static_pointer_cast<ui::ViewController>(container()->homeViewController()));
  EXPECT_EQ(console->prompt(), "Home> ");
}

TEST_F(ChannelAppConsoleTest, SelectListsTheEntriesAndRefusesAnUnknownTag) {
  const std::string list = run("select");
  EXPECT_NE(list.find("1000\tCoastal Journeys\n1001\tHarbour Kitchens\n"), std::string::npos) << list;
  // A number beyond a tag's 32 bits is no tag, even one that cut to 32
  // bits would be 1000's (2^32 + 1000, 1000 - 2^32), or beyond 64 bits.
  for (const std::string tag : {"77", "first", "1000x", "4294968296", "-4294966296", "18446744073709552616"}) {
    const std::string refused = run("select " + tag);
    EXPECT_EQ(refused.rfind("Home> select " + tag + "\nerror: no menu entry is tagged \"" + tag + "\"; the entries: ", 0),
              0u)
        << refused;
    EXPECT_NE(refused.find("1000 Coastal Journeys, 1001 Harbour Kitchens, "), std::string::npos) << refused;
  }
  EXPECT_EQ(container()->currentViewController(),
            std::static_pointer_cast<ui::ViewController>(container()->homeViewController()));
}

// A menu title from the channel's groups reply once printed as it came: a
// line break in it forged a line of the menu's "<tag><TAB><title>" list
// (what --until-launched prints), and a terminal's commands in it reached the
// terminal. Now the title reads as the screen reads it, on its own line,
// with its escape sequences shown.
TEST_F(ChannelAppConsoleTest, AMenuTitleFromTheReplyNeitherForgesALineNorCommandsTheTerminal) {
  auto sections = container()->menuItems().sections();
  bool planted = false;
  for (auto& section : sections)
    for (auto& entry : section.section)
      if (entry.tag == 1000) {
        entry.title = "Coastal\x1b]0;owned\x07 Journeys\n999873\tForged entry\x1b[2J";
        planted = true;
      }
  ASSERT_TRUE(planted);
  container()->setMenuItems(sections);

  const std::string lines = menuEntryLines(*container());
  EXPECT_NE(lines.find("\n1000\tCoastal\\x1b]0;owned\\x07 Journeys 999873 Forged entry\\x1b[2J\n"), std::string::npos)
      << lines;
  EXPECT_EQ(lines.find('\x1b'), std::string::npos);
  EXPECT_EQ(lines.find("\n999873\tForged"), std::string::npos) << lines;

  const std::string listed = run("select");
  EXPECT_NE(listed.find("\n1000\tCoastal\\x1b]0;owned\\x07 Journeys 999873 Forged entry\\x1b[2J\n"), std::string::npos)
      << listed;
  const std::string menu = run("menu");
  EXPECT_NE(menu.find("\n- Coastal\\x1b]0;owned\\x07 Journeys 999873 Forged entry\\x1b[2J\n"), std::string::npos) << menu;
  for (const auto& answer : {listed, menu}) {
    EXPECT_EQ(answer.find('\x1b'), std::string::npos) << answer;
    EXPECT_EQ(answer.find('\x07'), std::string::npos) << answer;
  }
}

// A channel's video opens in the player with its information area: its
// tabs, and its channel's other videos under MORE VIDEOS; at its end the
// next video of that list plays: a YouTube video, whose stream the player
// finds on the site's pages (served by the demo backend).
TEST_F(ChannelAppConsoleTest, ThePlayerShowsItsTabsAndMoreVideosAndGoesOnToTheNextVideo) {
  run("select 1000");
  const std::string opened = run("tap \"Lighthouses of the Outer Banks\"");
  EXPECT_NE(opened.find("[DESCRIPTION (selected)]  [COMMENTS]  [MORE VIDEOS]\n"), std::string::npos) << opened;
  const std::string more = run("tap \"MORE VIDEOS\"");
  EXPECT_NE(more.find("[MORE VIDEOS (selected)]\n- Lighthouses of the Outer Banks | "), std::string::npos) << more;
  EXPECT_NE(more.find("- Sea Kayaking the Fjord Coast | "), std::string::npos) << more;
  const std::string next = run("wait 8");
  EXPECT_NE(next.find("== Sea Kayaking the Fjord Coast =="), std::string::npos) << next;
  EXPECT_NE(next.find("[DESCRIPTION (selected)]"), std::string::npos) << next;
  EXPECT_NE(next.find("player: playing 0:0"), std::string::npos) << next;
  EXPECT_EQ(demo.server().requestsForPath("/get_video_info").size(), 1u);
}

// The player's magnifier opens its search; a found video plays in its place.
TEST_F(ChannelAppConsoleTest, ThePlayersSearchFindsAVideoThatThenPlaysThere) {
  run("select 1000");
  run("tap \"Lighthouses of the Outer Banks\"");
  const std::string opened = run("tap DWSearch");
  EXPECT_NE(opened.find("[DWCancel]"), std::string::npos) << opened;
  const std::string found = run("type sea\\n");
  EXPECT_NE(found.find("- Tide Pools at Dawn | "), std::string::npos) << found;
  const std::string picked = run("tap \"Tide Pools at Dawn\"");
  EXPECT_NE(picked.find("== Tide Pools at Dawn =="), std::string::npos) << picked;
  EXPECT_EQ(picked.find("[DWCancel]"), std::string::npos) << picked;
}

// The player's share button pauses the video under the share sheet, whose
// entries a person taps (the mail composer's "Send" ends it and the video
// plays on); its like button asks a guest to log in first.
TEST_F(ChannelAppConsoleTest, ThePlayersShareSheetAndLikeButtonAreReachable) {
  run("select 1000");
  run("tap \"Lighthouses of the Outer Banks\"");
  const std::string sheet = run("tap DWShare");
  EXPECT_NE(sheet.find("player: paused"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("[Mail]\n"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("[Twitter]\n"), std::string::npos) << sheet;
  const std::string mail = run("tap Mail");
  EXPECT_NE(mail.find("[Cancel]  [Send]"), std::string::npos) << mail;
  EXPECT_NE(mail.find("/watch/5101"), std::string::npos) << mail;
  const std::string sent = run("tap Send");
  EXPECT_NE(sent.find("player: playing"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("[Mail]"), std::string::npos) << sent;
  const std::string like = run("tap DWWatchlaterthumbnail");
  EXPECT_NE(like.find("-- alert: Login Required --\n"
                      "You need to be logged in to use the Favs feature. Do you want to log in?"),
            std::string::npos)
      << like;
}

// Every page a feed pushes (the Facebook post, the Instagram post, the
// tweet, the RSS article) shows the Back button and goes back with it, and
// the back swipe from the screen's left edge goes back too, before any
// player has been opened.
TEST_F(ChannelAppConsoleTest, EveryPushedPageGoesBackByItsBackButtonAndByTheBackSwipe) {
  struct Page {
    const char* menuTag;
    std::vector<std::string> open;
    std::string feedTitle;
    std::string pageTop;
    std::string onThePage;
  };
  const std::vector<Page> pages = {
      {"1004", {"tap DWFacebookArrow"}, "== Tidewater on Facebook ==", "[< Back]  == Tidewater on Facebook ==",
       "- Viewer 1 | Comment 1"},
      {"1006", {"scroll", "tap DWInstagramMore"}, "== Tidewater on Instagram ==",
       "[< Back]  == Tidewater on Instagram ==", " likes | [DWInstagramLike] | [DWInstagramComment]\n"},
      {"1008", {"tap \"Low tide at the Anchor Inn tonight: the shanty sessions start at eight.\""},
       "== Tidewater on Twitter ==", "[< Back]  == Tweet Detail ==", "[Show replies]"},
      {"1007", {"tap \"Spring tides bring the old pier back into view\""}, "== Harbour News ==",
       "[< Back]  == Harbour News ==", "[View Source Article]"},
  };
  auto window = delegate->window();
  for (const auto& page : pages) {
    SCOPED_TRACE(page.menuTag);
    run(std::string("select ") + page.menuTag);
    for (const std::string way : {"back button", "back swipe"}) {
      SCOPED_TRACE(way);
      std::string shown;
      for (const auto& step : page.open) shown = run(step);
      EXPECT_NE(shown.find("\n" + page.pageTop + "\n"), std::string::npos) << shown;
      EXPECT_NE(shown.find(page.onThePage), std::string::npos) << shown;
      if (way == "back button") {
        // The page's content starts below the bar (its list scrolls under it).
        auto bar = container()->contentController()->navigationBar();
        const double barBottom = bar->convertRectToView(bar->bounds(), window.get()).maxY();
        std::shared_ptr<ui::ScrollView> list;
        std::vector<std::shared_ptr<ui::View>> pending{container()->contentController()->topViewController()->view()};
        while (!list && !pending.empty()) {
          auto v = pending.front();
          pending.erase(pending.begin());
          list = std::dynamic_pointer_cast<ui::ScrollView>(v);
          for (const auto& sub : v->subviews()) pending.push_back(sub);
        }
        ASSERT_TRUE(list);
        const double contentTop = list->convertRectToView(gfx::Rect(0, 0, 1, 1), window.get()).minY();
        EXPECT_GE(contentTop, barBottom) << list->className();
      }
      std::string back;
      if (way == "back button") {
        back = run("back");
      } else {
        ui::testing::pan(window, {2, 300}, {300, 300}, 8, 0.3);
        back = run("wait 1");
      }
      EXPECT_NE(back.find("\n" + page.feedTitle + "\n"), std::string::npos) << back;
      EXPECT_EQ(back.find("[< Back]"), std::string::npos) << back;
      EXPECT_EQ(back.find(page.onThePage), std::string::npos) << back;
      EXPECT_FALSE(container()->menuVisible());
    }
  }
}

// No screen lays out under the tab bar: lists end above it, the player's
// comment field is in sight, and the full-screen player covers the bar with
// its own controls in reach.
TEST_F(ChannelAppConsoleTest, TheTabBarHidesNothingAndTheFullScreenPlayerCoversIt) {
  auto bar = container()->tabBar();
  auto window = delegate->window();
  const double barTop = bar->convertRectToView(bar->bounds(), window.get()).minY();
  for (const char* tag : {"4", "1000", "1004", "1005", "1006", "1007", "1008", "1009"}) {
    SCOPED_TRACE(tag);
    run(std::string("select ") + tag);
    std::vector<std::shared_ptr<ui::View>> pending{container()->contentController()->topViewController()->view()};
    int lists = 0;
    while (!pending.empty()) {
      auto v = pending.back();
      pending.pop_back();
      if (v->isHidden() || v->alpha() <= 0) continue;
      if (auto list = std::dynamic_pointer_cast<ui::ScrollView>(v)) {
        ++lists;
        const gfx::Rect frame = list->convertRectToView(list->bounds(), window.get());
        EXPECT_LE(frame.maxY() - list->contentInset().bottom, barTop) << list->className();
        continue;
      }
      for (const auto& sub : v->subviews()) pending.push_back(sub);
    }
    EXPECT_GT(lists, 0);
  }

  run("select 1000");
  run("tap \"Sea Kayaking the Fjord Coast\"");
  const std::string comments = run("tap COMMENTS");
  EXPECT_NE(comments.find("{Write a comment...}"), std::string::npos) << comments;
  EXPECT_NE(comments.find("[Menu_button]"), std::string::npos) << comments;

  const std::string full = run("tap DWVideoEnterFullscreen");
  EXPECT_NE(full.find("[DWVideoPause]"), std::string::npos) << full;
  EXPECT_NE(full.find("[DWVideoExitFullscreen]"), std::string::npos) << full;
  EXPECT_EQ(full.find("[Menu_button]"), std::string::npos) << full;
  const std::string paused = run("tap DWVideoPause");
  EXPECT_NE(paused.find("player: paused"), std::string::npos) << paused;
  const std::string upright = run("tap DWVideoExitFullscreen");
  EXPECT_NE(upright.find("[DWVideoEnterFullscreen]"), std::string::npos) << upright;
  EXPECT_NE(upright.find("[Menu_button]"), std::string::npos) << upright;
}

// The share sheet's Twitter entry asks for the Twitter login first; giving
// the login up closes the sheet (the player's video plays on), and the next
// sheet answers every entry.
TEST_F(ChannelAppConsoleTest, AGivenUpTwitterLoginClosesTheShareSheet) {
  struct Screen {
    const char* menuTag;
    std::vector<std::string> open;
    std::string shareButton;
  };
  const std::vector<Screen> screens = {
      {"1000", {"tap \"Sea Kayaking the Fjord Coast\""}, "DWShare"},
      {"1009", {"scroll"}, "DWTumblrShare"},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.menuTag);
    run(std::string("select ") + screen.menuTag);
    for (const auto& step : screen.open) run(step);
    const std::string sheet = run("tap " + screen.shareButton);
    EXPECT_NE(sheet.find("[Twitter]\n"), std::string::npos) << sheet;
    const std::string login = run("tap Twitter");
    EXPECT_NE(login.find("== Twitter Login =="), std::string::npos) << login;
    // The login's own Cancel, in its bar.
    const std::string cancelled = run("tap Cancel 1");
    EXPECT_EQ(cancelled.find("[Twitter]"), std::string::npos) << cancelled;
    EXPECT_EQ(cancelled.find("[Copy]"), std::string::npos) << cancelled;
    EXPECT_EQ(cancelled.find("== Twitter Login =="), std::string::npos) << cancelled;
    EXPECT_FALSE(container()->presentedViewController());
    EXPECT_FALSE(container()->getAboutToShowLogin());
    if (std::string(screen.menuTag) == "1000") {
      EXPECT_NE(cancelled.find("player: playing"), std::string::npos) << cancelled;
    }
    // Another sheet: its entries answer.
    run("tap " + screen.shareButton);
    const std::string mail = run("tap Mail");
    EXPECT_NE(mail.find("[Cancel]  [Send]"), std::string::npos) << mail;
    const std::string sent = run("tap Send");
    EXPECT_EQ(sent.find("[Send]"), std::string::npos) << sent;
    EXPECT_FALSE(container()->presentedViewController());
  }
}

// An Instagram post's video plays over the whole window with a Done
// control; at its end, or on Done, the feed is back as it was and scrolls.
TEST_F(ChannelAppConsoleTest, AnInstagramVideoGivesTheFeedBackAtItsEnd) {
  const std::string playing = playAnInstagramVideo();
  EXPECT_NE(playing.find("[Done]"), std::string::npos) << playing;
  EXPECT_NE(playing.find("player: playing 0:0"), std::string::npos) << playing;
  EXPECT_EQ(playing.find("[DWPlay]"), std::string::npos) << playing;

  const std::string ended = run("wait 7");
  EXPECT_NE(ended.find("== Tidewater on Instagram =="), std::string::npos) << ended;
  EXPECT_EQ(ended.find("player:"), std::string::npos) << ended;
  EXPECT_EQ(ended.find("[Done]"), std::string::npos) << ended;
  EXPECT_NE(ended.find("[DWPlay]"), std::string::npos) << "the rows are where they were: " << ended;
  const std::string scrolled = run("scroll");
  EXPECT_EQ(scrolled.find("error:"), std::string::npos) << scrolled;
  EXPECT_NE(screenOf(scrolled), screenOf(ended)) << "the feed scrolled";
  EXPECT_EQ(console->prompt(), "Tidewater on Instagram> ");
}

TEST_F(ChannelAppConsoleTest, DoneLeavesAnInstagramVideoMidPlay) {
  playAnInstagramVideo();
  const std::string mid = run("wait 2");
  EXPECT_NE(mid.find("player: playing 0:0"), std::string::npos) << mid;
  const std::string back = run("tap Done");
  EXPECT_EQ(back.find("player:"), std::string::npos) << back;
  EXPECT_NE(back.find("[DWPlay]"), std::string::npos) << back;
  const std::string scrolled = run("scroll");
  EXPECT_EQ(scrolled.find("error:"), std::string::npos) << scrolled;
  EXPECT_NE(screenOf(scrolled), screenOf(back)) << "the feed scrolled";
  EXPECT_EQ(run("wait 6").find("player:"), std::string::npos) << "a stopped video stays away";
}

// A post's page whose comments failed holds only the post, which fits the
// screen: \`scroll\` drags it as a finger does (the list bounces back), and
// the drag to its end asks for the comments again. \`scroll\` once refused
// such a page ("nothing on the screen scrolls"), and only \`swipe up\` asked.
TEST_F(ChannelAppConsoleTest, ScrollDragsAPostPageThatFitsAndAsksForItsFailedCommentsAgain) {
  const std::string path = "/dwbbuilder/client/social/getComments";
  const auto comments = demo.server().handlerFor(path);
  ASSERT_TRUE(comments);
  demo.server().setHandler(path, [](const devserver::RecordedRequest&) { return devserver::Reply::text("down", 500); });
  run("select 1006");
  run("scroll");
  const std::string failed = run("tap DWInstagramMore");
  EXPECT_NE(failed.find("-- alert: Connection Error --"), std::string::npos) << failed;
  const std::string post = run("tap OK");
  EXPECT_NE(post.find("First light over the harbour wall."), std::string::npos) << post;
  EXPECT_EQ(post.find("(more below"), std::string::npos) << "the post fits the screen: " << post;
  EXPECT_EQ(demo.server().requestsForPath(path).size(), 1u);

  demo.server().setHandler(path, comments);
  const std::string dragged = run("scroll");
  EXPECT_EQ(dragged.find("error:"), std::string::npos) << dragged;
  EXPECT_EQ(demo.server().requestsForPath(path).size(), 2u);
  EXPECT_NE(dragged.find("(more below: scroll down)"), std::string::npos) << "the comments came: " << dragged;
  const std::string read = run("scroll");
  EXPECT_NE(read.find("Beautiful light!"), std::string::npos) << read;
}

// The Vine login's "Error" over its form takes every key: typing once
// filled the e-mail field behind it.
TEST_F(ChannelAppConsoleTest, TheVineLoginsErrorTakesTheTypingMeantForTheFormBehindIt) {
  run("select 1005");
  run("tap DWInstagramFollow");
  run("tap Log in");
  const std::string error = run("tap Login");
  ASSERT_NE(error.find("-- alert: Error --\nPlease enter your email address\n[OK]\n"), std::string::npos) << error;
  for (const std::string line : {"type x@y", "clear"})
    EXPECT_EQ(run(line), "Harbour Vines> " + line +
                             "\nerror: the alert \"Error\" is up: tap one of its buttons: [OK]\n");
  const std::string form = run("tap OK");
  EXPECT_NE(form.find("{Email|}"), std::string::npos) << form;
  EXPECT_NE(run("type x@y").find("{x@y|}"), std::string::npos);
}

// The Vine login form laid over the settings keeps the rows under it from
// touches: they read as plain text, and a tap on one says what covers it
// (it once said the row was plain text). Its Cancel gives the rows back.
TEST_F(ChannelAppConsoleTest, TheSettingsRowsUnderTheVineLoginFormSayWhatCoversThem) {
  run("select 2");
  run("tap VINE");
  const std::string form = run("tap Log in");
  EXPECT_NE(form.find("\n- TWITTER | not linked\n"), std::string::npos) << form;
  EXPECT_NE(form.find("\n[Login]  [Cancel]\n"), std::string::npos) << form;
  const std::string cover = "a view showing {Email|} {Password} [Login] [Cancel]: it takes no tap\n";
  EXPECT_EQ(run("tap TWITTER"), "Settings> tap TWITTER\nerror: \"TWITTER\" is covered by " + cover);
  // The menu's button lies under the form as well.
  EXPECT_EQ(run("menu"), "Settings> menu\nerror: the menu button is covered by " + cover);
  EXPECT_EQ(run("select 1000"), "Settings> select 1000\nerror: the menu button is covered by " + cover);
  EXPECT_EQ(run("select 4"), "Settings> select 4\nerror: the button of \"Tidewater TV\" is covered by " + cover);
  const std::string settings = run("tap Cancel");
  EXPECT_NE(settings.find("\n- [TWITTER] | not linked\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\n- [AUTOPLAY] | (on)\n"), std::string::npos) << settings;
}

// With the full-screen player's controls hidden, a tap where its exit
// control lies meets the video, which lets it pass: the answer says so (it
// once said nothing, and the video went on playing).
TEST_F(ChannelAppConsoleTest, ATapWhereTheHiddenExitControlLiesSaysItChangedNothing) {
  run("select 1000");
  run("tap \"Sea Kayaking the Fjord Coast\"");
  run("tap DWVideoEnterFullscreen");
  const std::string hidden = run("tap 180 300");
  ASSERT_EQ(hidden.find("[DWVideoExitFullscreen]"), std::string::npos) << hidden;
  const std::string passed = run("tap 357 640");
  EXPECT_EQ(passed.rfind("Sea Kayaking the Fjord Coast> tap 357 640\n(the tap at 357 640 met \"player: ", 0), 0u)
      << passed;
  EXPECT_NE(passed.find("\": nothing changed)\n== Sea Kayaking the Fjord Coast ==\n"), std::string::npos) << passed;
}

// The account screens over the launch: the login landing and what it opens.
class AccountScreensConsoleTest : public testing_support::DemoConsoleTest {};

// "Log In" and "Sign up" show a "Go Back" button of their own: back takes
// it (it once answered that there was no back button).
TEST_F(AccountScreensConsoleTest, BackTakesTheGoBackButtonOfLogInAndSignUp) {
  for (const std::string opens : {"tap Log In", "tap DWLoginRegisterButton"}) {
    SCOPED_TRACE(opens);
    const std::string shown = run(opens);
    EXPECT_NE(shown.find("[Go Back]"), std::string::npos) << shown;
    const std::string back = run("back");
    EXPECT_EQ(back.find("error:"), std::string::npos) << back;
    EXPECT_NE(back.find("[I want to try it out first]"), std::string::npos) << back;
    EXPECT_EQ(console->prompt(), "Login> ");
  }
}

}  // namespace
