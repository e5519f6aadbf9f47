/*
 * Makes the pieces tweet rows share: mention-coloured text, the text label, action buttons, count
 * captions, retweet and favourite images, failure alerts and link handling. The link check and
 * link opening use the same extra scheme list, so the kind of link DWTweetLinkOpens passes is the
 * kind DWOpenTweetLink opens.
 */
#include "sdk/Views/social/DWTweetText.h"

#include "net/OutsideAddress.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "ui/OpenOutside.h"

const fnd::Regex& UserNameRegularExpression() {
  // A static local, so the expression is compiled once and shared by all callers.
  static const fnd::Regex expression(R"(\s@[0-9a-zA-Z_]+)", fnd::Regex::kCaseInsensitive);
  return expression;
}

ui::AttributedString DWTweetTextWithMentions(const std::string& text, const ui::Label& label) {
  ui::TextAttributes base;
  base.font = label.font();
  base.foregroundColor = label.textColor();
  // Every character starts in the label's font and colour; mentions change only the colour.
  ui::AttributedString out(text, base);
  ui::TextAttributes black;
  black.foregroundColor = gfx::Color::blackColor();
  // Each match includes the white space before "@": in "hi @bob" it covers " @bob", from 2 with
  // length 5, so that space is recoloured too. A mention at the very start has no space before it
  // and is not matched.
  for (const auto& match : UserNameRegularExpression().allMatches(text))
    out.addAttributes(match.range().location, match.range().length, black);
  return out;
}

std::shared_ptr<ui::AttributedLabel> DWTweetTextLabel(const ui::Font& font, ui::LineBreakMode lineBreakMode,
                                                      std::weak_ptr<ui::AttributedLabelDelegate> delegate) {
  auto label = ui::make<ui::AttributedLabel>();
  label->setFont(font);
  label->setTextColor(gfx::Color::blackColor());
  label->setBackgroundColor(gfx::Color::clearColor());
  label->setNumberOfLines(0);
  label->setLineBreakMode(lineBreakMode);
  // All detectors are on, so telephone numbers become links too; DWTweetLinkOpens decides whether
  // a tap on one does anything.
  label->setDataDetectorTypes(ui::DataDetectorTypes::All);
  label->setLinkColor(gfx::Color::rgba8(85, 172, 239));
  label->setDelegate(std::move(delegate));
  return label;
}

std::shared_ptr<ui::Button> DWTweetActionButton(double x) {
  constexpr double kSize = 40;
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // The y is fixed at 80; rows move the buttons under their text afterwards.
  button->setFrame({x, 80, kSize, kSize});
  return button;
}

std::shared_ptr<ui::Label> DWTweetCountCaption(const std::string& title, const ui::Font& font) {
  auto label = ui::make<ui::Label>();
  label->setFont(font);
  label->setTextColor(gfx::Color::grayColor());
  label->setBackgroundColor(gfx::Color::clearColor());
  label->setText(title);
  return label;
}

void DWShowTweetRetweeted(ui::Button& retweetButton, bool retweeted) {
  retweetButton.setBackgroundImage(DWGetImageFromBundle(retweeted ? "retweetActive.png" : "retweetUnactive.png"),
                                   ui::ControlState::Normal);
}

void DWShowTweetLiked(ui::Button& favoriteButton, bool liked) {
  favoriteButton.setBackgroundImage(DWGetImageFromBundle(liked ? "tweetFavActive.png" : "tweetFavUnactive.png"),
                                    ui::ControlState::Normal);
}

void DWShowTweetActionStates(ui::Button& retweetButton, ui::Button& favoriteButton, const DWTweet& tweet) {
  DWShowTweetRetweeted(retweetButton, tweet.isUserReTweeted());
  DWShowTweetLiked(favoriteButton, tweet.isLiked());
}

void DWShowRetweetFailed() { DWShowSelfDismissingAlert("", "Retweet Failed", kDWTweetActionFailedSeconds); }

void DWShowFavoriteFailed(bool wasLiked) {
  // The wording follows the state before the tap: for a liked tweet, the removal failed.
  DWShowSelfDismissingAlert("", std::string(wasLiked ? "Remove from" : "Add to") + " Favorites Failed",
                            kDWTweetActionFailedSeconds);
}

namespace {
// The scheme a tweet's link opens besides the web's.
constexpr std::string_view kTweetMailScheme = "mailto";
}  // namespace

// Web addresses plus "mailto" are allowed, and the check's result decides.
bool DWTweetLinkOpens(const std::string& url) { return net::checkOutsideAddress(url, {kTweetMailScheme}).passed(); }

void DWOpenTweetLink(const std::string& url) { ui::openOutsideAddress(url, {kTweetMailScheme}); }
