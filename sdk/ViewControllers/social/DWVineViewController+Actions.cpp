// The Vine feed's actions: like and unlike a post, comment on a post in an
// overlay, follow and unfollow the account, and the Vine login they may need.
// Likes and follows count only with a Vine key that is not empty; a comment
// needs only a stored key. After a login from the "Login Required" alert a
// pending follow, else a pending like, is carried out.
#include "fnd/Json.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/ViewControllers/social/DWVineViewController.h"

namespace {

// Compared with the failure's localized description in vineLoginWithUsername to tell wrong
// credentials apart from any other login failure.
constexpr const char* kNotValidCredentials = "Not Valid Credentials";

// A confirmation without buttons that goes away by itself.
void confirm(const std::string& title, const std::string& message, float seconds) {
  // The alert has a title and a message but no buttons; it is shown first and then handed to
  // showAlertAndDismiss along with the number of seconds.
  auto alert = ui::AlertView::make(title, message);
  alert->show();
  showAlertAndDismiss(alert, seconds);
}



}  // namespace

// `pending` points to the flag of the action that waits for the login (needsToLike_ or
// needsToFollow_), or is null for a comment. For example, a like without a key sets needsToLike_
// when "Log in" is tapped, and the login's success then runs actionLike again.
void DWVineViewController::askForLogin(bool DWVineViewController::*pending) {
  std::weak_ptr<DWVineViewController> weak = self();
  ui::AlertView::make("Login Required", "You need to be logged in to do this action. Do you want to log in now?",
                      std::string("Cancel"), {"Log in"},
                      [weak, pending](ui::AlertView& alert, long index) {
                        // "Cancel" returns before any flag is set, so nothing waits for a login.
                        if (index == alert.cancelButtonIndex()) return;
                        // The flag and the sheet wait for a later turn of the main run loop, after
                        // the alert's callback has returned. The weak pointer makes this a no-op
                        // once the screen is gone.
                        fnd::RunLoop::main().post([weak, pending] {
                          auto screen = weak.lock();
                          if (!screen) return;
                          // The member pointer is applied to this screen, so only this screen's
                          // own flag is raised.
                          if (pending) screen.get()->*pending = true;
                          screen->vineLoginViewController()->show();
                        });
                      })
      ->show();
}

std::shared_ptr<DWVineLoginViewController> DWVineViewController::vineLoginViewController() {
  // The sheet is made once and kept. setGoToDetails(true) runs on every call, so the next
  // appearance counts as a return: viewWillAppear redraws the visible rows and viewDidAppear logs
  // no analytics event.
  if (!vineLoginViewController_) vineLoginViewController_ = ui::make<DWVineLoginViewController>();
  setGoToDetails(true);
  // The delegate is set again on every call. It is held weakly, so the sheet does not keep the
  // screen alive.
  vineLoginViewController_->setDelegate(std::weak_ptr<DWVineLoginViewControllerDelegate>(self()));
  return vineLoginViewController_;
}

// ---------------------------------------------------------------- like

void DWVineViewController::actionLike(ui::View& sender) {
  auto cell = DWVinePostCell::cellForSender(sender);
  if (!cell) return;
  // The cell is remembered so that a like held back by the login can be run again on it.
  currentCell_ = cell;
  // After a login, vineLoginWithUsername passes the cell itself; the like button passes a button.
  // The kind of sender is therefore what marks a retried like.
  const bool afterLogin = dynamic_cast<DWVinePostCell*>(&sender) != nullptr;
  // A missing or empty key leads to the "Login Required" alert, with the like as the pending
  // action.
  if (IsEmpty(DWUserManager::sharedManager()->vineKey())) return askForLogin(&DWVineViewController::needsToLike_);
  auto client = DWBuilderClient::sharedClient();
  if (!client) return;
  // The request toggles the shown state: a post already liked is sent as an unlike.
  const bool like = !cell->myVineDict().isLiked();
  std::weak_ptr<DWVineViewController> weak = self();
  std::weak_ptr<DWVinePostCell> weakCell = cell;
  client->vineLike(
      cell->postId(), like,
      [weak, weakCell, afterLogin](const nlohmann::json&) {
        auto screen = weak.lock();
        auto c = weakCell.lock();
        // Nothing happens if the screen or the cell has gone away while the request ran.
        if (screen && c) screen->likeReplied(c, afterLogin);
      },
      DWAlertingConnectionFailures([](const fnd::Error&) {
        DWShowOKAlert("Cannot Like", "There was a problem. Could not like on Vine at this time");
      }));
}

