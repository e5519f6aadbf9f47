/*
 * Checks the more-videos table row: its layout from the default 320 × 44 frame, the posted line
 * under the title, what happens when the same video is configured again, and that a reused row
 * drops a picture still on its way. Rows are made with row() and filled with configureVideo.
 * Pictures come from the fixture's stub server, where one reply can be held back.
 */
#include "sdk/Views/catalogue/DWMoreVideosCell.h"

#include <gtest/gtest.h>

#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Views/catalogue/CatalogueViewsFixture.h"
#include "ui/testing/LabelTestPeer.h"
#include "ui/testing/TableViewCellTestPeer.h"

namespace {

using gfx::Rect;

class DWMoreVideosCellTest : public testing_support::CatalogueViewsTest {
protected:
  static std::shared_ptr<DWMoreVideosCell> row() {
    return DWMoreVideosCell::initWithStyle(ui::TableViewCellStyle::Default, "DWMoreVideosCell");
  }
};

TEST_F(DWMoreVideosCellTest, LaysItselfOutOnceFromTheDefaultFrame) {
  auto c = row();
  // A new table cell is 320 × 44.
  EXPECT_EQ(c->thumbnail()->frame(), Rect(0, 0, 100, 44));
  EXPECT_EQ(c->videoPostTime()->frame(), Rect(106, 38, 208, 12));
  EXPECT_EQ(c->videoTitle()->frame(), Rect(106, 0, 208, 38));
  EXPECT_EQ(ui::TableViewCellTestPeer::selectionStyle(*c), ui::TableViewCellSelectionStyle::None);
  EXPECT_EQ(c->backgroundColor(), DWBackgroundColor());
  EXPECT_EQ(c->videoTitle()->textColor(), DWTextColorFromBackgroundColor(DWBackgroundColor()));
  EXPECT_EQ(c->videoTitle()->numberOfLines(), 0u);
  EXPECT_DOUBLE_EQ(ui::LabelTestPeer::minimumScaleFactor(*c->videoTitle()), 11.0 / 17.0);
  // Only the picture follows the row's size.
  c->setFrame({0, 0, 320, 55});
  c->layoutIfNeeded();
  EXPECT_EQ(c->thumbnail()->frame(), Rect(0, 0, 100, 55));
  EXPECT_EQ(c->videoTitle()->frame(), Rect(106, 0, 208, 38));
}

// 3725 s is 1 h 2 min 5 s and prints with hours as 01:02:05. 245 s prints as 4:05, without hours.
// With no date and no duration the line reads as just now with 0:00. Days go back in steps of
// 86400 s from the wall clock.
TEST_F(DWMoreVideosCellTest, DateLinesAsATable) {
  const double now = fnd::clock()->wallTime().secondsSince1970;
  struct Row {
    std::optional<double> daysBack;
    std::optional<double> seconds;
    std::string line;
  };
  const Row rows[] = {
      {2, 3725, "2 days ago (01:02:05)"},
      {2, 245, "2 days ago (4:05)"},
      {std::nullopt, std::nullopt, "just a moment ago (0:00)"},
  };
  for (const auto& r : rows) {
    auto c = row();
    auto v = video("1");
    if (r.daysBack) v->setPublishDate(fnd::Date{now - *r.daysBack * 86400});
    v->setDuration(r.seconds);
    c->configureVideo(v);
    EXPECT_EQ(c->videoPostTime()->text(), r.line);
    EXPECT_EQ(c->videoTitle()->text(), "Video 1");
  }
}

TEST_F(DWMoreVideosCellTest, TheSameVideoChangesNothingAndALongTitleWraps) {
  auto c = row();
  auto v = video("1", url("/16x9.png"));
  v->setTitle("A rather long title that needs a second line to be read in full");
  c->configureVideo(v);
  c->videoTitle()->setText("changed by hand");
  c->configureVideo(v);
  // The hand-set text outlasting the second configureVideo shows that the same video object is
  // skipped; the single request to /16x9.png shows it too.
  EXPECT_EQ(c->videoTitle()->text(), "changed by hand");
  EXPECT_TRUE(settle());
  EXPECT_EQ(requestsFor("/16x9.png"), 1u);
  ASSERT_TRUE(c->thumbnail()->image());

  c->configureVideo(video("2"));
  c->videoTitle()->setText(v->title().value());
  // The long title, put straight on the label, has to take more than one line at the label's
  // current size.
  EXPECT_GT(c->videoTitle()->displayedLines(c->videoTitle()->bounds().size).size(), 1u);
}

TEST_F(DWMoreVideosCellTest, AReusedRowNeverShowsTheEarlierPicture) {
  auto gate = holdPicture("/slow.png", 10, 10);
  auto c = row();
  c->configureVideo(video("1", url("/slow.png")));
  // Waiting for the request to arrive makes sure it is in flight before the row moves to a video
  // with no thumbnail.
  ASSERT_TRUE(runUntil([&] { return gate->arrivedCount() == 1; }));
  c->configureVideo(video("2"));
  gate->open();
  EXPECT_TRUE(settle());
  EXPECT_FALSE(c->thumbnail()->image());
}

}  // namespace
