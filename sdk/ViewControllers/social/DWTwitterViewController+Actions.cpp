// What a user does on the Twitter feed besides reading: follow the account,
// tweet to it, retweet and favourite its tweets.
#include "fnd/Json.h"
#include "fnd/Text.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"
#include "sdk/Views/social/DWTweetText.h"
#include "social/TwitterClient.h"
#include "ui/AlertView.h"

namespace {

constexpr float kFollowAlertSeconds = 2;
constexpr float kRowActionAlertSeconds = 0.75;

// A missing value, such as a tweet without an ID, becomes an empty string.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

}  // namespace

// ---- follow

void DWTwitterViewController::actionFollow(ui::Button& sender) {
  auto content = sender.superview();
  // The button sits in the row's content view, so the row is two superviews up; when that view is
  // not a DWTweetInfoViewCell the pointer is null and only the follow button moves.
  auto row = std::dynamic_pointer_cast<DWTweetInfoViewCell>(content ? content->superview() : nullptr);
  const std::string name = feedInfo_ ? feedInfo_->name().value_or("") : "";
  // The selected state stands for following, so the request asks for the opposite state.
  const bool wasFollowing = sender.isSelected();
  // Weak pointers let the screen, button and row go away while the request runs; each one is
  // updated only if it still exists.
  std::weak_ptr<ui::Button> weakButton = std::static_pointer_cast<ui::Button>(sender.shared_from_this());
  std::weak_ptr<DWTweetInfoViewCell> weakRow = row;
  std::weak_ptr<DWTwitterViewController> weak = self();
  DWTwitterCore::sharedManager()->followUserWithId(
      name, !wasFollowing, weak, [weak, weakButton, weakRow, name, wasFollowing](bool ok) {
        if (!ok) {
          // Reads "Could not stop following the user @name on Twitter" or "Could not follow the
          // user @name on Twitter".
          DWShowSelfDismissingAlert("",
                         std::string("Could not ") + (wasFollowing ? "stop " : "") + "follow" +
                             (wasFollowing ? "ing" : "") + " the user @" + name + " on Twitter",
                         kFollowAlertSeconds);
          return;
        }
        const std::string message =
            std::string("You are ") + (wasFollowing ? "no longer " : "now ") + "following @" + name;
        if (auto s = weak.lock()) {
          // A screen with no account info gets an empty one so the new following state can still
          // be kept.
          if (!s->feedInfo_) s->feedInfo_ = DWFeedAccount();
          s->feedInfo_->setFollowing(!wasFollowing);
        }
        if (auto button = weakButton.lock()) {
          button->setSelected(!wasFollowing);
          // The title's length changes with the state, so the button is resized before it is
          // placed again.
          button->sizeToFit();
          if (auto parent = button->superview()) {
            gfx::Rect f = button->frame();
            // Kept 10 points from the right edge: a parent 320 wide and a button 80 wide give x
            // 230.
            f.origin.x = parent->bounds().width() - 10 - f.width();
            button->setFrame(f);
          }
          if (auto row = weakRow.lock()) {
            auto tweet = row->tweetButton();
            gfx::Rect t = tweet->frame();
            // The tweet button goes 10 points to the left of it: width 60 gives x 160.
            t.origin.x = button->frame().minX() - 10 - t.width();
            tweet->setFrame(t);
          }
        }
        // The success alert shows even if the screen is gone.
        DWShowSelfDismissingAlert("", message, kFollowAlertSeconds);
      });
}

// ---- the tweet box

void DWTwitterViewController::didSelectReply(DWTweetInfoViewCell&) {
  std::weak_ptr<DWTwitterViewController> weak = self();
  // The box opens whatever the login's outcome; a tweet then reports its failure.
  DWTwitterCore::sharedManager()->loginIfRequiredWithSuccess([weak](bool) {
    if (auto s = weak.lock()) s->showCommentsBox();
  });
}

std::string DWTwitterViewController::tweetPlaceholderText() const {
  // An account without a name gives "@ ".
  return "@" + (feedInfo_ ? feedInfo_->name().value_or("") : "") + " ";
}

const std::shared_ptr<DWTweetBox>& DWTwitterViewController::tweetBox() {
  if (!box_) {
    std::weak_ptr<DWTwitterViewController> weak = self();
    // Made once; the placeholder is asked of the screen on each call, so it follows the account's
    // current name, and is empty once the screen is gone.
    box_ = std::make_shared<DWTweetBox>([weak] {
      auto s = weak.lock();
      return s ? s->tweetPlaceholderText() : std::string();
    });
  }
  return box_;
}

