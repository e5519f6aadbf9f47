// The Tumblr feed's actions: like and unlike a post, reblog it with a comment
// written in the overlay box, the Tumblr login they need and the handling of
// a token Tumblr no longer accepts. Likes and reblogs go straight to Tumblr
// through the Tumblr API client with the user's token.
#include "fnd/RunLoop.h"
#include "fnd/UserDefaults.h"
#include "fnd/Log.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/social/DWTwiterShareActivity.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/social/DWTumblrViewController.h"
#include "social/TumblrAppClient.h"
#include "social/TumblrClient.h"
#include "ui/Application.h"

namespace {

// A post field that is a text or a whole number (Tumblr's ids are numbers).
std::string postID(const DWSocialItem& post) { return post.tumblrPostId(); }
std::string reblogKey(const DWSocialItem& post) { return post.reblogKey(); }

// A confirmation without buttons that goes away by itself.
void confirm(const std::string& title, const std::string& message, float seconds) {
  auto alert = ui::AlertView::make(title, message);
  alert->show();
  // The alert is shown first and then handed to the timed dismissal, which closes it after
  // `seconds`.
  showAlertAndDismiss(alert, seconds);
}

std::shared_ptr<ui::Button> buttonOf(ui::Button& sender) {
  // The sender must be held by a shared_ptr, because shared_from_this needs an owner.
  return std::static_pointer_cast<ui::Button>(sender.shared_from_this());
}

}  // namespace

// ---------------------------------------------------------------- login

void DWTumblrViewController::askToLogIn(bool forLike, const std::shared_ptr<ui::Button>& likeButton,
                                        const std::shared_ptr<DWSocialItem>& post) {
  std::weak_ptr<DWTumblrViewController> weak = self();
  // The cancel index ends things with no login. Only the like path records its button and post, so
  // a reblog must be tapped again after logging in.
  ui::AlertView::make("Login Required", "You need to be logged in to perform this action. Do you want to Log in now?",
                      std::string("Cancel"), {"Log in"},
                      [weak, forLike, likeButton, post](ui::AlertView& alert, long index) {
                        auto s = weak.lock();
                        if (!s || index == alert.cancelButtonIndex()) return;
                        if (forLike) {
                          // Repeated once the login has completed.
                          s->isLikeNeeded_ = true;
                          s->selectedLikeButton_ = likeButton;
                          s->pendingLikePost_ = post;
                        }
                        s->loginToTumblr();
                      })
      ->show();
}

void DWTumblrViewController::loginToTumblr() {
  auto login = DWTumblrLoginViewController::init();
  // Each call makes a new login screen, as the login screen requires, and passes this screen as
  // its delegate through a weak pointer.
  login->setDelegate(std::weak_ptr<DWTumblrLoginViewControllerDelegate>(self()));
  login->connectTumblr();
}

void DWTumblrViewController::tumblrLoginComplete() {
  // The login screen has already stored the tokens, so this second store repeats that write.
  DWConfigManager::sharedManager()->tumblrStoreAccessTokens();
  if (isLikeNeeded_ && pendingLikePost_) {
    // The like goes to the post it was asked for, whatever the button shows now.
    const bool liked = pendingLikePost_->isLiked();
    // The post's current liked state decides the direction: a post already liked is unliked, the
    // same as a tap on a selected button.
    likePost(pendingLikePost_, liked, selectedLikeButton_);
  }
  // The scroll offset is saved before the feed reloads, which allows the position to be restored
  // afterwards.
  if (tableView_) tableViewScrollRect_ = tableView_->contentOffset();
  loadFeedInfo(true);
  // The pending like is cleared right after being sent. A 401 on that like sets it again from the
  // asynchronous reply, which arrives later.
  isLikeNeeded_ = false;
  pendingLikePost_.reset();
}

const std::shared_ptr<ui::AlertView>& DWTumblrViewController::initTokenExpiredAlertView() {
  // Made once and reused for every expiry.
  if (!tokenExpiredAlertView_)
    tokenExpiredAlertView_ =
        ui::AlertView::make("Error", "Your Tumblr auth token is expired. You need to login to Tumblr again.");
  return tokenExpiredAlertView_;
}

