// The readable screen: what a person sees, in reading order, and only that.
#include <gtest/gtest.h>

#include <algorithm>

#include "KitViews.h"
#include "fnd/Text.h"
#include "support/PlatformTest.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/AttributedLabel.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/DatePicker.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/ReadableScreen.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/NavigationItem.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "ui/testing/Dialogs.h"

namespace {

using gfx::Rect;
using kit_views::button;
using kit_views::label;
using kit_views::screen;

class ReadableScreenTest : public testing_support::PlatformTest {
protected:
  // A window showing `screen` under a navigation bar, after `below` (when
  // given): the bar then has a back button.
  void show(const std::shared_ptr<ui::ViewController>& screen, const std::shared_ptr<ui::ViewController>& below = {}) {
    nav = ui::NavigationController::withRoot(below ? below : screen);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    if (below) nav->pushViewController(screen, false);
    runUntilIdle();
  }
  std::shared_ptr<ui::Window> window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<ui::NavigationController> nav;
};

struct Status : ui::View {
  using View::View;
  std::string readableState() const override { return "player: playing 0:03 / 0:06"; }
};

TEST_F(ReadableScreenTest, TitleBarTextsButtonsFieldsAndSwitchesInReadingOrder) {
  auto vc = screen("Message");
  auto v = vc->view();
  v->addSubview(label("Second line", Rect(10, 120, 200, 20)));
  v->addSubview(label("First   line", Rect(10, 80, 200, 20)));
  v->addSubview(button("Reply", Rect(10, 160, 80, 30)));
  auto forward = button("Forward", Rect(100, 165, 80, 30));
  forward->setEnabled(false);
  v->addSubview(forward);
  auto field = ui::make<ui::TextField>(Rect(10, 210, 200, 30));
  field->setPlaceholder("Your answer");
  v->addSubview(field);
  auto toggle = ui::make<ui::Switch>(Rect(220, 210, 51, 31));
  toggle->setOn(true);
  v->addSubview(toggle);
  auto icon = ui::make<ui::Button>(Rect(10, 260, 40, 40));
  auto image = gfx::Image::make(8, 8);
  image->setName("menu_home");
  icon->setImage(image);
  v->addSubview(icon);
  v->addSubview(ui::make<Status>(Rect(0, 320, 320, 100)));
  vc->navigationItem()->setRightBarButtonItem(
      std::make_shared<ui::BarButtonItem>("Edit", ui::BarButtonItemStyle::Plain));
  show(vc, screen("Inbox"));

  EXPECT_EQ(ui::readableScreen(window),
            "[< Inbox]  == Message ==  [Edit]\n"
            "First line\n"
            "Second line\n"
            "[Reply]  [Forward (disabled)]\n"
            "{Your answer}  (on)\n"
            "[menu_home]\n"
            "player: playing 0:03 / 0:06\n");

  field->becomeFirstResponder();
  field->insertText("Fine");
  EXPECT_NE(ui::readableScreen(window).find("{Fine|}  (on)\n"), std::string::npos) << ui::readableScreen(window);
  EXPECT_NE(ui::readableScreen(window).find("(keyboard up: type TEXT)"), std::string::npos);
}

TEST_F(ReadableScreenTest, WhatCannotBeSeenIsLeftOut) {
  auto vc = screen("Seen");
  auto v = vc->view();
  auto hidden = label("hidden", Rect(10, 80, 100, 20));
  hidden->setHidden(true);
  v->addSubview(hidden);
  auto faded = label("faded", Rect(10, 100, 100, 20));
  faded->setAlpha(0);
  v->addSubview(faded);
  auto box = ui::make<ui::View>(Rect(0, 130, 100, 30));
  box->setClipsToBounds(true);
  box->addSubview(label("clipped", Rect(150, 0, 100, 20)));
  box->addSubview(label("inside", Rect(0, 0, 100, 20)));
  v->addSubview(box);
  v->addSubview(label("off the window", Rect(10, 600, 100, 20)));
  v->addSubview(label("under a card", Rect(10, 200, 100, 20)));
  auto card = ui::make<ui::View>(Rect(0, 190, 320, 50));
  card->setBackgroundColor(gfx::Color::blackColor());
  v->addSubview(card);
  v->addSubview(label("under a veil", Rect(10, 260, 100, 20)));
  auto veil = ui::make<ui::View>(Rect(0, 250, 320, 50));
  veil->setBackgroundColor(gfx::Color::blackColor());
  veil->setAlpha(0.5);
  v->addSubview(veil);
  v->addSubview(label("under glass", Rect(10, 320, 100, 20)));
  auto glass = ui::make<ui::View>(Rect(0, 310, 320, 50));
  glass->setBackgroundColor(gfx::Color::clearColor());
  v->addSubview(glass);
  show(vc);
  // The bar is hidden: the screen's title stands in for it.
  nav->setNavigationBarHidden(true);

  EXPECT_EQ(ui::readableScreen(window),
            "== Seen ==\n"
            "inside\n"
            "under a veil\n"
            "under glass\n");
}

// Two sections (the second with a titled header) of rows, one selected.
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
  long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(ui::TableView&, long s) override { return s == 0 ? 2 : 20; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tv, ui::IndexPath ip) override {
    auto cell = tv.dequeueReusableCellWithIdentifierForIndexPath("Cell", ip);
    cell->textLabel()->setText("Row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
    return cell;
  }
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, long s) override {
    return s == 1 ? std::optional<std::string>("Later") : std::nullopt;
  }
};

