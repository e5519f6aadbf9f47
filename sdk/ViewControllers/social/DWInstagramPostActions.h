#pragma once
// What the Instagram feed and the post page do with a post row's buttons
// and its video, in one place.
#include <memory>
#include <string>

#include "fnd/NotificationCenter.h"
#include "media/MoviePlayerController.h"
#include "ui/Button.h"

class DWInstagramPostCellDelegate;
class DWSocialItem;
class DWViewController;

// The post's own "id", whether the feed sent it as text or as a number.
std::string DWInstagramPostID(const DWSocialItem& post);

// The like button: without a stored token the login question; else the like
// (or unlike) sent to Instagram. Done: the row (or, once the row shows
// another post, the post itself) flips its liked state and "Success" / "Liked
// (Unliked) content on Instagram" shows for 0.75 s. Refused: the post's
// Instagram page opens when it can, else "Cannot Like".
void DWInstagramLikePost(ui::Button& likeButton);
// The comment button: the post's Instagram page, when it can be opened.
void DWInstagramCommentOnPost(ui::Button& commentButton);
// A row's request to play its video, when `screen` (as the rows' delegate
// `delegate`) is the sender: the video's address (http or https only) plays
// full screen over the screen in a new player (DWStartMoviePlayer), which is
// returned; any other address
// shows "Error" / "Could not open video". Null when nothing plays.
std::shared_ptr<media::MoviePlayerController> DWInstagramPlayPostVideo(
    const fnd::Notification& notification, DWViewController& screen, const DWInstagramPostCellDelegate* delegate,
    const std::shared_ptr<media::MoviePlayerController>& previous);
