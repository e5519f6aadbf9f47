/*
 * Drives DW_RSSPostCell through a fixture that builds a 320x200 cell, gives it an RSSScreen
 * delegate, configures it from a JSON entry and lays it out, then reads what the cell shows. The
 * tests cover reuse with a second item, the "Posted" line, the fixed description box and the
 * computed row height. They also cover where the share buttons go when the Facebook sheet is or is
 * not available, and whether button taps reach the delegate. RSSScreen records each share as a
 * network name plus the title of the item in the cell found from the sending view, so a test can
 * check which row a tap came from.
 */
#include "sdk/Views/social/DW_RSSPostCell.h"

#include <gtest/gtest.h>

#include "fnd/Clock.h"
#include "fnd/Device.h"
#include "sdk/Common/DWCommon.h"
#include "social/ComposeViewController.h"
#include "support/PlatformTest.h"
#include "ui/Font.h"

namespace {

using nlohmann::json;

// Wraps DW_RSSItem::initWithInfoDict so each test can write an entry as a JSON literal.
std::shared_ptr<DW_RSSItem> item(const json& entry) { return DW_RSSItem::initWithInfoDict(entry); }

// Records shares in the order they arrive instead of opening any sheet.
struct RSSScreen : DW_RSSPostCellDelegate {
  std::vector<std::pair<std::string, std::string>> shares;  // network, item title
  void actionShareFacebook(ui::View& sender) override { record("facebook", sender); }
  void actionShareTwitter(ui::View& sender) override { record("twitter", sender); }
  void record(const char* network, ui::View& sender) {
    // When the sender has no cell, or the cell has no item, the recorded title is empty, so a tap
    // from the wrong place shows up as a mismatch rather than a crash.
    auto cell = DW_RSSPostCell::cellForSender(sender);
    shares.emplace_back(network, cell && cell->item() ? cell->item()->title() : "");
  }
};

class DW_RSSPostCellTest : public testing_support::PlatformTest {
protected:
  // The frame and delegate are set before the item, and layoutSubviews runs last, so every frame a
  // test reads is laid out for this item at a width of 320.
  std::shared_ptr<DW_RSSPostCell> cell(const json& entry) {
    auto c = DW_RSSPostCell::initWithStyle(ui::TableViewCellStyle::Default, "DW_RSSCell");
    c->setFrame({0, 0, 320, 200});
    c->setDelegate(screen);
    c->configureCellWithRSSItem(item(entry));
    c->layoutSubviews();
    return c;
  }
  // The fixture holds the delegate for the whole test, so it stays alive while any cell's buttons
  // are tapped.
  std::shared_ptr<RSSScreen> screen = std::make_shared<RSSScreen>();
};

TEST_F(DW_RSSPostCellTest, ReusedCellShowsOnlyTheNewItem) {
  auto c = cell({{"title", "First"}, {"description", "One"}, {"publishdate", "2016-05-01T12:30:00"}});
  // The count is taken after the first configure; the second configure must reuse those views
  // instead of adding more.
  const auto contentCount = c->contentView()->subviews().size();
  // The second entry has no description and no date, so a leftover "One" from the first item would
  // fail the next checks.
  c->configureCellWithRSSItem(item({{"title", "Second"}}));
  EXPECT_EQ(c->titleLabel()->text(), "Second");
  EXPECT_EQ(c->descriptionLabel()->text(), "");
  EXPECT_EQ(c->item()->title(), "Second");
  EXPECT_EQ(c->contentView()->subviews().size(), contentCount);  // the same views, not a second set
  // The count is also pinned to 5, so a first configure that added stray views fails too.
  EXPECT_EQ(c->contentView()->subviews().size(), 5u);
}

TEST_F(DW_RSSPostCellTest, PostedLineFromThePublishDate) {
  // The expected date is parsed separately from the cell's own reading of the feed string.
  const auto published = DW_GMTDateFormatter().parse("2016-05-01-12:30:00");
  ASSERT_TRUE(published.has_value());
  // Each row pairs a publishdate string with the date the cell should read from it, or nullopt
  // where no date should be read.
  struct Row {
    const char* publishDate;
    std::optional<fnd::Date> read;
  } rows[] = {
      {"2016-05-01T12:30:00", published},
      {"not a date", std::nullopt},
      {"", std::nullopt},
      // The calendar year: the last day of December stays in its year.
      {"2016-12-31T23:00:00", DW_GMTDateFormatter().parse("2016-12-31-23:00:00")},
  };
  // The expected text comes from DWRelativeTimeFromDate on the same optional, so these rows check
  // which date is read, not how ages are worded.
  for (const auto& row : rows) {
    auto c = cell({{"title", "T"}, {"publishdate", row.publishDate}});
    EXPECT_EQ(c->postedLabel()->text(), "Posted " + DWRelativeTimeFromDate(row.read)) << row.publishDate;
  }
  // This pins the actual wording for an unreadable date, which the rows above only compare against
  // DWRelativeTimeFromDate(nullopt).
  EXPECT_EQ(cell({{"publishdate", "nonsense"}})->postedLabel()->text(), "Posted just a moment ago");
  const auto lastDay = DW_GMTDateFormatter().parse("2016-12-31-23:00:00");
  ASSERT_TRUE(lastDay.has_value());
  // Checks that a late-December date, formatted in GMT, still gives its own calendar year.
  EXPECT_EQ(fnd::DateFormatter("yyyy", "GMT").format(*lastDay), "2016");
}

TEST_F(DW_RSSPostCellTest, DescriptionBoxIsFixed) {
  // 2000 characters, far more than four lines can show, so any height that grew with the text
  // would differ.
  const std::string longText(2000, 'x');
  auto shortRow = item({{"title", "Same"}, {"description", "short"}, {"publishdate", "2016-05-01T12:30:00"}});
  auto longRow = item({{"title", "Same"}, {"description", longText}, {"publishdate", "2016-05-01T12:30:00"}});
  // Two rows that differ only in description length must have equal heights.
  EXPECT_EQ(DW_RSSPostCell::heightForCellWithRSSItem(*shortRow), DW_RSSPostCell::heightForCellWithRSSItem(*longRow));
  auto c = cell({{"title", "Same"}, {"description", longText}});
  // The box is 40 points tall with four lines and tail truncation, so long text is cut off rather
  // than growing the label.
  EXPECT_EQ(c->descriptionLabel()->frame().height(), 40);
  EXPECT_EQ(c->descriptionLabel()->numberOfLines(), 4u);
  EXPECT_EQ(c->descriptionLabel()->lineBreakMode(), ui::LineBreakMode::TruncateTail);
}

TEST_F(DW_RSSPostCellTest, HeightOnAPhone) {
  auto entry = item({{"title", "A title"}, {"publishdate", "2016-05-01T12:30:00"}});
  // The expected height is 65 fixed points, plus the bold 14-point title height, plus the 10-point
  // date line, plus the 40-point description box, plus the share image height, with text measured
  // at the screen width less 20.
  const double w = fnd::Device::current().screenBounds.width - 20;
  const double t = ui::TextMetrics::boundingRectWithSize("A title", ui::Font::boldSystemFontOfSize(14), {w, 0}).height();
  const double p =
      ui::TextMetrics::boundingRectWithSize("2016-05-01T12:30:00", ui::Font::systemFontOfSize(10), {w, 0}).height();
  // The button row's height comes from the Facebook share image.
  const double f = DW_RSSPostCell::facebookShareImage()->size().height;
  // DOUBLE_EQ is used because the text heights are measured floating-point values.
  EXPECT_DOUBLE_EQ(DW_RSSPostCell::heightForCellWithRSSItem(*entry), 65 + t + p + 40 + f);
}

TEST_F(DW_RSSPostCellTest, ShareButtonsByFacebookSheet) {
  // Availability is set before each cell is built, so the cell is configured and laid out under
  // that state.
  for (bool facebook : {true, false}) {
    social::ComposeViewController::setServiceAvailable(social::ComposeService::Facebook, facebook);
    auto c = cell({{"title", "Story"}});
    EXPECT_EQ(c->facebookShareButton()->isHidden(), !facebook);
    EXPECT_FALSE(c->twitterShareButton()->isHidden());
    const auto& fb = c->facebookShareButton()->frame();
    const auto& tw = c->twitterShareButton()->frame();
    // Both buttons sit on one line, 10 points below the description box.
    EXPECT_EQ(fb.minY(), c->descriptionLabel()->frame().maxY() + 10);
    EXPECT_EQ(tw.minY(), fb.minY());
    if (facebook) {
      // With Facebook available, the pair straddles the middle of the 320-point cell: Facebook
      // ends at 150 and Twitter starts at 170.
      EXPECT_EQ(fb.maxX(), 160 - 10);
      EXPECT_EQ(tw.minX(), fb.maxX() + 20);
    } else {
      // Without Facebook, Twitter alone is centred on half the screen width.
      EXPECT_EQ(tw.midX(), fnd::Device::current().screenBounds.width / 2);
    }
  }
}

TEST_F(DW_RSSPostCellTest, ButtonsReachTheScreenWithTheirRow) {
  social::ComposeViewController::setServiceAvailable(social::ComposeService::Facebook, true);
  auto c = cell({{"title", "Story"}});
  // Synthetic TouchUpInside events must reach the delegate in this order, each carrying the title
  // of the cell's item.
  c->facebookShareButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  c->twitterShareButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  using Share = std::pair<std::string, std::string>;
  EXPECT_EQ(screen->shares, (std::vector<Share>{{"facebook", "Story"}, {"twitter", "Story"}}));
}

}  // namespace