TEST_F(ReadableScreenTest, ListRowsWithTheSelectedOneAndWhatLiesBelow) {
  auto vc = screen("List");
  auto rows = std::make_shared<Rows>();
  auto table = ui::make<ui::TableView>(Rect(0, 64, 320, 200));
  table->setDataSource(rows);
  table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(rows));
  vc->view()->addSubview(table);
  show(vc);
  table->reloadData();
  table->selectRowAtIndexPath(ui::IndexPath{0, 1}, false, ui::TableViewScrollPosition::None);

  // 44-point rows: 0.0, 0.1, the header, then as many of section 1 as fit in
  // 200 points; the last one partly.
  EXPECT_EQ(ui::readableScreen(window),
            "== List ==\n"
            "- Row 0.0\n"
            "* Row 0.1\n"
            "Later\n"
            "- Row 1.0\n"
            "- Row 1.1\n"
            "(more below: scroll down)\n");
  auto reading = ui::readScreen(window);
  ASSERT_EQ(reading.scrollViews.size(), 1u);
  EXPECT_TRUE(reading.scrollViews[0].down);
  EXPECT_FALSE(reading.scrollViews[0].across);

  table->setContentOffset({0, table->maximumContentOffset().y});
  const std::string end = ui::readableScreen(window);
  EXPECT_EQ(end.find("Row 0.0"), std::string::npos) << end;
  EXPECT_NE(end.find("- Row 1.19\n(more above: scroll up)\n"), std::string::npos) << end;
}

// Two lists side by side (a side menu and the page beside it) each read as
// one piece, from its first line down, though their rows share heights.
TEST_F(ReadableScreenTest, ListsSideBySideAreNotInterleaved) {
  auto vc = screen("Side by side");
  auto rows = std::make_shared<Rows>();
  auto menu = ui::make<ui::TableView>(Rect(0, 64, 150, 100));
  auto page = ui::make<ui::TableView>(Rect(160, 74, 160, 100));
  for (const auto& table : {menu, page}) {
    table->setDataSource(rows);
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(rows));
    vc->view()->addSubview(table);
  }
  vc->view()->addSubview(label("Below both", Rect(0, 300, 320, 20)));
  show(vc);
  menu->reloadData();
  page->reloadData();
  EXPECT_EQ(ui::readableScreen(window),
            "== Side by side ==\n"
            "- Row 0.0\n"
            "- Row 0.1\n"
            "Later\n"
            "- Row 0.0\n"
            "- Row 0.1\n"
            "Later\n"
            "Below both\n"
            "(more below: scroll down)\n");
}

struct ReadableYears : ui::PickerViewDataSource, ui::PickerViewDelegate {
  long numberOfComponentsInPickerView(const ui::PickerView&) override { return 2; }
  long numberOfRowsInComponent(const ui::PickerView&, long component) override { return component == 0 ? 30 : 2; }
  std::optional<std::string> titleForRow(const ui::PickerView&, long row, long component) override {
    if (component == 1) return row == 0 ? "AM" : "PM";
    return std::to_string(1990 + row);
  }
};

