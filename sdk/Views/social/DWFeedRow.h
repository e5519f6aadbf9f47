#pragma once
// What the feed rows share: sending a button's taps to the row or to the
// row's delegate, the play button, finding the row of a tapped button, and
// emptying a row that rebuilds itself on reuse before it is built again.
#include <memory>

#include "sdk/Common/DWResourceFunctions.h"
#include "ui/Button.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

// The row of type Row a view (a button) sits in, or null.
template <class Row>
std::shared_ptr<Row> DWRowForSender(ui::View& sender) {
  for (auto view = sender.shared_from_this(); view; view = view->superview()) {
    if (auto row = std::dynamic_pointer_cast<Row>(view)) return row;
  }
  return nullptr;
}

// Removes every view of the row's content view, turns the selection style
// off and makes the content white.
void DWResetFeedRow(ui::TableViewCell& row);

// Makes a touch-up on `button` call `action` of the row while the row lives.
template <class Row>
void DWRowAction(Row& row, ui::Button& button, void (Row::*action)()) {
  std::weak_ptr<Row> weak = std::static_pointer_cast<Row>(row.shared_from_this());
  button.addTarget(
      &row,
      [weak, action](ui::Control&) {
        if (auto self = weak.lock()) ((*self).*action)();
      },
      ui::ControlEvents::TouchUpInside);
}

// The play button of a row's video: the bundle's "DWPlay.png", sized to it;
// a tap calls `play` on the row while the row lives.
template <class Row>
std::shared_ptr<ui::Button> DWRowPlayButton(Row& row, void (Row::*play)()) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setImage(DWGetImageFromBundle("DWPlay.png"), ui::ControlState::Normal);
  button->sizeToFit();
  DWRowAction(row, *button, play);
  return button;
}

// Makes a touch-up on `button` call `action` of the row's delegate (when it
// has one at the time) with the button.
template <class Row, class Delegate>
void DWRowDelegateAction(Row& row, ui::Button& button, void (Delegate::*action)(ui::Button&)) {
  std::weak_ptr<Row> weak = std::static_pointer_cast<Row>(row.shared_from_this());
  button.addTarget(
      &row,
      [weak, action](ui::Control& sender) {
        auto self = weak.lock();
        auto delegate = self ? self->delegate() : nullptr;
        if (delegate) ((*delegate).*action)(static_cast<ui::Button&>(sender));
      },
      ui::ControlEvents::TouchUpInside);
}
