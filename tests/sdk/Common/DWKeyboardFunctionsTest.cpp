#include "sdk/Common/DWKeyboardFunctions.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {

class DWKeyboardFunctionsTest : public testing_support::PlatformTest {};

fnd::Notification keyboardNotice(std::optional<gfx::Rect> frame) {
  fnd::Notification n;
  n.name = ui::kKeyboardWillShowNotification;
  if (frame) n.userInfo.set(ui::kKeyboardFrameEndKey, *frame);
  n.userInfo.set(ui::kKeyboardAnimationDurationKey, 0.25);
  return n;
}

// The keyboard of a 320 × 568 window (its top 216 points above the bottom),
// seen from views that lie in the window in several ways.
TEST_F(DWKeyboardFunctionsTest, TheKeyboardsTopInAViewsCoordinates) {
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 568));
  // A content area ending on a 49-point bar, and a screen in it below a
  // 64-point band.
  auto content = ui::make<ui::View>(gfx::Rect(0, 0, 320, 519));
  auto screen = ui::make<ui::View>(gfx::Rect(0, 64, 320, 455));
  auto scrolled = ui::make<ui::ScrollView>(gfx::Rect(0, 100, 320, 300));
  window->addSubview(content);
  content->addSubview(screen);
  screen->addSubview(scrolled);
  scrolled->setContentSize({320, 2000});
  scrolled->setContentOffset({0, 250});
  const gfx::Rect keyboard(0, 352, 320, 216);
  struct Case {
    const char* name;
    const ui::View* view;
    double top;
  };
  const Case cases[] = {
      {"the window", window.get(), 352},
      {"the content area", content.get(), 352},
      {"a screen below the band", screen.get(), 352 - 64},
      {"a list scrolled by 250", scrolled.get(), 352 - 64 - 100 + 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DWKeyboardTopInView(keyboardNotice(keyboard), *c.view), c.top);
    const auto frame = DWKeyboardFrameInView(keyboardNotice(keyboard), *c.view);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size, keyboard.size);
  }
  EXPECT_FALSE(DWKeyboardTopInView(keyboardNotice(std::nullopt), *screen)) << "a notice without a frame";
}

}  // namespace