void DWVineViewController::likeReplied(const std::shared_ptr<DWVinePostCell>& cell, bool afterLogin) {
  const DWVinePost& shown = cell->myVineDict();
  // The word, the count change and the new state all come from the post the cell shows. For
  // example, 41 likes not yet liked becomes 42 likes, liked, with the button selected and the
  // label "42 likes".
  const bool wasLiked = shown.isLiked();
  const std::string word = wasLiked ? "Unliked" : "Liked";
  // The reply may come after a reload has emptied, shortened or reordered
  // the list: only the post the row still shows is changed.
  const auto row = static_cast<std::size_t>(std::max(0L, cell->indexPath().row));
  auto post = cell->indexPath().row >= 0 ? socialItems_.itemAt(row) : nullptr;
  if (post && post->postID().value_or("") == cell->postId()) {
    const long long likes = shown.likes().integerValue() + (wasLiked ? -1 : 1);
    post->setLikes(likes);
    post->setIsLiked(!wasLiked);
    cell->setMyVineDict(*post);
    cell->likeButton()->setSelected(!wasLiked);
    cell->likesLabel()->setText(DWAddCommasToNumber(likes) + " likes");
  }
  const std::string done = "Successfully " + word + " on Vine";
  // The confirmation is shown even when no row was changed.
  confirm("Posted", afterLogin ? "Login Successfully. " + done : done, kLikeConfirmationSeconds);
}

// ---------------------------------------------------------------- follow

void DWVineViewController::actionFollow(ui::Button& sender) { actionFollow(&sender); }

void DWVineViewController::actionFollow(ui::Button* sender) {
  if (IsEmpty(DWUserManager::sharedManager()->vineKey())) return askForLogin(&DWVineViewController::needsToFollow_);
  auto client = DWBuilderClient::sharedClient();
  if (!client) return;
  // A null sender means actionFollow was called by the login's success, so the message starts with
  // "Login Successfully.".
  const bool afterLogin = sender == nullptr;
  const bool follow = !feedInfo_.following();
  const std::string userID = feedInfo_.accountID().value_or("");
  std::weak_ptr<DWVineViewController> weak = self();
  client->vineFollow(
      userID, follow,
      [weak, afterLogin](const nlohmann::json&) {
        auto screen = weak.lock();
        if (!screen) return;
        // The reply flips the stored following state rather than reading it from the reply.
        const bool following = !screen->feedInfo_.following();
        screen->feedInfo_.setFollowing(following);
        // Section 0 holds the account row only when feedInfo_ is not empty, so the row is reloaded
        // only if it exists.
        if (screen->tableView_ && screen->tableView_->numberOfRowsInSection(0) > 0)
          screen->tableView_->reloadRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::None);
        const std::string message = std::string(following ? "You are now following" : "You are no longer following") +
                                    " '" + screen->feedInfo_.name().value_or("") + "'";
        confirm("", afterLogin ? "Login Successfully. " + message : message, kFollowConfirmationSeconds);
      },
      DWAlertingConnectionFailures([](const fnd::Error&) {
        DWShowOKAlert("Cannot Follow", "There was a problem. Could not follow on Vine at this time");
      }));
}

// ---------------------------------------------------------------- comment

