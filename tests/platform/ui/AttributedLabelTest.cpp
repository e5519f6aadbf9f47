/*
 * Tests the attributed label's link detection and link taps. detectLinks turns text into links
 * with openable URLs for the detector types asked for. The label draws the links it finds in its
 * link colour over the given text runs, lays each wrapped link out as one rectangle per line, and
 * sends a tap inside one to its delegate, or passes the tap on when the delegate refuses that URL.
 */
#include "ui/AttributedLabel.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/Window.h"
#include "ui/testing/AttributedLabelTestPeer.h"
#include "ui/testing/LabelTestPeer.h"
#include "ui/testing/Synthetic.h"

namespace {

class AttributedLabelTest : public testing_support::PlatformTest {};

using Link = ui::AttributedLabel::Link;
namespace Types = ui::DataDetectorTypes;

TEST_F(AttributedLabelTest, DetectsWhatItsTypesName) {
  const struct {
    std::string text;
    unsigned types;
    std::vector<std::string> urls;
  } rows[] = {
      {"see https://a.example/x?y=1, then", Types::Link, {"https://a.example/x?y=1"}},
      {"www.tide.example.", Types::Link, {"http://www.tide.example"}},
      {"mail crew@tide.example", Types::Link, {"mailto:crew@tide.example"}},
      {"call +44 20 7946 0958 today", Types::PhoneNumber, {"tel:+442079460958"}},
      {"call +44 20 7946 0958 at http://a.example", Types::All, {"tel:+442079460958", "http://a.example"}},
      {"call +44 20 7946 0958", Types::Link, {}},
      {"no links, 2026 here", Types::All, {}},
      // A web link is made only for an address that can be opened: "www..."
      // ending a text once made a link "www" that opened nothing.
      {"more at www...", Types::Link, {}},
      {"www.", Types::Link, {}},
      {"http://", Types::Link, {}},
      {"see http://[x/ or http://%zz/", Types::Link, {}},
      {"http://256.1.1.1/x and www.ok.example", Types::Link, {"http://www.ok.example"}},
  };
  // Addresses that cannot be opened, such as an empty host, a broken bracket, a bad percent escape
  // or an address part above 255, give no link, while a good address beside them still does.
  for (const auto& row : rows) {
    std::vector<std::string> urls;
    for (const auto& link : ui::AttributedLabel::detectLinks(row.text, row.types)) urls.push_back(link.url);
    EXPECT_EQ(urls, row.urls) << row.text;
  }
}

TEST_F(AttributedLabelTest, LinksDrawnInTheLinkColourOverTheGivenRuns) {
  auto label = ui::make<ui::AttributedLabel>();
  label->setLinkColor(gfx::Color::redColor());
  ui::TextAttributes green;
  green.foregroundColor = gfx::Color::greenColor();
  // The whole text is green; the link over characters 6 to 22 is recoloured red and carries its
  // URL, while character 0 keeps the green.
  label->setAttributedText(ui::AttributedString("go to https://a.example now", green));
  ASSERT_EQ(ui::AttributedLabelTestPeer::links(*label).size(), 1u);
  const auto& shown = *ui::LabelTestPeer::attributedText(*label);
  EXPECT_EQ(shown.attributesAt(0).foregroundColor, gfx::Color::greenColor());
  EXPECT_EQ(shown.attributesAt(8).foregroundColor, gfx::Color::redColor());
  EXPECT_EQ(shown.attributesAt(8).link, std::make_optional<std::string>("https://a.example"));
  // Setting plain text runs detection again and finds nothing, so the old links do not survive.
  label->setText("plain");
  EXPECT_TRUE(ui::AttributedLabelTestPeer::links(*label).empty());
}

// Delegate that records every URL it is told was selected.
struct LinkRecorder : ui::AttributedLabelDelegate {
  std::vector<std::string> urls;
  void attributedLabelDidSelectLinkWithURL(ui::AttributedLabel&, const std::string& url) override {
    urls.push_back(url);
  }
};

TEST_F(AttributedLabelTest, ATapOnALinkOnItsSecondLineReachesTheDelegate) {
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  // The label starts with zero height; its frame is set from sizeThatFits once the text is in.
  auto label = ui::make<ui::AttributedLabel>(gfx::Rect(0, 0, 100, 0));
  label->setFont(ui::Font::systemFontOfSize(20));  // 10 points a character
  label->setNumberOfLines(0);
  label->setText("first line www.b.example");
  // At 10 points a character a 100-point line holds ten, so the 24-character text wraps, and the
  // frame takes its full wrapped height.
  label->setFrame({0, 0, 100, label->sizeThatFits({100, 0}).height});
  window->addSubview(label);
  window->makeKeyAndVisible();
  auto recorder = std::make_shared<LinkRecorder>();
  label->setDelegate(recorder);
  const double line = label->font().lineHeight();
  ASSERT_GE(label->frame().height(), 2 * line);
  ui::testing::tap(label, {5, line / 2});  // "first"
  EXPECT_TRUE(recorder->urls.empty());
  // Half a line above the bottom is the middle of the last line, where the wrapped link ends.
  ui::testing::tap(label, {15, label->frame().height() - line / 2});
  EXPECT_EQ(recorder->urls, std::vector<std::string>{"http://www.b.example"});
}

// Where a link is drawn, a tap finds it: each piece of a link that wraps
// lies on its line, placed by the label's alignment, and a tap at a piece's
// centre reaches the link.
TEST_F(AttributedLabelTest, ALinksPiecesLieWhereATapFindsIt) {
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto recorder = std::make_shared<LinkRecorder>();
  for (const auto alignment : {ui::TextAlignment::Left, ui::TextAlignment::Center, ui::TextAlignment::Right}) {
    auto label = ui::make<ui::AttributedLabel>(gfx::Rect(10, 10, 160, 0));
    label->setFont(ui::Font::systemFontOfSize(20));  // 10 points a character
    label->setNumberOfLines(0);
    label->setTextAlignment(alignment);
    // 160 points hold 16 characters, so the 23-character web link cannot fit on one line and is
    // split into pieces.
    label->setText("mail crew@tide.example or see https://a.example/tides");
    label->setFrame({10, 10, 160, label->sizeThatFits({160, 0}).height});
    label->setDelegate(recorder);
    window->addSubview(label);
    const auto& links = label->links();
    ASSERT_EQ(links.size(), 2u);
    recorder->urls.clear();
    for (const auto& link : links) {
      // One rectangle for each line that the link covers.
      const auto pieces = label->rectsForLink(link);
      ASSERT_FALSE(pieces.empty());
      double width = 0;
      for (const auto& piece : pieces) {
        width += piece.width();
        // Each piece's centre maps back to its link, and a tap there reaches the delegate, so the
        // expected URLs repeat once per piece.
        EXPECT_EQ(label->linkAtPoint({piece.midX(), piece.midY()}), link);
        ui::testing::tap(label, {piece.midX(), piece.midY()});
      }
      // Every character of the link once: 10 points each.
      EXPECT_DOUBLE_EQ(width, 10.0 * static_cast<double>(link.length));
    }
    std::vector<std::string> expected;
    for (const auto& link : links)
      for (std::size_t i = 0; i < label->rectsForLink(link).size(); ++i) expected.push_back(link.url);
    EXPECT_EQ(recorder->urls, expected);
    // Beside the text there is no link.
    EXPECT_FALSE(label->linkAtPoint({alignment == ui::TextAlignment::Right ? 1.0 : 159.0, 1}));
    label->removeFromSuperview();
  }
}

// A link its delegate does not take is text like the rest: the tap goes on
// to the views behind the label (a row), and the delegate hears of no link.
// A tap on a number that does nothing once ended at the label.
TEST_F(AttributedLabelTest, ALinkItsDelegateDoesNotTakeIsATapOnTheText) {
  // Counts the taps that reach it, standing in for a row under the label.
  struct Behind : ui::View {
    int taps = 0;
    void touchesEnded(const ui::Touch&) override { ++taps; }
  };
  // Refuses tel: URLs, so the phone number is treated as plain text.
  struct WebOnly : LinkRecorder {
    bool attributedLabelShouldSelectLinkWithURL(ui::AttributedLabel&, const std::string& url) override {
      return !url.starts_with("tel:");
    }
  };
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  auto behind = ui::make<Behind>();
  behind->setFrame({0, 0, 320, 100});
  auto label = ui::make<ui::AttributedLabel>(gfx::Rect(0, 0, 320, 40));
  label->setFont(ui::Font::systemFontOfSize(20));
  // All types are on, so the number is found as a tel: link too, making two links.
  label->setDataDetectorTypes(ui::DataDetectorTypes::All);
  label->setText("call 0161 496 0000 or https://a.example");
  behind->addSubview(label);
  window->addSubview(behind);
  window->makeKeyAndVisible();
  auto recorder = std::make_shared<WebOnly>();
  label->setDelegate(recorder);
  ASSERT_EQ(label->links().size(), 2u);
  auto tapLink = [&](const Link& link) {
    const auto piece = label->rectsForLink(link).front();
    ui::testing::tap(label, {piece.midX(), piece.midY()});
  };
  tapLink(label->links()[0]);
  EXPECT_TRUE(recorder->urls.empty());
  EXPECT_EQ(behind->taps, 1) << "the number's tap went on";
  tapLink(label->links()[1]);
  EXPECT_EQ(recorder->urls, std::vector<std::string>{"https://a.example"});
  EXPECT_EQ(behind->taps, 1) << "the link took its tap";
}

}  // namespace
