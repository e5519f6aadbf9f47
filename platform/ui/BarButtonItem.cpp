/*
 * Implements the item's appearance lookups and its action. Title attributes, background images and
 * back-button images are read from the item's own maps first, then from the shared appearance()
 * item, so a value set there answers for every item without its own. Image keys pair a state with
 * BarMetrics, so a Compact lookup never falls back to a Default entry. sendAction prefers the
 * stored action, then a custom view that is a Control.
 */
#include "ui/BarButtonItem.h"

#include "fnd/ProcessState.h"
#include "ui/Control.h"

namespace ui {

namespace {
struct ItemAppearance {
  BarButtonItem item;
};
}  // namespace

BarButtonItem& BarButtonItem::appearance() { return fnd::shared<ItemAppearance>()->item; }

std::optional<TextAttributes> BarButtonItem::titleTextAttributesForState(unsigned state) const {
  if (auto it = titleAttributes_.find(state); it != titleAttributes_.end()) return it->second;
  const BarButtonItem& a = appearance();
  // The appearance item itself skips the second lookup, which would only search the same map
  // again.
  if (this != &a) {
    if (auto it = a.titleAttributes_.find(state); it != a.titleAttributes_.end()) return it->second;
  }
  return std::nullopt;
}

void BarButtonItem::setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state, BarMetrics metrics) {
  backgroundImages_[{state, metrics}] = std::move(image);
}

std::shared_ptr<gfx::Image> BarButtonItem::backgroundImageForState(unsigned state, BarMetrics metrics) const {
  if (auto it = backgroundImages_.find({state, metrics}); it != backgroundImages_.end()) return it->second;
  const BarButtonItem& a = appearance();
  if (this != &a) {
    if (auto it = a.backgroundImages_.find({state, metrics}); it != a.backgroundImages_.end()) return it->second;
  }
  return nullptr;
}

void BarButtonItem::setBackButtonBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state,
                                                 BarMetrics metrics) {
  backButtonImages_[{state, metrics}] = std::move(image);
}

std::shared_ptr<gfx::Image> BarButtonItem::backButtonBackgroundImageForState(unsigned state,
                                                                             BarMetrics metrics) const {
  if (auto it = backButtonImages_.find({state, metrics}); it != backButtonImages_.end()) return it->second;
  const BarButtonItem& a = appearance();
  if (this != &a) {
    if (auto it = a.backButtonImages_.find({state, metrics}); it != a.backButtonImages_.end()) return it->second;
  }
  return nullptr;
}

bool BarButtonItem::sendAction() {
  if (!enabled_) return false;
  if (action_) {
    // Holds the item while the action runs so an action that drops the item's last owner does not
    // destroy it mid-call; for an item not owned by a shared_ptr, such as appearance(), the lock
    // is empty and nothing is held.
    auto keep = weak_from_this().lock();
    action_(*this);
    return true;
  }
  // A custom view that is a control acts on its own.
  if (auto c = std::dynamic_pointer_cast<Control>(customView_)) {
    c->sendActionsForControlEvents(ControlEvents::TouchUpInside);
    return true;
  }
  return false;
}

// The first of title, custom view, image and system item found is shown: a title "Save" with tag 3
// gives "['Save' tag 3]", a Done system item "[system 1]", its position in the enum.
std::string BarButtonItem::describe() const {
  std::string out = "[";
  if (!title_.empty())
    out += "'" + title_ + "'";
  else if (customView_)
    out += customView_->className();
  else if (image_)
    out += "image";
  else if (systemItem_ != BarButtonSystemItem::None)
    out += "system " + std::to_string(static_cast<int>(systemItem_));
  if (tag_) out += " tag " + std::to_string(tag_);
  return out + "]";
}

}  // namespace ui
