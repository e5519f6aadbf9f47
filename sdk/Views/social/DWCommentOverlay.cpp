/*
 * Builds the comment overlay's views lazily and shows and hides them as one group. make() creates
 * each missing view once and sizes the panel and buttons from the box's frame. It then adds any
 * view that has no superview to the key window. show() and hide() call through views(), so a
 * missing Send is skipped everywhere. Both use alpha, through isShown(), as the only state. The
 * overlay must be owned by a shared_ptr: make() captures weak_from_this() and the fades capture
 * shared_from_this().
 */
#include "sdk/Views/social/DWCommentOverlay.h"

#include "sdk/Common/DWValueFunctions.h"
#include "ui/Application.h"
#include "ui/Window.h"

DWCommentOverlay::DWCommentOverlay(std::function<void()> send, std::function<void()> cancel, Emptying emptying,
                                   double panelMargin)
    : send_(std::move(send)), cancel_(std::move(cancel)), emptying_(emptying), panelMargin_(panelMargin) {}

DWCommentOverlay::~DWCommentOverlay() {
  // views() skips null members, so an overlay whose make() never ran removes nothing.
  for (const auto& v : views()) v->removeFromSuperview();
}

std::vector<std::shared_ptr<ui::View>> DWCommentOverlay::views() const {
  std::vector<std::shared_ptr<ui::View>> out;
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           backdrop_, commentControlBackground_, commentBox_, sendCommentButton_, cancelCommentButton_})
    if (v) out.push_back(v);
  return out;
}

std::shared_ptr<ui::Button> DWCommentOverlay::makeButton(const std::string& title, std::function<void()> action) {
  // Each button starts invisible and ignores touches; only show() turns them on. The action runs
  // with no target object and only if it is non-empty.
  auto b = ui::Button::buttonWithType(ui::ButtonType::System);
  b->setTitle(title);
  b->setBackgroundColor(gfx::Color::lightGrayColor());
  b->setAlpha(0);
  b->setUserInteractionEnabled(false);
  b->addTarget(
      nullptr, [action = std::move(action)](ui::Control&) { if (action) action(); }, ui::ControlEvents::TouchUpInside);
  return b;
}

bool DWCommentOverlay::make() {
  auto window = ui::Application::shared()->keyWindow();
  if (!window) return false;
  const auto bounds = window->bounds();
  if (!backdrop_) {
    backdrop_ = ui::make<ui::View>(bounds);
    backdrop_->setBackgroundColor(gfx::Color::blackColor());
    backdrop_->setAlpha(0);
  }
  if (!commentBox_) {
    commentBox_ = ui::make<ui::TextView>();
    // On an iPad the box is centred from the window's midpoint; elsewhere it sits at a fixed
    // origin.
    commentBox_->setFrame(DWIsPad() ? gfx::Rect(bounds.midX() - kBoxWidth / 2, bounds.midY() - kBoxHeight / 2,
                                                kBoxWidth, kBoxHeight)
                                    : gfx::Rect(20, 84, kBoxWidth, kBoxHeight));
    commentBox_->layer().setCornerRadius(2);
    commentBox_->setClipsToBounds(true);
    commentBox_->setAlpha(0);
    commentBox_->setUserInteractionEnabled(false);
  }
  // The panel and buttons are made once from this frame. For example, a box at (20, 84, 280, 140)
  // with margin 5 gives a panel at (15, 79, 290, 200). Cancel is then at (20, 224, 93.3, 50) and
  // Send at (206.7, 224, 93.3, 50).
  const auto box = commentBox_->frame();
  if (!commentControlBackground_) {
    commentControlBackground_ =
        ui::make<ui::View>(gfx::Rect(box.minX() - panelMargin_, box.minY() - panelMargin_,
                                     box.width() + 2 * panelMargin_, box.height() + 60));
    commentControlBackground_->setBackgroundColor(gfx::Color::lightGrayColor());
    commentControlBackground_->layer().setCornerRadius(2);
    commentControlBackground_->setClipsToBounds(true);
    commentControlBackground_->setAlpha(0);
  }
  // The buttons hold the overlay weakly: it is its owner's.
  std::weak_ptr<DWCommentOverlay> weak = weak_from_this();
  // Without a send action no Send button is ever made, so later code null-checks it.
  if (!sendCommentButton_ && send_) {
    sendCommentButton_ = makeButton("Send", [weak] {
      if (auto self = weak.lock(); self && self->send_) self->send_();
    });
    sendCommentButton_->setFrame(gfx::Rect(box.maxX() - box.width() / 3, box.maxY(), box.width() / 3, kButtonHeight));
  }
  if (!cancelCommentButton_) {
    cancelCommentButton_ = makeButton("Cancel", [weak] {
      if (auto self = weak.lock(); self && self->cancel_) self->cancel_();
    });
    cancelCommentButton_->setFrame(gfx::Rect(box.minX(), box.maxY(), box.width() / 3, kButtonHeight));
  }
  // Only views without a superview are added, so repeated make() calls do not add them twice.
  for (const auto& v : views())
    if (!v->superview()) window->addSubview(v);
  return true;
}

void DWCommentOverlay::show() {
  // Does nothing if there is no key window or the box is already visible.
  if (!make() || isShown()) return;
  // OnShow and OnShowAndHide both clear the text here; only Never keeps it.
  if (emptying_ != Emptying::Never) commentBox_->setText("");
  commentBox_->setUserInteractionEnabled(true);
  if (sendCommentButton_) sendCommentButton_->setUserInteractionEnabled(true);
  cancelCommentButton_->setUserInteractionEnabled(true);
  commentBox_->becomeFirstResponder();
  if (auto window = commentBox_->superview()) {
    for (const auto& v : views()) window->bringSubviewToFront(v);
  }
  // The block holds the overlay strongly, so it stays alive until the fade runs.
  auto self = shared_from_this();
  ui::View::animate(kFadeSeconds, [self] {
    self->commentBox_->setAlpha(1);
    self->backdrop_->setAlpha(0.75);
    if (self->sendCommentButton_) self->sendCommentButton_->setAlpha(1);
    self->cancelCommentButton_->setAlpha(1);
    self->commentControlBackground_->setAlpha(0.85);
  });
}

void DWCommentOverlay::hide() {
  if (!isShown()) return;
  commentBox_->setUserInteractionEnabled(false);
  if (sendCommentButton_) sendCommentButton_->setUserInteractionEnabled(false);
  cancelCommentButton_->setUserInteractionEnabled(false);
  commentBox_->resignFirstResponder();
  // Only OnShowAndHide clears the text on hide; OnShow leaves it until the next show().
  if (emptying_ == Emptying::OnShowAndHide) commentBox_->setText("");
  if (auto window = commentBox_->superview()) {
    for (const auto& v : views()) window->sendSubviewToBack(v);
  }
  auto self = shared_from_this();
  ui::View::animate(kFadeSeconds, [self] {
    for (const auto& v : self->views()) v->setAlpha(0);
  });
}
