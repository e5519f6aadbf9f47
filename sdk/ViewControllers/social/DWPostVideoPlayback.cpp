/*
 * Checks and escapes a post's video address, then shows a player full screen over a screen.
 * DWStartMoviePlayer hooks the player's finish and leave-full-screen notifications to
 * DWEndMoviePlayer, which unhooks them and takes the player down.
 */
#include "sdk/ViewControllers/social/DWPostVideoPlayback.h"

#include "fnd/NotificationCenter.h"
#include "fnd/Text.h"
#include "ui/OpenOutside.h"

std::string DWEscapedVideoAddress(const std::string& address) {
  // Because '%' counts as allowed, an existing escape such as "%20" stays as is rather than
  // becoming "%2520".
  return fnd::percentEscape(address, fnd::kURLAllowedChars + "%");
}

bool DWIsVideoFileAddress(const std::string& address) {
  // A plain substring test, so the extension may stand anywhere in the address, such as before a
  // query.
  for (const char* kind : {".mp4", ".m4v", ".mov"})
    if (address.find(kind) != std::string::npos) return true;
  return false;
}

bool DWCanOpenWebAddress(const std::string& address) { return ui::canOpenOutsideAddress(address); }

std::shared_ptr<media::MoviePlayerController> DWStartMoviePlayer(
    const std::string& address, ui::ViewController& screen,
    const std::shared_ptr<media::MoviePlayerController>& previous) {
  // An older player is taken down only while it is still full screen or in a view.
  if (previous && (previous->isFullscreen() || previous->view()->superview())) DWEndMoviePlayer(*previous);
  auto player = std::make_shared<media::MoviePlayerController>();
  player->setContentURL(address);
  player->setControlStyle(media::MovieControlStyle::Embedded);
  player->setShouldAutoplay(true);
  player->play();
  auto shown = player->view();
  shown->setFrame(screen.view()->bounds());
  screen.view()->addSubview(shown);

  // Whatever ends the playback (its end, a failure, Done, the full screen
  // taken away) ends it once.
  auto& center = fnd::NotificationCenter::defaultCenter();
  // The closure holds the player weakly, so the observer does not keep it alive.
  std::weak_ptr<media::MoviePlayerController> weak = player;
  auto over = [weak](const fnd::Notification&) {
    if (auto p = weak.lock()) DWEndMoviePlayer(*p);
  };
  for (const char* name :
       {media::kMoviePlayerPlaybackDidFinishNotification, media::kMoviePlayerDidExitFullscreenNotification})
    center.addObserver(player.get(), name, over, player.get());

  player->setFullscreen(true, false);
  return player;
}

void DWEndMoviePlayer(media::MoviePlayerController& player) {
  auto& center = fnd::NotificationCenter::defaultCenter();
  // Observers go first, so notifications the player posts while stopping call nothing more.
  center.removeObserver(&player, media::kMoviePlayerPlaybackDidFinishNotification);
  center.removeObserver(&player, media::kMoviePlayerDidExitFullscreenNotification);
  player.stop();
  player.setFullscreen(false, false);
  player.view()->removeFromSuperview();
}
