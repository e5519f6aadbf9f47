#include "ui/MarqueeLabel.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/GraphicsContext.h"

namespace {

class MarqueeLabelTest : public testing_support::PlatformTest {};

// 20-point text is 10 points a character: "Twenty characters!!!" is 200 wide.
std::shared_ptr<ui::MarqueeLabel> marquee(double width, const std::string& text) {
  auto label = ui::make<ui::MarqueeLabel>(gfx::Rect(0, 0, width, 24));
  label->setFont(ui::Font::systemFontOfSize(20));
  label->setTrailingBuffer(20);
  label->setScrollDuration(15);
  label->setText(text);
  return label;
}

TEST_F(MarqueeLabelTest, ALongTextRunsRoundContinuouslyWithItsGap) {
  auto label = marquee(100, "Twenty characters!!!");
  ASSERT_TRUE(label->labelShouldScroll());
  // One cycle moves the text and its 20-point gap (220 points) in 15 s.
  const struct {
    double step;
    double offset;
  } steps[] = {{0, 0}, {7.5, 110}, {3.75, 165}, {3.75, 0}, {1.5, 22}};
  for (const auto& s : steps) {
    advance(s.step);
    EXPECT_NEAR(label->scrollOffset(), s.offset, 1e-6);
  }
  ui::RecordingGraphicsContext ctx;
  label->drawRect(ctx, label->bounds());
  auto texts = ctx.commandsOfKind(ui::DrawCommand::Kind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NEAR(texts[0].rect.origin.x, -22, 1e-6);
  EXPECT_NEAR(texts[1].rect.origin.x, -22 + 200 + 20, 1e-6);
}

TEST_F(MarqueeLabelTest, ShortTextsStayStill) {
  auto label = marquee(300, "Short");
  advance(5);
  EXPECT_FALSE(label->labelShouldScroll());
  EXPECT_EQ(label->scrollOffset(), 0);
}

TEST_F(MarqueeLabelTest, RestartPauseAndResume) {
  auto label = marquee(100, "Twenty characters!!!");
  advance(3);
  label->pauseLabel();
  EXPECT_TRUE(label->isPaused());
  advance(6);
  EXPECT_NEAR(label->scrollOffset(), 44, 1e-6);
  label->unpauseLabel();
  advance(3);
  EXPECT_NEAR(label->scrollOffset(), 88, 1e-6);
  label->restartLabel();
  EXPECT_EQ(label->scrollOffset(), 0);
  advance(1.5);
  label->setText("Another text of length");
  EXPECT_EQ(label->scrollOffset(), 0) << "new text starts from the beginning";
}

}  // namespace
