#pragma once
// What the tweet rows share: the mention expression, the tweet's text label
// and the text with its mentions drawn black over the label's own look, the
// action buttons and their pictures, the count captions, and tapped links.
#include <memory>
#include <string>

#include "fnd/Text.h"
#include "sdk/DataObjects/DWTweet.h"
#include "ui/AttributedLabel.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

// "\s@[0-9a-zA-Z_]+", case-insensitive, made once for the process. A mention
// needs white space before its "@"; a name is letters, digits and "_".
const fnd::Regex& UserNameRegularExpression();

// The text in the label's font and colour, every mention in black.
ui::AttributedString DWTweetTextWithMentions(const std::string& text, const ui::Label& label);

// The label a tweet's text shows in: black on clear, any number of lines,
// every kind of link detected and drawn in the tweet blue, its taps going to
// `delegate`.
std::shared_ptr<ui::AttributedLabel> DWTweetTextLabel(const ui::Font& font, ui::LineBreakMode lineBreakMode,
                                                      std::weak_ptr<ui::AttributedLabelDelegate> delegate);

// An action button of a tweet row (reply, retweet, favourite): 40 points
// square at (x, 80).
std::shared_ptr<ui::Button> DWTweetActionButton(double x);

// A grey caption of a count ("FOLLOWERS", "Retweets") on clear.
std::shared_ptr<ui::Label> DWTweetCountCaption(const std::string& title, const ui::Font& font);

// "retweetActive.png" / "retweetUnactive.png" and "tweetFavActive.png" /
// "tweetFavUnactive.png" as the buttons' backgrounds, from whether the user
// retweeted and liked the tweet.
void DWShowTweetRetweeted(ui::Button& retweetButton, bool retweeted);
void DWShowTweetLiked(ui::Button& favoriteButton, bool liked);
void DWShowTweetActionStates(ui::Button& retweetButton, ui::Button& favoriteButton, const DWTweet& tweet);

// What a retweet or favourite that Twitter refused tells the user, as a failed
// tweet or follow does: a self-dismissing alert without title or button,
// shown for 2 s ("Retweet Failed"; "Add to Favorites Failed" or, for a tweet
// that was liked, "Remove from Favorites Failed").
inline constexpr float kDWTweetActionFailedSeconds = 2;
void DWShowRetweetFailed();
void DWShowFavoriteFailed(bool wasLiked);

// A link of a tweet's text does something when it is a web or mail address
// that passes the check of addresses opened outside; other kinds of link
// (telephone numbers) do nothing, and a tap on one is a tap on the row.
bool DWTweetLinkOpens(const std::string& url);
// A link tapped in a tweet: opened with the system when it does something.
void DWOpenTweetLink(const std::string& url);
