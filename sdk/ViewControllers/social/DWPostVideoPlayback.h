#pragma once
// Playing a post's video on a feed screen: the address as the row sent it,
// escaped; whether it may be played or opened; and a movie
// player started over the screen.
#include <memory>
#include <string>

#include "media/MoviePlayerController.h"
#include "ui/View.h"

// The address with every character that may not stand in a URL escaped
// (existing escapes kept).
std::string DWEscapedVideoAddress(const std::string& address);
// The address names a video file (".mp4", ".m4v" or ".mov").
bool DWIsVideoFileAddress(const std::string& address);
// A web address that passes the check of addresses opened outside
// (ui::canOpenOutsideAddress), to play or to open.
bool DWCanOpenWebAddress(const std::string& address);
// A streaming movie player with embedded controls playing the address over
// the whole view.
std::shared_ptr<media::MoviePlayerController> DWStartMoviePlayer(const std::string& address, ui::View& view);
