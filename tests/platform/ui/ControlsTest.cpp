/*
 * Tests of platform UI controls, all run under one fixture. Each test builds views, drives them
 * with setters, synthetic taps or the fixture's advance() on a virtual clock, and checks the state
 * that results. Test peers read state that the controls keep private, such as an image view's
 * animation frame or the URLs the application has opened. Appearance proxies are process-wide and
 * are cleared with fnd::resetProcessState. The last test expects exactly one opened URL, so it
 * needs to start with none recorded.
 */
#include <gtest/gtest.h>

#include "fnd/ProcessState.h"
#include "support/PlatformTest.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/ScreenDump.h"
#include "ui/SearchBar.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/Application.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/ImageViewTestPeer.h"
#include "ui/testing/PageControlTestPeer.h"
#include "ui/testing/Synthetic.h"

namespace {

using gfx::Rect;
using gfx::Size;

// Adds nothing to PlatformTest, which supplies the advance() used to move the virtual clock.
class ControlsTest : public testing_support::PlatformTest {};

TEST_F(ControlsTest, ButtonStatesFallBackToNormal) {
  // Titles are set only for Normal and Selected, so Disabled, which has none of its own, falls
  // back to the Normal title "Play".
  auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
  b->setTitle("Play");
  b->setTitle("Pause", ui::ControlState::Selected);
  b->setTitleColor(gfx::Color::whiteColor());
  b->setTitleColor(gfx::Color::grayColor(), ui::ControlState::Highlighted);
  EXPECT_EQ(b->currentTitle(), "Play");
  EXPECT_EQ(b->titleForState(ui::ControlState::Disabled), "Play");
  b->setSelected(true);
  EXPECT_EQ(b->currentTitle(), "Pause");
  EXPECT_EQ(b->titleLabel()->text(), "Pause");
  b->setHighlighted(true);
  EXPECT_EQ(b->currentTitle(), "Pause");  // selected wins over highlighted
  // Selected has no title color of its own, so with both flags set the color comes from
  // Highlighted (gray), not from Normal (white).
  EXPECT_EQ(b->currentTitleColor(), gfx::Color::grayColor());
  b->setHighlighted(false);
  b->setSelected(false);
  b->titleLabel()->setFont(ui::Font::systemFontOfSize(18));
  b->setContentEdgeInsets({5, 10, 5, 10});
  b->sizeToFit();
  // At size 18 each character is 9 points wide, so "Play" is 36 wide plus the 10 + 10 side insets,
  // giving 56. The height is a 20-point line plus the 5 + 5 top and bottom insets, giving 30.
  EXPECT_EQ(b->frame().size, Size(4 * 9 + 20, 20 + 10));
  auto img = gfx::Image::make(26, 19, gfx::Color::redColor());
  b->setBackgroundImage(img);
  // A background image set only for Normal answers for Selected as well.
  EXPECT_EQ(b->backgroundImageForState(ui::ControlState::Selected), img);
}

TEST_F(ControlsTest, ImageViewAnimatesFramesOnTheVirtualClock) {
  std::vector<std::shared_ptr<gfx::Image>> frames;
  for (int i = 0; i < 4; ++i) frames.push_back(gfx::Image::make(10 + i, 10));
  // The view takes the size of its first image, 10 by 10, at the origin.
  auto iv = ui::make<ui::ImageView>(frames[0]);
  EXPECT_EQ(iv->frame(), Rect(0, 0, 10, 10));
  iv->setAnimationImages(frames);
  // A duration of 0.4 s over 4 frames gives 0.1 s per frame. After 0.1 s frame 1 shows, and after
  // 0.3 s in all it is frame 3.
  iv->setAnimationDuration(0.4);
  iv->setAnimationRepeatCount(1);
  iv->startAnimating();
  EXPECT_EQ(iv->displayedImage(), frames[0]);
  advance(0.1);
  EXPECT_EQ(iv->displayedImage(), frames[1]);
  advance(0.2);
  EXPECT_EQ(ui::ImageViewTestPeer::currentAnimationFrame(*iv), 3u);
  advance(0.1);  // one cycle done
  EXPECT_FALSE(iv->isAnimating());
  // With a repeat count of 1, the view stops after 0.4 s and shows frames[0] again.
  EXPECT_EQ(iv->displayedImage(), frames[0]);
  // A repeat count of 0 never stops, so the view is still animating after 10 s.
  iv->setAnimationRepeatCount(0);
  iv->startAnimating();
  advance(10);
  EXPECT_TRUE(iv->isAnimating());
  iv.reset();  // the timer does not outlive the view
  // Moving the clock on after the view is gone checks that no pending timer reaches back into it.
  advance(1);
}

TEST_F(ControlsTest, PageControlKeepsItsPageAmongThePages) {
  auto dots = ui::make<ui::PageControl>(Rect(0, 0, 320, 29));
  EXPECT_EQ(dots->dumpDescription(), "no pages");
  // With no pages, any requested page is clamped to 0.
  dots->setCurrentPage(3);
  EXPECT_EQ(dots->currentPage(), 0) << "no pages: page 0";
  dots->setNumberOfPages(4);
  dots->setCurrentPage(2);
  // The description counts pages from 1, so index 2 prints as page 3.
  EXPECT_EQ(dots->dumpDescription(), "page 3 of 4");
  // An index past the end clamps to numberOfPages - 1, which is 3; a negative index clamps to 0.
  dots->setCurrentPage(9);
  EXPECT_EQ(dots->currentPage(), 3);
  dots->setCurrentPage(-1);
  EXPECT_EQ(dots->currentPage(), 0);
  dots->setCurrentPage(3);
  dots->setNumberOfPages(2);
  EXPECT_EQ(dots->currentPage(), 1) << "fewer pages pull the current page in";
  // A negative count is stored as 0, read here through the peer, and no dots are shown.
  dots->setNumberOfPages(-5);
  EXPECT_EQ(ui::PageControlTestPeer::numberOfPages(*dots), 0);
  EXPECT_FALSE(dots->showsDots());
  dots->setNumberOfPages(1);
  EXPECT_TRUE(dots->showsDots());
  // With hidesForSinglePage set, a single page no longer shows dots.
  dots->setHidesForSinglePage(true);
  EXPECT_FALSE(dots->showsDots());
  EXPECT_EQ(dots->sizeForNumberOfPages(3), Size(48, 16));
}

TEST_F(ControlsTest, SwitchSpinnerAndTextView) {
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto sw = ui::make<ui::Switch>(Rect(10, 10, 0, 0));
  window->addSubview(sw);
  int changes = 0;
  // The handler adds 1 for each change to on and 10 for each change to off. A total of 1 therefore
  // means the tap fired one ValueChanged and the programmatic setOn(false) fired none.
  sw->addTarget(this, [&](ui::Control& c) { changes += static_cast<ui::Switch&>(c).isOn() ? 1 : 10; },
                ui::ControlEvents::ValueChanged);
  ui::testing::tap(sw, {5, 5});
  EXPECT_TRUE(sw->isOn());
  sw->setOn(false);
  EXPECT_EQ(changes, 1);

  // The WhiteLarge style fixes the frame at 37 by 37. The spinner stays hidden except while it is
  // animating.
  ui::ActivityIndicatorView spinner(ui::ActivityIndicatorViewStyle::WhiteLarge);
  EXPECT_EQ(spinner.frame().size, Size(37, 37));
  EXPECT_TRUE(spinner.isHidden());
  spinner.startAnimating();
  EXPECT_FALSE(spinner.isHidden());
  spinner.stopAnimating();
  EXPECT_TRUE(spinner.isHidden());

  auto tv = ui::make<ui::TextView>(Rect(0, 0, 100, 50));
  tv->setFont(ui::Font::systemFontOfSize(18));
  tv->setTextContainerInset({0, 0, 0, 0});
  tv->setText("aaaa bbbb cccc dddd");  // 9 points a character: two words a line
  // With no inset and a width of 100, "aaaa bbbb" (81 points) fits on one line but three words
  // (126 points) do not. Four words therefore make two lines of 20, a height of 40.
  EXPECT_EQ(tv->contentSize(), Size(100, 40));
  window->addSubview(tv);
  // Once the view is in the window, insertText succeeds and makes it first responder. A fifth word
  // adds a third line, giving 60.
  EXPECT_TRUE(tv->insertText(" eeee"));
  EXPECT_EQ(tv->contentSize().height, 60);
  EXPECT_TRUE(tv->isFirstResponder());
}

TEST_F(ControlsTest, AppearanceProxiesAnswerForBarsWithoutTheirOwnValues) {
  // These values are class-wide and answer for any bar that has no value of its own. A value set
  // on the bar itself, like green here, wins.
  ui::NavigationBar::appearance().setBarTintColor(gfx::Color::redColor());
  ui::SearchBar::appearance().setBarTintColor(gfx::Color::blueColor());
  auto back = gfx::Image::make(10, 10);
  ui::BarButtonItem::appearance().setBackButtonBackgroundImage(back, ui::ControlState::Normal);
  auto bar = ui::make<ui::NavigationBar>();
  auto own = ui::make<ui::NavigationBar>();
  own->setBarTintColor(gfx::Color::greenColor());
  EXPECT_EQ(bar->barTintColor(), gfx::Color::redColor());
  EXPECT_EQ(own->barTintColor(), gfx::Color::greenColor());
  EXPECT_EQ(ui::make<ui::SearchBar>()->barTintColor(), gfx::Color::blueColor());
  // An item built on the stack also reads the proxy's back-button image.
  ui::BarButtonItem item("Back", ui::BarButtonItemStyle::Bordered);
  EXPECT_EQ(item.backButtonBackgroundImageForState(ui::ControlState::Normal), back);
  // The bar was built before the reset yet now reads nullopt, so the tint is looked up on each
  // call rather than copied when the bar is created.
  fnd::resetProcessState();
  EXPECT_EQ(bar->barTintColor(), std::nullopt);
}

// Builds three subviews when its view loads. The hidden label still appears in the dump, marked
// hidden.
struct HomeScreen : ui::ViewController {
  void viewDidLoad() override {
    auto label = ui::make<ui::Label>(Rect(10, 80, 200, 20));
    label->setText("Welcome");
    label->setTag(5);
    view()->addSubview(label);
    auto button = ui::make<ui::Button>(Rect(10, 120, 100, 40));
    button->setTitle("Go");
    view()->addSubview(button);
    auto hidden = ui::make<ui::Label>(Rect(0, 0, 10, 10));
    hidden->setText("not shown");
    hidden->setHidden(true);
    view()->addSubview(hidden);
  }
};

TEST_F(ControlsTest, ScreenDumpOfASmallWindow) {
  auto home = ui::make<HomeScreen>();
  home->setTitle("Home");
  auto item = std::make_shared<ui::BarButtonItem>("Edit", ui::BarButtonItemStyle::Plain);
  item->setTag(100);
  home->navigationItem()->setRightBarButtonItem(item);
  auto nav = ui::NavigationController::withRoot(home);
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  // The alert is shown after the window becomes key and is listed under dialogs, not among the
  // views.
  ui::AlertView::make("Note", "Saved", std::string("OK"))->show();
  // Type names appear as printed, anonymous namespace included. The button's title label is
  // centred: (100 - 15) / 2 = 42.5 and (40 - 17) / 2 = 11.5.
  const std::string expected =
      "window (0 0 320 480) key\n"
      "controllers:\n"
      "  ui::NavigationController (shown) top (anonymous namespace)::HomeScreen\n"
      "    (anonymous namespace)::HomeScreen 'Home' (shown)\n"
      "views:\n"
      "  ui::Window (0 0 320 480)\n"
      "    ui::View (0 0 320 480) <ui::NavigationController>\n"
      "      ui::View (0 0 320 480) <(anonymous namespace)::HomeScreen>\n"
      "        ui::Label (10 80 200 20) tag 5 'Welcome'\n"
      "        ui::Button (10 120 100 40) 'Go'\n"
      "          ui::Label (42.5 11.5 15 17) 'Go'\n"
      "        ui::Label (0 0 10 10) hidden 'not shown'\n"
      "      ui::NavigationBar (0 20 320 44) title 'Home' right ['Edit' tag 100]\n"
      "dialogs:\n"
      "  alert Note \u2014 Saved [OK]\n";
  // The window is laid out before the dump, so the frames compared are those after layout.
  window->layoutIfNeeded();
  EXPECT_EQ(ui::screenDump(window), expected);
}

// Records every URL it is asked about and returns whatever answer is set.
struct LinkPolicy : ui::TextViewDelegate {
  bool answer = true;
  std::vector<std::string> asked;
  bool textViewShouldInteractWithURL(ui::TextView&, const std::string& url) override {
    asked.push_back(url);
    return answer;
  }
};

// A tap on a link of a text view that is not editable asks its delegate and,
// unless it says no, opens the address with the system (web and mail
// addresses and numbers to dial, through the check of addresses opened
// outside); a tap on an editable one, or on a search bar, starts editing.
// All once did nothing.
TEST_F(ControlsTest, ATextViewOpensATappedLinkAndAnEditableOneOrASearchBarTakesTyping) {
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto text = ui::make<ui::TextView>(Rect(0, 0, 300, 200));
  text->setEditable(false);
  text->setFont(ui::Font::systemFontOfSize(20));
  text->setDataDetectorTypes(ui::DataDetectorTypes::All);
  // Of the four candidates, only the web, mail and phone text become links. The javascript: text
  // is not detected.
  text->setText("see https://a.example/x mail me@tide.example call +44 20 7946 0958 javascript:alert(1)");
  window->addSubview(text);
  const auto links = text->links();
  // The phone number opens with its spaces removed and a tel: prefix, and the mail address gets
  // mailto:.
  ASSERT_EQ(links.size(), 3u);
  auto tapLink = [&](const ui::TextLink& link) {
    // Taps the centre of the first rectangle that the link covers.
    const auto piece = text->rectsForLink(link).front();
    ui::testing::tap(text, {piece.midX(), piece.midY()});
  };
  auto app = ui::Application::shared();
  for (const auto& link : links) tapLink(link);
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app),
            (std::vector<std::string>{"https://a.example/x", "mailto:me@tide.example", "tel:+442079460958"}));

  auto policy = std::make_shared<LinkPolicy>();
  text->setDelegate(policy);
  policy->answer = false;
  // When the delegate says no, it is still asked, but nothing more opens.
  tapLink(links[0]);
  EXPECT_EQ(policy->asked, std::vector<std::string>{"https://a.example/x"});
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), 3u) << "the delegate said no";
  policy->answer = true;
  tapLink(links[0]);
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), 4u);
  // Off the links nothing opens.
  ui::testing::tap(text, {2, 2});
  // The tap off the links did not reach the delegate, which has still been asked only twice.
  EXPECT_EQ(policy->asked.size(), 2u);

  // This text view is left editable, so a tap starts editing and no links are detected.
  auto field = ui::make<ui::TextView>(Rect(0, 220, 300, 100));
  window->addSubview(field);
  ui::testing::tap(field, {10, 10});
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(field->links().empty()) << "an editable text has no links";
  // A search bar too.
  auto search = ui::make<ui::SearchBar>(Rect(0, 330, 300, 44));
  window->addSubview(search);
  ui::testing::tap(search, {10, 10});
  EXPECT_TRUE(search->isFirstResponder());
}