// A wheel reads as its values: a date wheel its date, a value wheel its
// rows column by column with the chosen one marked (a long column the rows
// around its choice); and a hint tells how to turn it.
TEST_F(ReadableScreenTest, WheelsShowTheirValues) {
  auto vc = screen("Sign up");
  auto dates = ui::make<ui::DatePicker>(Rect(0, 100, 320, 100));
  dates->setDatePickerMode(ui::DatePickerMode::Date);
  dates->setDate(*fnd::DateFormatter("yyyy-MM-dd", fnd::currentTimeZoneName()).parse("1990-05-17"));
  vc->view()->addSubview(dates);
  auto years = std::make_shared<ReadableYears>();
  auto wheel = ui::make<ui::PickerView>(Rect(0, 250, 320, 216));
  wheel->setDataSource(years);
  wheel->setDelegate(years);
  wheel->selectRow(20, 0);
  vc->view()->addSubview(wheel);
  show(vc);
  EXPECT_EQ(ui::readableScreen(window),
            "== Sign up ==\n"
            "<date wheel: 1990-05-17>\n"
            "<wheel: ... | 2006 | 2007 | 2008 | 2009 | 2010 (selected) | 2011 | 2012 | 2013 | 2014 | ... (30 rows) /"
            " AM (selected) | PM>\n"
            "(a wheel is up: pick VALUE; tap 160 60, above it, closes it)\n");
}

TEST_F(ReadableScreenTest, DialogsAndBusyIndicators) {
  auto vc = screen("Busy");
  auto spinner = ui::make<ui::ActivityIndicatorView>();
  spinner->setFrame(Rect(140, 200, 20, 20));
  spinner->startAnimating();
  vc->view()->addSubview(spinner);
  show(vc);
  auto alert = ui::AlertView::make("Connection Error", "Please reconnect.", std::string("Cancel"), {"Retry"});
  alert->show();

  EXPECT_EQ(ui::readableScreen(window),
            "== Busy ==\n"
            "(loading)\n"
            "-- alert: Connection Error --\n"
            "Please reconnect.\n"
            "[Cancel]  [Retry]\n");
  ui::testing::tapButton(alert, 1);
  spinner->stopAnimating();
  EXPECT_EQ(ui::readableScreen(window), "== Busy ==\n(nothing to read)\n");
}

// A text from outside reads on one line, its control characters (a
// terminal's escape sequences) shown as escapes: in the title, a label, a
// button and every part of an alert.
TEST_F(ReadableScreenTest, ControlCharactersReadAsEscapesAndLineBreaksAsBlanks) {
  auto vc = screen("Top\nStory\x1b[2J");
  vc->view()->addSubview(label("one\x1b]0;title\x07two\nthree", Rect(10, 80, 300, 20)));
  vc->view()->addSubview(button("Go\x9b", Rect(10, 120, 80, 30)));
  show(vc);
  ui::AlertView::make("Sale\xC2\x9B" "2J", "a\x1b]52;c;eA==\x07" "b", std::string("OK\x7f"))->show();
  EXPECT_EQ(ui::readableScreen(window),
            "== Top Story\\x1b[2J ==\n"
            "one\\x1b]0;title\\x07two three\n"
            "[Go\\x9b]\n"
            "-- alert: Sale\\u009b2J --\n"
            "a\\x1b]52;c;eA==\\x07b\n"
            "[OK\\x7f]\n");
  EXPECT_EQ(ui::screenTitle(window), "Top Story\\x1b[2J");
}

// A web page reads as its text, with its links and form buttons as buttons
// (those on one line of the page together); a label standing in the bar's
// title place is the title.
TEST_F(ReadableScreenTest, AWebPagesLinksAndButtonsAndALabelInTheTitlesPlace) {
  auto vc = screen("");
  vc->navigationItem()->setTitleView(label("Tidewater  TV", Rect(0, 0, 120, 20)));
  auto web = ui::make<ui::WebView>(Rect(0, 64, 320, 300));
  vc->view()->addSubview(web);
  web->loadHTMLString("<head><style>.gone { display: none }</style><script>var x = 1;</script></head>"
                      "<body style='margin:0'><p>Allow the <b>applic</b>ation?</p><a href='/a'>Authorize app</a> "
                      "<a href='/c'>Cancel</a><p class=gone>Not shown</p>"
                      "<form><input type=submit value='Send'></form></body>",
                      "http://h.example/");
  show(vc);
  ASSERT_TRUE(settle());
  const auto reading = ui::readScreen(window);
  // The page's text reads as its lines do, a line's end as a blank.
  EXPECT_EQ(reading.text(),
            "== Tidewater TV ==\n"
            "Allow the application? Authorize app Cancel Send\n"
            "[Authorize app]  [Cancel]\n"
            "[Send]\n");
  // Each stands where the page lays it out, so a tap at its middle meets it.
  const auto controls = web->controls();
  ASSERT_EQ(controls.size(), 3u);
  auto cancel = std::find_if(reading.items.begin(), reading.items.end(), [](const auto& i) { return i.text == "Cancel"; });
  ASSERT_NE(cancel, reading.items.end());
  EXPECT_EQ(cancel->frame, web->convertRectToView(controls[1].frame, nullptr));
}

