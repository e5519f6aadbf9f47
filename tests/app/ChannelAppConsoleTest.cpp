// The side menu's commands on the demo channel launched in this process, on
// the virtual clock: they go through the menu's own button and rows.
#include <gtest/gtest.h>

#include "DemoConsoleFixture.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"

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
  EXPECT_NE(settings.find("AUTOPLAY | (on)\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Accounts\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("VINE"), std::string::npos) << settings;
  const std::string flipped = run("tap AUTOPLAY");
  EXPECT_NE(flipped.find("AUTOPLAY | (off)\n"), std::string::npos) << flipped;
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
  for (const std::string tag : {"77", "first", "1000x"}) {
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

// A feed's article is pushed under the menu's hidden bar, so it has no back
// button. The back swipe goes back from it once a player has let the swipe
// work under the hidden bar; before that, back says why it cannot.
TEST_F(ChannelAppConsoleTest, BackLeavesAFeedArticleByTheBackSwipeOnceAPlayerHasFreedIt) {
  const std::string article = "tap \"Spring tides bring the old pier back into view\"";
  run("select 1007");
  EXPECT_NE(run(article).find("[View Source Article]"), std::string::npos);
  EXPECT_NE(run("back").find("error: there is no back button on this screen, and the back swipe is off here"),
            std::string::npos);

  run("select 1000");
  run("tap \"Lighthouses of the Outer Banks\"");
  run("back");
  run("select 1007");
  EXPECT_NE(run(article).find("[View Source Article]"), std::string::npos);
  const std::string back = run("back");
  EXPECT_EQ(back.rfind("Harbour News> back\n== Harbour News ==\n", 0), 0u) << back;
  EXPECT_NE(back.find(" Spring tides bring the old pier back into view | Posted "), std::string::npos) << back;
  EXPECT_EQ(back.find("[View Source Article]"), std::string::npos) << back;
  EXPECT_FALSE(container()->menuVisible());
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

}  // namespace