// A link tapped in a text view inside a row is the link's: it opens, and the
// row stays unselected (a feed opens a post's page when its row is
// selected); a tap on the text beside it selects the row.
TEST_F(ControlsTest, ALinkTappedInATextViewLeavesItsRowUnselected) {
  // Acts as both data source and delegate. It keeps the text view from the last cell it built so
  // the test can tap it, and it records each selected row.
  struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    std::shared_ptr<ui::TextView> text;
    std::vector<long> selected;
    long tableViewNumberOfRowsInSection(ui::TableView&, long) override { return 1; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
      auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Row");
      text = ui::make<ui::TextView>(Rect(0, 0, 300, 80));
      text->setEditable(false);
      text->setScrollEnabled(false);
      text->setFont(ui::Font::systemFontOfSize(20));
      text->setDataDetectorTypes(ui::DataDetectorTypes::Link);
      text->setText("mail crew@tide.example now");
      cell->contentView()->addSubview(text);
      return cell;
    }
    double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 100; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override { selected.push_back(ip.row); }
  };
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  auto table = ui::make<ui::TableView>(Rect(0, 0, 320, 480));
  auto rows = std::make_shared<Rows>();
  table->setDataSource(rows);
  // The delegate is passed as a weak pointer, so rows must outlive the table's use of it; the
  // shared pointer held here does that.
  table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(rows));
  window->addSubview(table);
  window->makeKeyAndVisible();
  // Laying out the window makes the table build its cell, which fills rows->text.
  window->layoutIfNeeded();
  ASSERT_TRUE(rows->text);
  const auto links = rows->text->links();
  ASSERT_EQ(links.size(), 1u);
  const auto piece = rows->text->rectsForLink(links.front()).front();
  // The tap on the link opens mailto and selects no row.
  ui::testing::tap(rows->text, {piece.midX(), piece.midY()});
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()),
            std::vector<std::string>{"mailto:crew@tide.example"});
  EXPECT_TRUE(rows->selected.empty());
  EXPECT_FALSE(table->indexPathForSelectedRow());
  // A point 20 points left of the link lands on "mail". That tap selects row 0 and opens no
  // further URL.
  ui::testing::tap(rows->text, {piece.minX() - 20, piece.midY()});  // "mail"
  EXPECT_EQ(rows->selected, std::vector<long>{0});
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), 1u);
}

}  // namespace