void DWTumblrViewController::tokenExpired() {
  std::weak_ptr<DWTumblrViewController> weak = self();
  // Posting to the main run loop lets a network reply on any thread call this.
  fnd::RunLoop::main().post([weak] {
    auto s = weak.lock();
    if (!s) return;
    const auto alert = s->initTokenExpiredAlertView();
    alert->show();
    // After kTokenExpiredAlertSeconds the alert closes itself, and a new login starts if this
    // screen still exists. Any pending like recorded before is kept for tumblrLoginComplete.
    alert->closeByItselfAfter(kTokenExpiredAlertSeconds, [weak](ui::AlertView& shown) {
      shown.dismissWithClickedButtonIndex(0, true);
      if (auto s = weak.lock()) s->loginToTumblr();
    });
  });
}

// ---------------------------------------------------------------- like

void DWTumblrViewController::actionLikePost(ui::Button& sender) {
  auto cell = DWTumblrPostCell::cellOf(sender);
  auto post = cell ? cell->mySocialItem() : nullptr;
  if (!post) return;
  auto button = buttonOf(sender);
  // Without a login the like is recorded and repeated once login completes.
  if (!DWConfigManager::sharedManager()->tumblrIsAuthenticated()) return askToLogIn(true, button, post);
  // The button's selected state is the current liked state. Example: selected means liked, so this
  // sends an unlike.
  likePost(post, sender.isSelected(), button);
}

void DWTumblrViewController::likePost(const std::shared_ptr<DWSocialItem>& post, bool liked,
                                      const std::shared_ptr<ui::Button>& button) {
  const std::string id = postID(*post);
  // A second tap while this post's request is on its way sends nothing.
  if (!likesInFlight_.insert(id).second) return;
  reblogkey_ = reblogKey(*post);
  std::weak_ptr<DWTumblrViewController> weak = self();
  auto replied = [weak, id, liked, post, button](const std::optional<nlohmann::json>&,
                                                 const std::optional<fnd::Error>& error) {
    auto s = weak.lock();
    if (!s) return;
    // The id is released before anything else, so a failed request allows another tap.
    s->likesInFlight_.erase(id);
    // The new state is the opposite of the one sent. Example: liked=true sends an unlike, then
    // likeReplied(id, false) shows "Unliked on Tumblr".
    if (!error) return s->likeReplied(id, !liked);
    // Only a Tumblr 401 is handled: the user is logged out and the like is recorded for retry.
    // Other errors end here silently.
    if (error->domain != social::TumblrClient::kErrorDomain || error->code != 401) return;
    s->isLikeNeeded_ = true;
    s->selectedLikeButton_ = button;
    s->pendingLikePost_ = post;
    DWConfigManager::sharedManager()->tumblrLogout();
    s->tokenExpired();
  };
  auto client = DWConfigManager::sharedManager()->tumblr();
  if (liked)
    client->unlike(id, reblogkey_, replied);
  else
    client->like(id, reblogkey_, replied);
}

void DWTumblrViewController::likeReplied(const std::string& id, bool liked) {
  // The list may have been reloaded since: the post with that id, if any.
  for (const auto& post : list_.items()) {
    // Only the first post with a matching id is updated. If the reloaded list no longer has the
    // post, nothing changes, but the table still reloads and the confirmation still shows.
    if (post && postID(*post) == id) {
      post->setIsLiked(liked);
      break;
    }
  }
  if (tableView_) tableView_->reloadData();
  confirm("Success", std::string(liked ? "Liked" : "Unliked") + " on Tumblr", kLikeConfirmationSeconds);
}

// ---------------------------------------------------------------- reblog

void DWTumblrViewController::actionComment(ui::Button& sender) {
  auto cell = DWTumblrPostCell::cellOf(sender);
  if (!cell) return;
  // The cell is remembered before the login check, so showCommentsBox later reads the post from
  // it.
  cellForCommenting_ = cell;
  if (!DWConfigManager::sharedManager()->tumblrIsAuthenticated()) return askToLogIn(false, nullptr, nullptr);
  if (auto post = cell->mySocialItem()) reblogkey_ = reblogKey(*post);
  showCommentsBox();
}