// State that shows only as a picture reads as its words, and a control
// with no name of its own gets one a person can type: a picture that
// carries an accessibility label reads as it ("linked"), and a clear button
// laid over texts (a row's, a sentence's) reads as those texts, which are
// not read again. Both once read as "[button]" beside the texts, the state
// not at all.
TEST_F(ReadableScreenTest, APictureSaysItsStateAndABareButtonReadsAsTheTextsUnderIt) {
  struct Rows : ui::TableViewDataSource {
    long tableViewNumberOfRowsInSection(ui::TableView&, long) override { return 2; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tv, ui::IndexPath ip) override {
      auto cell = tv.dequeueReusableCellWithIdentifierForIndexPath("Row", ip);
      cell->textLabel()->setText(ip.row == 0 ? "TWITTER" : "FACEBOOK");
      auto mark = std::dynamic_pointer_cast<ui::ImageView>(cell->viewWithTag(7));
      if (!mark) {
        mark = ui::make<ui::ImageView>(gfx::Image::make(20, 20));
        mark->setTag(7);
        mark->setFrame(Rect(280, 12, 20, 20));
        cell->contentView()->addSubview(mark);
        auto cover = ui::Button::buttonWithType(ui::ButtonType::Custom);
        cover->setFrame(cell->bounds());
        cell->addSubview(cover);
      }
      mark->setAccessibilityLabel(ip.row == 0 ? "not linked" : "linked");
      return cell;
    }
  };
  auto vc = screen("Settings");
  auto rows = std::make_shared<Rows>();
  auto table = ui::make<ui::TableView>(Rect(0, 64, 320, 100));
  table->setDataSource(rows);
  vc->view()->addSubview(table);
  auto sentence = label("By registering, I accept the privacy policy.", Rect(10, 200, 300, 20));
  vc->view()->addSubview(sentence);
  auto privacy = ui::Button::buttonWithType(ui::ButtonType::Custom);
  privacy->setFrame(sentence->frame());
  vc->view()->addSubview(privacy);
  // A picture without words, and a bare button over nothing, read as before.
  vc->view()->addSubview(ui::make<ui::ImageView>(gfx::Image::make(20, 20)));
  auto bare = ui::Button::buttonWithType(ui::ButtonType::Custom);
  bare->setFrame(Rect(10, 300, 40, 40));
  vc->view()->addSubview(bare);
  show(vc);
  table->reloadData();
  EXPECT_EQ(ui::readableScreen(window),
            "== Settings ==\n"
            "- [TWITTER] | not linked\n"
            "- [FACEBOOK] | linked\n"
            "[By registering, I accept the privacy policy.]\n"
            "[button]\n");
}

// The links inside a text are kept with it, each where its first piece in
// sight is drawn: a tap at its centre meets the link.
TEST_F(ReadableScreenTest, TheLinksInsideATextAreReadWithIt) {
  auto vc = screen("Tweet");
  auto text = ui::make<ui::AttributedLabel>(Rect(10, 80, 200, 100));
  text->setNumberOfLines(0);
  text->setText("Tides at https://tidewater.example/tides and stories@tidewater.example");
  vc->view()->addSubview(text);
  show(vc);
  const auto reading = ui::readScreen(window);
  auto item = std::find_if(reading.items.begin(), reading.items.end(),
                           [](const auto& i) { return i.view.get() && i.text.starts_with("Tides"); });
  ASSERT_NE(item, reading.items.end());
  ASSERT_EQ(item->links.size(), 2u);
  EXPECT_EQ(item->links[0].text, "https://tidewater.example/tides");
  EXPECT_EQ(item->links[1].text, "stories@tidewater.example");
  for (std::size_t i = 0; i < 2; ++i) {
    const gfx::Rect f = item->links[i].frame;
    const auto at = text->linkAtPoint(text->convertPointFromView({f.midX(), f.midY()}, nullptr));
    ASSERT_TRUE(at);
    EXPECT_EQ(at->url, text->links()[i].url);
  }
}

TEST_F(ReadableScreenTest, TheShownScreenIsFoundThroughContainersAndPresentations) {
  auto first = screen("First");
  show(first);
  EXPECT_EQ(ui::screenTitle(window), "First");
  auto modal = screen("Modal");
  first->presentViewController(modal, false);
  runUntilIdle();
  EXPECT_EQ(ui::shownViewController(window), modal);
  EXPECT_EQ(ui::screenTitle(window), "Modal");
}

}  // namespace
