// The tweet box's place: laid at the bottom of its screen, then lifted so
// that its bottom edge meets the keyboard's top edge in the window, also in
// a screen of the menu container, which ends on its tab bar.
#include "sdk/Views/social/DWTweetBox.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "support/PlatformTest.h"
#include "support/ScreenHarness.h"
#include "ui/Window.h"

namespace {

class DWTweetBoxTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    auto phone = fnd::DeviceProfile::phone();
    phone.screenBounds = {320, 568};
    fnd::Device::setCurrent(phone);
  }
};

TEST_F(DWTweetBoxTest, InsideTheMenuContainerTheBoxSitsOnTheKeyboard) {
  auto screen = ui::make<ui::ViewController>();
  testing_support::MenuContainerHarness menu(screen);
  runUntilIdle();
  auto v = screen->view();
  ASSERT_LT(menu.inWindow(*v).maxY(), menu.window->bounds().height()) << "the screen ends above the tab bar";
  auto box = std::make_shared<DWTweetBox>([] { return std::string("@tide "); });
  box->observeKeyboard();
  box->show(v);
  runUntilIdle();
  ASSERT_TRUE(box->isShown());
  ASSERT_TRUE(box->field()->isFirstResponder());
  EXPECT_DOUBLE_EQ(menu.inWindow(*box->area()).maxY(), menu.keyboardTop());
  EXPECT_EQ(box->area()->frame().height(), DWTweetBox::kHeight);
  EXPECT_EQ(box->field()->text(), "@tide ");
  // The keyboard going takes the box away.
  box->field()->resignFirstResponder();
  runUntilIdle();
  EXPECT_FALSE(box->isShown());
  box->stopObservingKeyboard();
}

}  // namespace