void DWTwitterViewController::showCommentsBox() { tweetBox()->show(view()); }

// ---- retweet and favourite

std::optional<std::size_t> DWTwitterViewController::indexOfTweet(const DWTweet& tweet) const {
  const auto& items = content_.items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] && *items[i] == tweet) return i;
  return std::nullopt;
}

void DWTwitterViewController::retweet(DWTweetItemViewCell& cell) {
  const auto index = indexOfTweet(cell.data());
  if (!index) return;
  // A copy, so the callback compares against, and updates, the tweet as it was when the retweet
  // started.
  const DWTweet tweet = *content_.itemAt(*index);
  if (tweet.isUserReTweeted()) return;
  std::weak_ptr<DWTwitterViewController> weak = self();
  std::weak_ptr<DWTweetItemViewCell> weakCell = std::static_pointer_cast<DWTweetItemViewCell>(cell.shared_from_this());
  const std::size_t at = *index;
  DWTwitterCore::sharedManager()->retweetMessage(text(tweet.tweetID()), weak, [weak, weakCell, tweet, at](bool ok) {
    if (!ok) {
      DWShowRetweetFailed();
      return;
    }
    auto s = weak.lock();
    if (!s) return;
    DWTweet updated = tweet;
    updated.setIsUserReTweeted(true);
    // Only this screen's list at that place, when it still holds the tweet.
    if (!s->replaceTweetAtIndex(at, updated)) return;
    s->tableView()->reloadRowsAtIndexPaths({{1, static_cast<long>(at)}}, ui::TableViewRowAnimation::None);
    // Cells are reused, so the visible cell is changed only while it still shows the old tweet.
    if (auto c = weakCell.lock(); c && c->data() == tweet) {
      c->setData(updated);
      DWShowTweetRetweeted(*c->retweetBtn(), true);
    }
    DWShowSelfDismissingAlert("", "Retweet Successful", kRowActionAlertSeconds);
  });
}

void DWTwitterViewController::addToFavorites(DWTweetItemViewCell& cell) {
  const auto index = indexOfTweet(cell.data());
  if (!index) return;
  std::weak_ptr<DWTwitterViewController> weak = self();
  std::weak_ptr<DWTweetItemViewCell> weakCell = std::static_pointer_cast<DWTweetItemViewCell>(cell.shared_from_this());
  const std::size_t at = *index;
  const std::string id = text(content_.itemAt(at)->tweetID());
  // The login's result is ignored; the favourite request reports any failure itself.
  DWTwitterCore::sharedManager()->loginIfRequiredWithSuccess([weak, weakCell, at, id](bool) {
    auto s = weak.lock();
    if (!s) return;
    auto current = s->content_.itemAt(at);
    // The list may have changed during the login, so the place must still hold a tweet with the
    // same ID, and its liked state is read only now.
    if (!current || text(current->tweetID()) != id) return;
    const DWTweet tweet = *current;
    const bool liked = tweet.isLiked();
    // The request toggles the state: a liked tweet is unfavourited, any other one is favourited.
    social::TwitterClient::sharedInstance()->favorite(
        id, !liked, [weak, weakCell, tweet, at, liked](const social::TwitterClient::Result& result) {
          if (std::holds_alternative<fnd::Error>(result)) {
            DWShowFavoriteFailed(liked);
            return;
          }
          auto s = weak.lock();
          if (!s) return;
          DWTweet updated = tweet;
          updated.setIsLiked(!liked);
          // If the list no longer holds the old tweet at that place, nothing else is updated and
          // no success alert shows.
          if (!s->replaceTweetAtIndex(at, updated)) return;
          s->tableView()->reloadRowsAtIndexPaths({{1, static_cast<long>(at)}}, ui::TableViewRowAnimation::None);
          if (auto c = weakCell.lock(); c && c->data() == tweet) {
            c->setData(updated);
            DWShowTweetLiked(*c->favoriteBtn(), !liked);
          }
          // Reads "Add to Favorites Successful" or "Remove from Favorites Successful".
          DWShowSelfDismissingAlert("", std::string(liked ? "Remove from" : "Add to") + " Favorites Successful",
                         kRowActionAlertSeconds);
        });
  });
}
