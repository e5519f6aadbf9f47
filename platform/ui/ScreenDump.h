#pragma once
// A readable text picture of a window, stable from run to run: the
// controllers shown (the root, its children and what it presents), the view
// tree with class names, frames (in the superview), tags, texts and hidden
// flags (a hidden view's subviews are left out), and the visible alerts and
// action sheets.
#include <memory>
#include <string>

namespace ui {

class Window;
class View;
class ViewController;

std::string screenDump(const std::shared_ptr<Window>& window);
// The view tree alone, from any view.
std::string viewTreeDump(const std::shared_ptr<View>& view);
// The controller tree alone.
std::string controllerTreeDump(const std::shared_ptr<ViewController>& controller);

}  // namespace ui
