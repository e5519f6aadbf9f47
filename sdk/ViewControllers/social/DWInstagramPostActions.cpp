/*
 * Carries out what Instagram post rows ask for, so the feed screen and the post page share one
 * version of each action. Each button action finds its row through cellOf and takes the row's
 * post; a button outside a row, or a row without a post, does nothing. A like needs a stored token
 * and goes through DWBuilderClient, and its reply updates the row only while the row still shows
 * the same post. A video request goes on only for the screen whose delegate sent it.
 */
#include "sdk/ViewControllers/social/DWInstagramPostActions.h"

#include <string>

#include "fnd/Text.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/social/DWInstagramLoginViewController.h"
#include "sdk/ViewControllers/social/DWPostVideoPlayback.h"
#include "sdk/Views/social/DWInstagramPostCell.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "ui/AlertView.h"

namespace {

constexpr float kLikeAlertSeconds = 0.75f;

}  // namespace

std::string DWInstagramPostID(const DWSocialItem& post) { return post.instagramPostId(); }

void DWInstagramLikePost(ui::Button& likeButton) {
  auto cell = DWInstagramPostCell::cellOf(likeButton);
  auto post = cell ? cell->mySocialItem() : nullptr;
  if (!post) return;
  if (!DWUserManager::sharedManager()->instagramAccessToken()) {
    DWInstagramLoginViewController::askToLogIn();
    return;
  }
  // Weak, so a row freed while the request runs is not kept alive by it.
  std::weak_ptr<DWInstagramPostCell> weakCell = cell;
  DWBuilderClient::sharedClient()->instagramLike(
      !post->isLiked(), DWInstagramPostID(*post),
      [weakCell, post](const nlohmann::json&) {
        auto c = weakCell.lock();
        // A row still showing this post updates itself; otherwise the post's own state is flipped,
        // so whichever row shows it next is right.
        if (c && c->mySocialItem() == post) {
          c->incrementLikes();
        } else {
          DWInstagramPostCell::applyLike(*post);
        }
        // Read after the update, so a like just made shows "Liked".
        auto alert = ui::AlertView::make("Success", std::string(post->isLiked() ? "Liked" : "Unliked") +
                                                        " content on Instagram");
        alert->show();
        showAlertAndDismiss(alert, kLikeAlertSeconds);
      },
      DWAlertingConnectionFailures([post](const fnd::Error&) {
        // A failed like falls back to the post's own page; only when that cannot open is the alert
        // shown.
        if (DWOpenWebAddress(post->source())) return;
        ui::AlertView::make("Cannot Like", "There was a problem. Could not like on Instagram at this time",
                            std::string("OK"))
            ->show();
      }));
}

void DWInstagramCommentOnPost(ui::Button& commentButton) {
  auto cell = DWInstagramPostCell::cellOf(commentButton);
  if (auto post = cell ? cell->mySocialItem() : nullptr) DWOpenWebAddress(post->source());
}

std::shared_ptr<media::MoviePlayerController> DWInstagramPlayPostVideo(const fnd::Notification& notification,
                                                                       DWViewController& screen,
                                                                       const DWInstagramPostCellDelegate* delegate,
                                                                       const std::shared_ptr<media::MoviePlayerController>& previous) {
  auto sender = notification.userInfo.value<std::shared_ptr<DWInstagramPostCellDelegate>>("senderDelegate");
  // Every screen that observes the notification calls this; only the one whose delegate pointer
  // matches the sender goes on.
  if (!sender || sender->get() != delegate) return nullptr;
  const std::string address = DWEscapedVideoAddress(notification.userInfo.value<std::string>("url").value_or(""));
  if (!DWCanOpenWebAddress(address)) {
    ui::AlertView::make("Error", "Could not open video", std::string("OK"))->show();
    return nullptr;
  }
  // Marked before the player starts, so the screen takes its coming back as a return from its own
  // page and keeps its data.
  screen.setGoToDetails(true);
  return DWStartMoviePlayer(address, screen, previous);
}
