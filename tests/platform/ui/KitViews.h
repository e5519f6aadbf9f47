#pragma once
// Small views the screen tests build their screens from.
#include <functional>
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

namespace kit_views {

inline std::shared_ptr<ui::Label> label(const std::string& text, gfx::Rect frame) {
  auto l = ui::make<ui::Label>(frame);
  l->setText(text);
  return l;
}

// A button titled `title`; a tap inside runs `action`.
inline std::shared_ptr<ui::Button> button(const std::string& title, gfx::Rect frame,
                                          std::function<void()> action = {}) {
  auto b = ui::make<ui::Button>(frame);
  b->setTitle(title);
  if (action) b->addTarget(nullptr, [action](ui::Control&) { action(); }, ui::ControlEvents::TouchUpInside);
  return b;
}

// A screen titled `title` whose view is white (opaque: it hides what is under it).
inline std::shared_ptr<ui::ViewController> screen(const std::string& title) {
  auto vc = ui::make<ui::ViewController>();
  vc->setTitle(title);
  vc->view()->setBackgroundColor(gfx::Color::whiteColor());
  return vc;
}

}  // namespace kit_views
