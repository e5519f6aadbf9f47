#pragma once
// Playing a post's video on a feed screen: the address as the row sent it,
// escaped; whether it may be played or opened; and a movie player shown
// full screen over the screen until its video is over.
#include <memory>
#include <string>

#include "media/MoviePlayerController.h"
#include "ui/ViewController.h"

// The address with every character that may not stand in a URL escaped
// (existing escapes kept).
std::string DWEscapedVideoAddress(const std::string& address);
// The address names a video file (".mp4", ".m4v" or ".mov").
bool DWIsVideoFileAddress(const std::string& address);
// A web address that passes the check of addresses opened outside
// (ui::canOpenOutsideAddress), to play or to open.
bool DWCanOpenWebAddress(const std::string& address);
// A streaming movie player playing the address full screen over `screen`,
// with its Done control. At the end, on a failure and on Done (or when its
// full screen is taken away) it stops and goes away, and the screen under it
// is back as it was. `previous`, the screen's player before, goes away first
// when it is still up.
std::shared_ptr<media::MoviePlayerController> DWStartMoviePlayer(
    const std::string& address, ui::ViewController& screen,
    const std::shared_ptr<media::MoviePlayerController>& previous = nullptr);
// A post video's player goes away: stopped, out of full screen, its view off
// the screen.
void DWEndMoviePlayer(media::MoviePlayerController& player);
