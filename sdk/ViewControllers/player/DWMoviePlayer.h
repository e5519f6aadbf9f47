#pragma once
// The player screen's movie player: the address it plays and its play state.
// Decoding and drawing video are not built yet; the player only keeps state.
#include <optional>
#include <string>

class DWMoviePlayer {
public:
  const std::optional<std::string>& contentURL() const { return contentURL_; }
  void setContentURL(std::optional<std::string> url) { contentURL_ = std::move(url); }
  bool isPlaying() const { return playing_; }
  void play() { playing_ = contentURL_.has_value(); }
  void pause() { playing_ = false; }
  void stop() { playing_ = false; }

private:
  std::optional<std::string> contentURL_;
  bool playing_ = false;
};
