/*
 * Checks the comment cell's height and layout, its posted-time line, the like toggle with its
 * notification, and which link addresses its text view lets through. The fixture can show a key
 * window of a chosen width, because the cell takes its text column width from the window rather
 * than from its own frame. Each cell is built in the table's order: height from the data, then
 * frame, configure and layout.
 */
#include "sdk/Views/social/DWFacebookCommentCell.h"

#include <gtest/gtest.h>

#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWCommon.h"
#include "support/PlatformTest.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Synthetic.h"
#include "ui/testing/TextViewTestPeer.h"

namespace {

class DWFacebookCommentCellTest : public testing_support::PlatformTest {
protected:
  // Replaces any earlier window; the 480 height plays no part in the checks.
  void showWindow(double width) {
    window = ui::make<ui::Window>(gfx::Rect(0, 0, width, 480));
    window->makeKeyAndVisible();
  }
  std::shared_ptr<DWFacebookCommentCell> cell(const nlohmann::json& data) {
    auto c = DWFacebookCommentCell::initWithStyle(ui::TableViewCellStyle::Default, "DWFacebookCommentCell");
    const DWFeedComment comment(data);
    c->setFrame({0, 0, 300, DWFacebookCommentCell::heightForCellWithData(comment)});
    c->configureCellWithData(comment);
    c->layoutSubviews();
    return c;
  }
  std::shared_ptr<ui::Window> window;
};

TEST_F(DWFacebookCommentCellTest, HeightsFollowTheTextAtTheWindowsWidth) {
  const std::string longText(400, 'a');
  struct Row {
    const char* name;
    const char* message;
    bool onlyFixed;
  };
  // Empty and all-space messages count as no text and give only the fixed 68. Any real text adds
  // exactly the height of its text area.
  const Row rows[] = {
      {"no message", "", true},
      {"only spaces", "    ", true},
      {"a short text", "Lovely film", false},
      {"a long text", "word word word word word word word word word word word word word word word word", false},
  };
  showWindow(320);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const nlohmann::json data = {{"message", r.message}};
    const double height = DWFacebookCommentCell::heightForCellWithData(DWFeedComment(data));
    auto c = cell(data);
    const auto text = c->descriptionView()->frame();
    if (r.onlyFixed) {
      EXPECT_EQ(height, 68);
      EXPECT_EQ(text.height(), 0) << "an empty text area";
    } else {
      EXPECT_GT(height, 68);
      EXPECT_DOUBLE_EQ(text.height(), height - 68);
    }
    // The width is 240 = 320 - 80.
    EXPECT_EQ(text.width(), 240) << "the window's width less 80";
    // The posted line sits 10 below the text's bottom at x = 70, so it moves with the text height.
    EXPECT_EQ(c->postedLabel()->frame(), gfx::Rect(70, text.maxY() + 10, 200, 18));
  }
  // The text column follows the window, not the row.
  showWindow(768);
  auto wide = cell({{"message", "Lovely film"}});
  EXPECT_EQ(wide->descriptionView()->frame().width(), 688);
  EXPECT_EQ(wide->frame().width(), 300);
}

TEST_F(DWFacebookCommentCellTest, PostedLineReadsTheTimeInGMT) {
  const auto created = DWDateFromUTCDateString("2015-03-12T10:22:33");
  ASSERT_TRUE(created);
  auto c = cell({{"createdTime", "2015-03-12T10:22:33"}, {"userName", "Ann"}, {"id", "c1"}});
  // The cell's pattern joins date and time with a hyphen, so it is fed that form rather than the
  // ISO one. Its result must equal the UTC-parsed date, which shows the pattern reads in GMT.
  EXPECT_EQ(c->dateFormat().parse("2015-03-12-10:22:33"), created);
  EXPECT_EQ(c->postedLabel()->text(), "Posted " + DWRelativeTimeFromDate(created));
  EXPECT_EQ(c->titleLabel()->text(), "Ann");
  EXPECT_EQ(c->commentId(), "c1");
  // A time the pattern cannot read leaves the line empty.
  EXPECT_EQ(cell({{"createdTime", "yesterday"}})->postedLabel()->text(), "");
}

TEST_F(DWFacebookCommentCellTest, IncrementLikesTwiceComesBack) {
  // Both starting states are run, so the toggle is checked in each direction.
  for (bool likes : {false, true}) {
    SCOPED_TRACE(likes);
    auto c = cell({{"userLikes", likes}, {"id", "c2"}});
    EXPECT_EQ(c->liked(), likes);
    EXPECT_EQ(c->likeButton()->isSelected(), likes);
    c->incrementLikes();
    EXPECT_EQ(c->liked(), !likes);
    // The toggle also writes into the data the cell holds, not only into its own flag.
    EXPECT_EQ(c->dataDictionary().userLikes(), !likes);
    EXPECT_EQ(c->likeButton()->isSelected(), !likes);
    c->incrementLikes();
    EXPECT_EQ(c->liked(), likes);
    EXPECT_EQ(c->dataDictionary().userLikes(), likes);
    EXPECT_EQ(c->likeButton()->isSelected(), likes);
    // The button stays hidden throughout; only its selected state follows the like.
    EXPECT_TRUE(c->likeButton()->isHidden());
  }
}

TEST_F(DWFacebookCommentCellTest, LikeNotificationAndLinks) {
  auto c = cell({{"userLikes", true}, {"id", "c3"}});
  std::optional<fnd::Dictionary> heard;
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, kDWFacebookLikeCommentNotification, [&](const fnd::Notification& n) { heard = n.userInfo; });
  c->actionLike(nullptr);
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  ASSERT_TRUE(heard);
  EXPECT_EQ(*heard->get<std::string>("commentId"), "c3");
  EXPECT_EQ(*heard->get<bool>("cell_liked"), true);

  struct Row {
    const char* url;
    bool opens;
  };
  // Only http and https pass; javascript, file, tel and an empty address are refused.
  const Row rows[] = {{"https://example.com/a", true}, {"http://example.com", true}, {"javascript:alert(1)", false},
                      {"file:///etc/passwd", false},   {"tel:123", false},           {"", false}};
  for (const auto& r : rows) EXPECT_EQ(c->textViewShouldInteractWithURL(*c->descriptionView(), r.url), r.opens) << r.url;
  // Detection is limited to links, and the text is not editable.
  EXPECT_EQ(ui::TextViewTestPeer::dataDetectorTypes(*c->descriptionView()), ui::DataDetectorTypes::Link);
  EXPECT_FALSE(c->descriptionView()->isEditable());
}

// A mail address in a comment is a link that a tap opens with the system,
// as a web address is; one the check of addresses opened outside refuses
// is drawn as text.
TEST_F(DWFacebookCommentCellTest, ATappedMailAddressOpensWithTheSystem) {
  showWindow(320);
  auto c = cell({{"id", "c1"}, {"message", "Write to crew@tide.example, not crew@xn--zz.example"}});
  window->addSubview(c);
  // Lays the text out inside the window so that link rects exist to tap.
  window->layoutIfNeeded();
  auto text = c->descriptionView();
  const auto links = text->links();
  // Only the first address becomes a link; the second stays plain text.
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links.front().url, "mailto:crew@tide.example");
  const auto piece = text->rectsForLink(links.front()).front();
  // Taps the middle of the first rect the link occupies.
  ui::testing::tap(text, {piece.midX(), piece.midY()});
  // The tap must reach the application's open call exactly once, with the mailto address.
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()),
            std::vector<std::string>{"mailto:crew@tide.example"});
}

}  // namespace
