#include <gtest/gtest.h>

#include "fnd/NotificationCenter.h"
#include "support/PlatformTest.h"
#include "ui/Application.h"
#include "ui/LayerNode.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/LayerNodeTestPeer.h"

namespace {

using gfx::Rect;

class LayerAndRotationTest : public testing_support::PlatformTest {};

TEST_F(LayerAndRotationTest, FiniteAnimationsEndOnTheClockEndlessOnesStay) {
  auto v = ui::make<ui::View>(Rect(0, 0, 26, 26));
  auto emitter = std::make_shared<ui::EmitterLayer>();
  emitter->setFrame(v->bounds());
  auto cell = std::make_shared<ui::EmitterCell>();
  cell->name = "ball";
  cell->birthRate = 1500;
  emitter->setEmitterCells({cell});
  v->layer().addSublayer(emitter);
  ASSERT_EQ(ui::SublayerHostTestPeer::sublayers(v->layer()).size(), 1u);
  EXPECT_EQ(ui::LayerNodeTestPeer::superlayer(*emitter), &v->layer());

  auto circle = std::make_shared<ui::KeyframeAnimation>();
  circle->keyPath = "emitterPosition";
  circle->path = ui::Path::ellipseInRect({0, 0, 26, 26});
  circle->duration = 1;
  circle->repeatCount = ui::Animation::kInfinity;
  circle->calculationMode = ui::AnimationCalculationMode::Paced;
  std::vector<bool> stops;
  circle->onStop = [&](bool finished) { stops.push_back(finished); };
  emitter->addAnimation(circle, "circularAnimation");
  auto fade = std::make_shared<ui::BasicAnimation>();
  fade->keyPath = "opacity";
  fade->duration = 0.5;
  fade->onStop = [&](bool finished) { stops.push_back(finished); };
  emitter->addAnimation(fade, "fade");
  advance(0.5);
  EXPECT_EQ(emitter->animationKeys(), std::vector<std::string>{"circularAnimation"});
  advance(100);
  EXPECT_EQ(emitter->animationForKey("circularAnimation"), circle);
  emitter->removeAllAnimations();
  EXPECT_EQ(stops, (std::vector<bool>{true, false}));
  EXPECT_EQ(circle->path.pointAt(0.25).y, 26);  // a quarter turn from the right: the bottom
  emitter->removeFromSuperlayer();
  EXPECT_TRUE(ui::SublayerHostTestPeer::sublayers(v->layer()).empty());
}

struct Turning : ui::ViewController {
  std::vector<std::string>* log;
  unsigned mask = ui::InterfaceOrientationMask::All;
  explicit Turning(std::vector<std::string>* l) : log(l) {}
  unsigned supportedInterfaceOrientations() override { return mask; }
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) override {
    log->push_back("will " + std::to_string(static_cast<int>(view()->bounds().size.width)));
  }
  void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) override {
    log->push_back("animate " + std::to_string(static_cast<int>(view()->bounds().size.width)));
  }
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override {
    log->push_back("did from " + std::to_string(static_cast<int>(from)));
  }
};

TEST_F(LayerAndRotationTest, RotationFollowsTheAllowedOrientations) {
  std::vector<std::string> log;
  auto screen = ui::make<Turning>(&log);
  auto nav = ui::NavigationController::withRoot(screen);
  auto window = ui::make<ui::Window>(Rect(0, 0, 375, 667));
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  auto app = ui::Application::shared();
  EXPECT_TRUE(app->rotateInterface(ui::InterfaceOrientation::LandscapeLeft));
  EXPECT_EQ(log, (std::vector<std::string>{"will 375", "animate 667", "did from 1"}));
  EXPECT_EQ(app->statusBarOrientation(), ui::InterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(screen->interfaceOrientation(), ui::InterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(window->bounds().size, gfx::Size(667, 375));
  screen->mask = ui::InterfaceOrientationMask::Portrait;
  EXPECT_FALSE(app->rotateInterface(ui::InterfaceOrientation::LandscapeRight));
  EXPECT_TRUE(app->rotateInterface(ui::InterfaceOrientation::Portrait));
  EXPECT_EQ(window->bounds().size, gfx::Size(375, 667));
}

TEST_F(LayerAndRotationTest, KeyboardComesWithTextInputs) {
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto a = ui::make<ui::TextField>(Rect(0, 0, 100, 30));
  auto b = ui::make<ui::TextField>(Rect(0, 40, 100, 30));
  window->addSubview(a);
  window->addSubview(b);
  std::vector<std::string> seen;
  auto& center = fnd::NotificationCenter::defaultCenter();
  for (auto* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardWillHideNotification,
                     ui::kTextFieldTextDidBeginEditingNotification})
    center.addObserver(this, name, [&](const fnd::Notification& n) { seen.push_back(n.name); });
  gfx::Rect shownFrame;
  center.addObserver(this, ui::kKeyboardWillShowNotification, [&](const fnd::Notification& n) {
    shownFrame = n.userInfo.value<gfx::Rect>(ui::kKeyboardFrameEndKey).value_or(gfx::Rect{});
  });
  a->becomeFirstResponder();
  b->becomeFirstResponder();  // the keyboard stays up
  window->endEditing(true);
  // The field's begin-editing notification comes before the keyboard's.
  EXPECT_EQ(seen, (std::vector<std::string>{"UITextFieldTextDidBeginEditingNotification", "UIKeyboardWillShowNotification",
                                            "UITextFieldTextDidBeginEditingNotification",
                                            "UIKeyboardWillHideNotification"}));
  EXPECT_EQ(shownFrame, Rect(0, 264, 320, 216));
  center.removeObserver(this);
}

}  // namespace