void DWVineViewController::actionComment(DWVinePostCell& cell) {
  // The cell is kept so that finishComment still knows the post when the overlay's send button
  // fires.
  cellForCommenting_ = std::static_pointer_cast<DWVinePostCell>(cell.shared_from_this());
  // A stored key, even an empty one, is enough to comment.
  if (!DWUserManager::sharedManager()->vineKey()) return askForLogin(nullptr);
  showCommentsBox();
}

void DWVineViewController::finishComment() {
  auto client = DWBuilderClient::sharedClient();
  if (!client || !cellForCommenting_) return;
  // The post's ID is used if it has one, otherwise the cell's own postId().
  const std::string postID = cellForCommenting_->myVineDict().postID().value_or(cellForCommenting_->postId());
  std::weak_ptr<DWVineViewController> weak = self();
  client->vineComment(
      postID, commentBox()->text(),
      [weak](const nlohmann::json&) {
        auto screen = weak.lock();
        if (!screen) return;
        // Both outcomes close the overlay; only the confirmation or alert differs.
        screen->hideCommentsBox();
        confirm("Posted", "Your comment was posted", kCommentConfirmationSeconds);
      },
      DWAlertingConnectionFailures([weak](const fnd::Error&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hideCommentsBox();
        DWShowOKAlert("Cannot Comment", "We encountered a problem with sending the comment");
      }));
}

std::shared_ptr<DWCommentOverlay> DWVineViewController::commentOverlay() {
  if (!commentOverlay_) {
    std::weak_ptr<DWVineViewController> weak = self();
    // The overlay is made once. Its send and cancel callbacks hold the screen weakly, because the
    // screen owns the overlay.
    commentOverlay_ = std::make_shared<DWCommentOverlay>(
        [weak] {
          if (auto screen = weak.lock()) screen->finishComment();
        },
        [weak] {
          if (auto screen = weak.lock()) screen->hideCommentsBox();
        },
        DWCommentOverlay::Emptying::OnShow);
  }
  return commentOverlay_;
}

std::shared_ptr<ui::TextView> DWVineViewController::commentBox() {
  auto overlay = commentOverlay();
  // Null when the overlay's make() returns false.
  return overlay->make() ? overlay->commentBox() : nullptr;
}

// Each comment starts from an empty box.
void DWVineViewController::showCommentsBox() { commentOverlay()->show(); }

void DWVineViewController::hideCommentsBox() {
  // Hiding never creates the overlay; before the first show there is nothing to hide.
  if (commentOverlay_) commentOverlay_->hide();
}

// ---------------------------------------------------------------- login

void DWVineViewController::vineLoginWithUsername(const std::string& username, const std::string& password) {
  auto client = DWBuilderClient::sharedClient();
  // Without a client the credentials are dropped; the sheet has already gone away.
  if (!client) return;
  std::weak_ptr<DWVineViewController> weak = self();
  client->vineLogin(
      username, password,
      [weak](const nlohmann::json&) {
        auto screen = weak.lock();
        if (!screen) return;
        // Only one pending action runs, and a follow goes first. If both flags are set, the follow
        // runs and needsToLike_ stays true until a later successful login.
        if (screen->needsToFollow_) {
          screen->needsToFollow_ = false;
          screen->actionFollow(nullptr);
        } else if (screen->needsToLike_ && screen->currentCell_) {
          screen->needsToLike_ = false;
          // A copy keeps the cell alive for the call, because actionLike assigns currentCell_
          // again.
          auto cell = screen->currentCell_;
          screen->actionLike(*cell);
        }
      },
      DWAlertingConnectionFailures([](const fnd::Error& error) {
        // Only a description exactly equal to kNotValidCredentials gets the "incorrect" message;
        // every other failure gets the general one.
        if (error.localizedDescription == kNotValidCredentials)
          DWShowOKAlert("", "That Email or Password is incorrect");
        else
          DWShowOKAlert("Vine login error", "Cannot login to Vine at this time");
      }));
}
