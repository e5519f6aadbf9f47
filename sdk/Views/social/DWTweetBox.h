#pragma once
// The box in which the Twitter screens write a tweet: a grey strip with a text
// field and a "Send" button, laid at the bottom of a screen and lifted above
// the keyboard. It opens prefilled with the screen's placeholder text (the
// names the tweet goes to), colours "Send" blue once the text says more,
// refuses a text over 140 UTF-16 units ("Message is longer then 140 symbols")
// or the untouched placeholder ("Message is empty"), and otherwise closes and
// posts the text through the Twitter session, reporting "Tweet Successful" or
// "Tweet Failed". A box that answers a tweet sends its text as a reply to it
// ("in_reply_to_status_id"), starting with the "@name" of the tweet's author,
// which Twitter needs to thread it under the tweet; any other box posts a new
// tweet.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fnd/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/View.h"

class DWTweetBox : public ui::TextFieldDelegate, public std::enable_shared_from_this<DWTweetBox> {
public:
  static constexpr double kHeight = 44;
  static constexpr std::size_t kMaxLength = 140;
  static constexpr float kTooLongAlertSeconds = 1.5;
  static constexpr float kEmptyAlertSeconds = 1;
  static constexpr float kResultAlertSeconds = 2;

  // The tweet a box answers: its id and its author's screen name.
  struct ReplyTarget {
    std::string statusID;
    std::string authorScreenName;
  };
  using ReplyTargetSource = std::function<std::optional<ReplyTarget>()>;

  // `placeholder` gives the text the box opens with, `replyTo` the tweet
  // the box answers when it sends (none: a new tweet).
  explicit DWTweetBox(std::function<std::string()> placeholder, ReplyTargetSource replyTo = {});
  ~DWTweetBox() override { stopObservingKeyboard(); }

  // Made on first use, in `view` (at its top) the first time.
  const std::shared_ptr<ui::View>& area(const std::shared_ptr<ui::View>& view);
  const std::shared_ptr<ui::View>& area() const { return area_; }
  const std::shared_ptr<ui::TextField>& field() const { return field_; }
  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
  bool isShown() const { return area_ && area_->superview(); }

  // Lays the box at the bottom of `view` and starts editing; on a screen out
  // of sight (the login page over it), once the screen is back in sight.
  void show(const std::shared_ptr<ui::View>& view);
  // Follows the keyboard's will-show and will-hide notices until
  // stopObservingKeyboard (the screen's appearance).
  void observeKeyboard();
  void stopObservingKeyboard();
  void keyboardWillShow(const fnd::Notification& notification);
  void keyboardWillHide(const fnd::Notification& notification);
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void textFieldDidChange(ui::TextField& textField);
  void sendBtnAction();
  void finishComment();
  void setSendButtonTextColorWithMessageText(const std::string& text);
  std::string placeholderText() const { return placeholder_ ? placeholder_() : std::string(); }
  // The text as it goes out: a reply's text starts with its author's
  // "@name" (put in front when the writer took it out; an empty text stays
  // empty).
  static std::string replyText(const std::string& text, const std::string& authorScreenName);

private:
  void make(const std::shared_ptr<ui::View>& view);
  std::function<std::string()> placeholder_;
  ReplyTargetSource replyTo_;
  std::shared_ptr<ui::View> area_;
  std::shared_ptr<ui::TextField> field_;
  std::shared_ptr<ui::Button> sendButton_;
};
