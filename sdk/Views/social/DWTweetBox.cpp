/*
 * Runs the tweet box from start to send. The strip, field and "Send" button are built once, at the
 * top of the first view given. `show` moves the strip to that view's bottom and focuses the field,
 * or leaves the focus to the strip's first arrival in a window. Keyboard notices lift the strip
 * above the keyboard and reset its text, or take the strip away. `finishComment` builds the
 * outgoing text, checks it and hands it to `DWTwitterCore`. Every callback holds the box weakly,
 * and the box must be owned by a `shared_ptr` before `area` or `show`, since both call
 * `shared_from_this`.
 */
#include "sdk/Views/social/DWTweetBox.h"

#include <algorithm>
#include <cctype>

#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWKeyboardFunctions.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "ui/AlertView.h"
#include "ui/Font.h"
#include "ui/Window.h"

namespace {

// The box's strip. A box that opens on a screen covered by another (the
// Twitter login page, whose success opens it) cannot take typing then: its
// field takes it once the strip is in a window again.
class DWTweetBoxArea : public ui::View {
public:
  using View::View;
  // Keeps one pending focus; a second call replaces the first.
  void focusWhenShown(std::function<void()> focus) { focus_ = std::move(focus); }
  void didMoveToWindow() override {
    View::didMoveToWindow();
    if (!window() || !focus_) return;
    // On the next turn, once the screen is back and its layout done.
    fnd::RunLoop::main().post(std::move(focus_));
    // A moved-from `std::function` has an unspecified state, so it is emptied here and a later
    // window change posts nothing more.
    focus_ = nullptr;
  }

private:
  std::function<void()> focus_;
};

}  // namespace

DWTweetBox::DWTweetBox(std::function<std::string()> placeholder, ReplyTargetSource replyTo)
    : placeholder_(std::move(placeholder)), replyTo_(std::move(replyTo)) {}

// Worked cases with name "bob": "@Bob hi" is kept as it is. "@bobby hi" matches the first four
// characters, but its next character 'b' continues the name, so it becomes "@bob @bobby hi".
std::string DWTweetBox::replyText(const std::string& text, const std::string& authorScreenName) {
  // An empty text stays empty, and an empty author name leaves the text unchanged.
  if (text.empty() || authorScreenName.empty()) return text;
  const std::string mention = "@" + authorScreenName;
  const std::size_t end = mention.size();
  // Names are the same whatever their case; the mention ends where the name does.
  const bool namesAuthor =
      text.size() >= end && fnd::asciiLowercase(text.substr(0, end)) == fnd::asciiLowercase(mention);
  // A letter, digit or underscore right after the mention means a longer name follows.
  const bool nameEnds =
      text.size() == end || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_');
  return namesAuthor && nameEnds ? text : mention + " " + text;
}

const std::shared_ptr<ui::View>& DWTweetBox::area(const std::shared_ptr<ui::View>& view) {
  // The box is rebuilt if any of its three views is missing.
  if (!area_ || !field_ || !sendButton_) make(view);
  return area_;
}

void DWTweetBox::make(const std::shared_ptr<ui::View>& view) {
  const double W = view->bounds().width();
  area_ = ui::make<DWTweetBoxArea>(gfx::Rect(0, 0, W, kHeight));
  area_->setBackgroundColor(gfx::Color::white(0.8, 1));
  view->addSubview(area_);

  const gfx::Rect box = area_->bounds();
  field_ = ui::make<ui::TextField>(gfx::Rect(5, 5, box.width() - 10, box.height() - 10));
  field_->setFont(ui::Font::systemFontOfSize(DWIsPad() ? 20 : 16));
  field_->setReturnKeyType(ui::ReturnKeyType::Done);
  // `shared_from_this` throws `std::bad_weak_ptr` if no `shared_ptr` owns the box.
  field_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
  field_->setBackgroundColor(gfx::Color::whiteColor());
  field_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  field_->setPlaceholder("Write a comment...");
  field_->setTextColor(gfx::Color::blackColor());
  // The box owns the field and button, so their actions hold it weakly to avoid a cycle.
  std::weak_ptr<DWTweetBox> weak = shared_from_this();
  field_->addTarget(
      this,
      [weak](ui::Control& field) {
        if (auto s = weak.lock()) s->textFieldDidChange(static_cast<ui::TextField&>(field));
      },
      ui::ControlEvents::EditingChanged);
  area_->addSubview(field_);

  const gfx::Rect f = field_->frame();
  sendButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  sendButton_->setFrame({f.maxX() + 15, f.minY(), W - f.maxX() - 10, f.height()});
  sendButton_->setTitle("Send", ui::ControlState::Normal);
  sendButton_->setTitleColor(gfx::Color::lightGrayColor(), ui::ControlState::Normal);
  sendButton_->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto s = weak.lock()) s->sendBtnAction();
      },
      ui::ControlEvents::TouchUpInside);
  sendButton_->setAutoresizingMask(ui::Autoresizing::FlexibleRightMargin);
  area_->addSubview(sendButton_);
}

void DWTweetBox::show(const std::shared_ptr<ui::View>& view) {
  area(view);
  // Removing and adding the strip again puts it on top of `view`, even if it was made in another
  // view.
  area_->removeFromSuperview();
  gfx::Rect f = area_->frame();
  // For example, a view 480 high puts the strip at y 436.
  f.origin.y = view->bounds().height() - f.height();
  area_->setFrame(f);
  view->addSubview(area_);
  if (area_->window()) {
    field_->becomeFirstResponder();
    return;
  }
  std::weak_ptr<DWTweetBox> weak = shared_from_this();
  static_cast<DWTweetBoxArea&>(*area_).focusWhenShown([weak] {
    // Checked again when the focus runs, since the box may have been closed or moved out of the
    // window in the meantime.
    if (auto s = weak.lock(); s && s->isShown() && s->area_->window()) s->field_->becomeFirstResponder();
  });
}

