#pragma once
// The comment box of the feed screens, over the whole key window: a black
// backdrop, a light grey panel, the text box and its "Send" and "Cancel"
// buttons below it. The views are made on first use, added to the key window
// (when they have no superview) and start transparent and untouchable. The
// box is 280 × 140 at (20, 84), centred in the window on an iPad; the panel
// reaches 5 points around it and 60 below, the buttons are a third of the
// box wide and 50 high under its left and right ends.
//
// Without a send action there is no "Send" (the post page's box, whose text
// goes nowhere), and the panel may reach further around the box.
//
// show() (only while hidden) makes the box and the buttons take touches,
// puts the keyboard up, brings the five views to the front in the order
// backdrop, panel, box, Send, Cancel and fades them in over 0.5 s (box and
// buttons 1, backdrop 0.75, panel 0.85). hide() (only while shown) does the
// reverse: touches off, keyboard down, the views sent to the back in the
// same order and faded out. Each screen says when the text is emptied.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/TextView.h"
#include "ui/View.h"

class DWCommentOverlay : public std::enable_shared_from_this<DWCommentOverlay> {
public:
  static constexpr double kFadeSeconds = 0.5;
  static constexpr double kBoxWidth = 280;
  static constexpr double kBoxHeight = 140;
  static constexpr double kButtonHeight = 50;

  static constexpr double kPanelMargin = 5;

  // When the box's text is emptied.
  enum class Emptying { Never, OnShow, OnShowAndHide };

  // The actions of Send and Cancel (touch up inside); no Send without
  // `send`. The panel reaches `panelMargin` around the box.
  DWCommentOverlay(std::function<void()> send, std::function<void()> cancel, Emptying emptying,
                   double panelMargin = kPanelMargin);
  // The views leave the window with the overlay.
  ~DWCommentOverlay();

  // Makes the views (once) and puts them in the key window; false without a
  // key window.
  bool make();
  void show();
  void hide();
  // The box is visible (alpha above 0).
  bool isShown() const { return commentBox_ && commentBox_->alpha() > 0; }
  std::string text() const { return commentBox_ ? commentBox_->text() : std::string(); }

  const std::shared_ptr<ui::TextView>& commentBox() const { return commentBox_; }
  const std::shared_ptr<ui::View>& backdrop() const { return backdrop_; }
  const std::shared_ptr<ui::View>& commentControlBackground() const { return commentControlBackground_; }
  const std::shared_ptr<ui::Button>& sendCommentButton() const { return sendCommentButton_; }
  const std::shared_ptr<ui::Button>& cancelCommentButton() const { return cancelCommentButton_; }

private:
  std::shared_ptr<ui::Button> makeButton(const std::string& title, std::function<void()> action);
  // Backdrop, panel, box, Send (when there is one) and Cancel, in that order.
  std::vector<std::shared_ptr<ui::View>> views() const;
  std::function<void()> send_, cancel_;
  Emptying emptying_;
  double panelMargin_;
  std::shared_ptr<ui::View> backdrop_;
  std::shared_ptr<ui::TextView> commentBox_;
  std::shared_ptr<ui::View> commentControlBackground_;
  std::shared_ptr<ui::Button> sendCommentButton_;
  std::shared_ptr<ui::Button> cancelCommentButton_;
};