void DWTumblrViewController::showCommentsBox() {
  if (!commentOverlay_) {
    std::weak_ptr<DWTumblrViewController> weak = self();
    // The overlay is built once: its first action sends through finishComment and its second
    // closes the box. Both hold this screen weakly.
    commentOverlay_ = std::make_shared<DWCommentOverlay>(
        [weak] {
          if (auto s = weak.lock()) s->finishComment();
        },
        [weak] {
          if (auto s = weak.lock()) s->hideCommentsBox();
        },
        DWCommentOverlay::Emptying::OnShowAndHide);
  }
  // A second open while the box is showing keeps the post it was first opened for.
  if (commentOverlay_->isShown()) return;
  // The box reblogs the post it was opened for, even if the list changes
  // under it before Send.
  postForCommenting_ = cellForCommenting_ ? cellForCommenting_->mySocialItem() : nullptr;
  commentOverlay_->show();
}

void DWTumblrViewController::hideCommentsBox() {
  if (commentOverlay_) commentOverlay_->hide();
}

void DWTumblrViewController::finishComment() {
  auto post = postForCommenting_;
  if (!post || !commentOverlay_) return;
  // Both buttons are disabled so that a second tap cannot send the reblog again while the request
  // is on its way.
  commentOverlay_->sendCommentButton()->setUserInteractionEnabled(false);
  commentOverlay_->cancelCommentButton()->setUserInteractionEnabled(false);
  // Without a stored blog name, the reblog is sent with an empty blog.
  const std::string blog =
      fnd::UserDefaults::standard()->stringForKey(DWConfigManager::kTumblrBaseHostnameKey).value_or("");
  // The text goes as it is, an empty one too.
  const std::vector<std::pair<std::string, std::string>> parameters = {
      {"id", postID(*post)}, {"reblog_key", reblogKey(*post)}, {"comment", commentOverlay_->text()}};
  std::weak_ptr<DWTumblrViewController> weak = self();
  DWConfigManager::sharedManager()->tumblr()->reblog(
      blog, parameters, [weak, post](const std::optional<nlohmann::json>&, const std::optional<fnd::Error>& error) {
        auto s = weak.lock();
        if (!s) return;
        // The box closes whatever the outcome.
        s->hideCommentsBox();
        if (!error) return confirm("Success", "Reblogged on Tumblr", kReblogConfirmationSeconds);
        // A Tumblr 401 logs the user out and starts the expiry alert. No reblog is recorded for
        // retry after the new login.
        if (error->domain == social::TumblrClient::kErrorDomain && error->code == 401) {
          DWConfigManager::sharedManager()->tumblrLogout();
          return s->tokenExpired();
        }
        s->reblogFailed(post);
      });
}

void DWTumblrViewController::reblogFailed(const std::shared_ptr<DWSocialItem>& post) {
  const std::string id = postID(*post);
  const std::string source = post->source();
  // The post is opened in the Tumblr app under the feed's screen name, or an empty name when that
  // is unset.
  const std::string blog = feedInfo_.screenName().value_or("");
  ui::AlertView::make("Error",
                      "We encountered an error posting the comment. Do you want to go directly to the Tumblr page "
                      "instead?",
                      std::string("Cancel"), {"Yes"},
                      [id, source, blog](ui::AlertView& alert, long index) {
                        if (index == alert.cancelButtonIndex()) return;
                        // The post opens in the Tumblr app when it is installed and accepts the
                        // post; otherwise the post's source address is tried, and the OK alert
                        // appears only when both fail.
                        if (social::TumblrAppClient::isTumblrInstalled() &&
                            social::TumblrAppClient::viewPost(blog, id))
                          return;
                        // Only a web page opens outside.
                        if (DWOpenWebAddress(source)) return;
                        DWShowOKAlert("Error", "A problem was encountered when trying to reblog on Tumblr.");
                      })
      ->show();
}

