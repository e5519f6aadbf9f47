#include "sdk/ViewControllers/social/DWPostVideoPlayback.h"

#include "fnd/Text.h"
#include "ui/OpenOutside.h"

std::string DWEscapedVideoAddress(const std::string& address) {
  return fnd::percentEscape(address, fnd::kURLAllowedChars + "%");
}

bool DWIsVideoFileAddress(const std::string& address) {
  for (const char* kind : {".mp4", ".m4v", ".mov"})
    if (address.find(kind) != std::string::npos) return true;
  return false;
}

bool DWCanOpenWebAddress(const std::string& address) { return ui::canOpenOutsideAddress(address); }

std::shared_ptr<media::MoviePlayerController> DWStartMoviePlayer(const std::string& address, ui::View& view) {
  auto player = std::make_shared<media::MoviePlayerController>();
  player->setContentURL(address);
  player->setControlStyle(media::MovieControlStyle::Embedded);
  player->setShouldAutoplay(true);
  player->play();
  auto shown = player->view();
  shown->setFrame(view.bounds());
  view.addSubview(shown);
  return player;
}