void DWTweetBox::observeKeyboard() {
  // Removing the observers first means calling this twice does not register twice.
  stopObservingKeyboard();
  std::weak_ptr<DWTweetBox> weak = shared_from_this();
  auto& center = fnd::NotificationCenter::defaultCenter();
  center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const fnd::Notification& n) {
    if (auto s = weak.lock()) s->keyboardWillShow(n);
  });
  center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const fnd::Notification& n) {
    if (auto s = weak.lock()) s->keyboardWillHide(n);
  });
}

void DWTweetBox::stopObservingKeyboard() {
  auto& center = fnd::NotificationCenter::defaultCenter();
  center.removeObserver(this, ui::kKeyboardWillShowNotification);
  center.removeObserver(this, ui::kKeyboardWillHideNotification);
}

void DWTweetBox::keyboardWillShow(const fnd::Notification& notification) {
  // Ignored while the strip is in no view, for example after a send or a keyboard hide.
  if (!isShown()) return;
  auto view = area_->superview();
  const double duration = notification.userInfo.value<double>(ui::kKeyboardAnimationDurationKey).value_or(0.25);
  // On the keyboard's top in the screen's view (which may end above the
  // window's bottom), never below the view's bottom.
  const double bottom = view->bounds().height();
  const double keyboardTop = DWKeyboardTopInView(notification, *view).value_or(bottom);
  // For example, with a view 480 high, a keyboard top at 264 gives y 220. A keyboard top below the
  // view's bottom is clamped, giving y 436.
  const double top = std::min(bottom, keyboardTop) - area_->frame().height();
  std::weak_ptr<ui::View> weakArea = area_;
  std::weak_ptr<ui::View> weakView = view;
  ui::View::animate(
      duration,
      [weakArea, top] {
        if (auto a = weakArea.lock()) {
          gfx::Rect f = a->frame();
          f.origin.y = top;
          a->setFrame(f);
        }
      },
      [weakArea, weakView](bool) {
        auto a = weakArea.lock();
        auto v = weakView.lock();
        // Brought to the front only if the strip is still in the view it was animated in.
        if (a && v && a->superview() == v) v->bringSubviewToFront(a);
      });
  const gfx::Rect box = area_->bounds();
  // With a strip 320 wide, the field is 250 wide and ends at x 255, so "Send" sits at x 260 and is
  // 55 wide.
  field_->setFrame({5, 5, box.width() - 70, box.height() - 10});
  const gfx::Rect f = field_->frame();
  sendButton_->setFrame({f.maxX() + 5, f.minY(), view->bounds().width() - f.maxX() - 10, f.height()});
  // Each keyboard appearance resets the text to the placeholder, so "Send" turns grey again.
  field_->setText(placeholderText());
  setSendButtonTextColorWithMessageText(field_->text());
}

void DWTweetBox::keyboardWillHide(const fnd::Notification&) {
  if (!area_) return;
  // After this `isShown` is false, so later keyboard notices do nothing until `show` runs again.
  area_->removeFromSuperview();
  field_->resignFirstResponder();
}

void DWTweetBox::setSendButtonTextColorWithMessageText(const std::string& text) {
  if (!sendButton_) return;
  // Blue only when the text is non-empty and differs from the placeholder.
  const bool saysMore = !text.empty() && text != placeholderText();
  sendButton_->setTitleColor(saysMore ? gfx::Color::blueColor() : gfx::Color::lightGrayColor(),
                             ui::ControlState::Normal);
}

void DWTweetBox::textFieldDidChange(ui::TextField& textField) { setSendButtonTextColorWithMessageText(textField.text()); }

// The return key and "Send" both end here.
bool DWTweetBox::textFieldShouldReturn(ui::TextField&) {
  finishComment();
  return true;
}

void DWTweetBox::sendBtnAction() {
  if (field_) textFieldShouldReturn(*field_);
}

void DWTweetBox::finishComment() {
  if (!field_) return;
  const std::string typed = field_->text();
  const std::optional<ReplyTarget> target = replyTo_ ? replyTo_() : std::nullopt;
  // For example, "hi" answering author "bob" goes out as "@bob hi", so the added mention counts
  // toward the limit below.
  const std::string text = target ? replyText(typed, target->authorScreenName) : typed;
  // The length is measured in UTF-16 units and is checked before the placeholder check.
  if (fnd::utf16Length(text) > kMaxLength) {
    DWShowSelfDismissingAlert("Error", "Message is longer then 140 symbols", kTooLongAlertSeconds);
    return;
  }
  if (typed == placeholderText()) {
    DWShowSelfDismissingAlert("Error", "Message is empty", kEmptyAlertSeconds);
    return;
  }
  // The box closes before the post is made, and the result is reported from the post's callback.
  // With no reply target, the status ID is empty.
  area_->removeFromSuperview();
  field_->resignFirstResponder();
  DWTwitterCore::sharedManager()->replyMessage(target ? target->statusID : std::string(), text, [](bool ok) {
    DWShowSelfDismissingAlert("", ok ? "Tweet Successful" : "Tweet Failed", kResultAlertSeconds);
  });
}