// ---------------------------------------------------------------- share

std::string DWTumblrShareText(const DWSocialItem& post, const std::string& fallbackTitle) {
  // Example: the title "<b>Hi</b>" with url U gives "Check this out on Tumblr: 'Hi' U".
  std::string title = DWStringByStrippingHTML(std::string_view(post.title()));
  // The record is never given a channel name: the feed's own name stands in.
  if (title.empty()) title = post.channelName().value_or(fallbackTitle);
  return "Check this out on Tumblr: '" + title + "' " + post.url();
}

void DWTumblrViewController::actionShare(ui::Button& sender) {
  auto cell = DWTumblrPostCell::cellOf(sender);
  auto post = cell ? cell->mySocialItem() : nullptr;
  if (!post) return;
  // The feed channel's name is passed as the fallback title, or an empty name when there is no
  // channel.
  const std::string text = DWTumblrShareText(*post, channel_ ? channel_->name().value_or("") : "");
  // Only the length is logged, not the text.
  DWLog("Tumblr share: the text is %zu long", text.size());
  activityView_ = std::make_shared<ui::ActivityViewController>(
      std::vector<ui::ActivityItem>{text},
      std::vector<std::shared_ptr<ui::Activity>>{DWTwiterShareActivity::initWithParent(self())});
  const bool pad = DWIsPad();
  // Our own Twitter entry stands in for the device's.
  std::vector<std::string> excluded = {ui::kActivityTypePostToTwitter, ui::kActivityTypeMessage};
  if (pad) {
    excluded.push_back(ui::kActivityTypeMail);
    excluded.push_back(ui::kActivityTypePostToFacebook);
  }
  activityView_->setExcludedActivityTypes(std::move(excluded));
  std::weak_ptr<DWTumblrViewController> weak = self();
  // The completion clears the login flag set before presentation and, on iPad, closes the popover.
  activityView_->setCompletionHandler([weak, pad](const std::string&, bool) {
    if (auto container = DWRootContentContainer()) container->setAboutToShowLogin(false);
    auto s = weak.lock();
    if (pad && s && s->popup_) s->popup_->dismissPopoverAnimated(true);
  });
  auto& center = fnd::NotificationCenter::defaultCenter();
  // Removing before adding keeps one observer, however many times share is tapped.
  center.removeObserver(this, kDWTwitterEngineControllerDidCancel);
  center.addObserver(this, kDWTwitterEngineControllerDidCancel, [weak](const fnd::Notification& n) {
    if (auto s = weak.lock()) s->receiveTwitterDidCancelNotification(n);
  });
  if (auto container = DWRootContentContainer()) container->setAboutToShowLogin(true);
  if (pad) {
    popup_ = std::make_shared<ui::PopoverController>(activityView_);
    popup_->setPopoverContentSize(activityView_->preferredContentSize());
    const auto bounds = view()->bounds();
    // The popover points at a 100-by-100 rectangle whose origin is the view's centre.
    popup_->presentPopoverFromRect(gfx::Rect(bounds.midX(), bounds.midY(), 100, 100), view(),
                                   ui::PopoverArrowDirection::Any, true);
  } else {
    presentViewController(activityView_, true);
  }
}

void DWTumblrViewController::receiveTwitterDidCancelNotification(const fnd::Notification& notification) {
  // Other notification names are ignored.
  if (notification.name != kDWTwitterEngineControllerDidCancel) return;
  // The sheet goes, with whatever it shows (the Twitter login); it never
  // ends, so its end's work is done here: no login is coming any more.
  if (auto presenter = activityView_ ? activityView_->presentingViewController() : nullptr;
      presenter && !activityView_->isBeingDismissed())
    presenter->dismissViewControllerAnimated(false);
  if (popup_) popup_->dismissPopoverAnimated(false);
  if (auto container = DWRootContentContainer()) container->setAboutToShowLogin(false);
  // The observer is removed here, so later cancels do nothing until the next share adds it again.
  fnd::NotificationCenter::defaultCenter().removeObserver(this, kDWTwitterEngineControllerDidCancel);
}
