/*
 * Replays timed media events written down per address, in place of real media. MediaScript's
 * builders append timed events to a list. ScriptedMedia keeps one script per address plus a
 * default, and records each open and each pre-roll request. ScriptedMediaEngine is installed as
 * the engine factory; on open it looks up the address's script and posts one delayed task per
 * event that calls the client. Scripts, engines and the record meet in the one instance returned
 * by fnd::shared<ScriptedMedia>(), so a script must be written before the address is opened.
 */
#include "media/ScriptedMediaEngine.h"

#include "fnd/ProcessState.h"

namespace media {

MediaScript& MediaScript::add(Event::Kind kind, double at, MediaInfo info, fnd::Error error) {
  Event e;
  e.kind = kind;
  e.at = at;
  e.info = std::move(info);
  e.error = std::move(error);
  events_.push_back(std::move(e));
  return *this;
}

MediaScript& MediaScript::ready(double at, double duration, gfx::Size naturalSize) {
  MediaInfo info;
  info.duration = duration;
  info.naturalSize = naturalSize;
  // A zero side means no picture: gfx::Size(0, 0) gives a Ready with hasVideo false.
  info.hasVideo = naturalSize.width > 0 && naturalSize.height > 0;
  info.formatName = "scripted";
  return add(Event::Kind::Ready, at, std::move(info));
}

MediaScript& MediaScript::stall(double at) { return add(Event::Kind::Stall, at); }

MediaScript& MediaScript::progress(double at) { return add(Event::Kind::Progress, at); }

MediaScript& MediaScript::end(double at) { return add(Event::Kind::End, at); }

MediaScript& MediaScript::fail(double at, std::optional<fnd::Error> error) {
  // A passed error is used as given; without one the media domain's not-media code is sent.
  return add(Event::Kind::Fail, at, {},
             error.value_or(fnd::Error(kMediaErrorDomain, kMediaErrorNotMedia, "not media")));
}

// Every address without its own script becomes ready at time 0 with a 60 s length at the default
// size.
ScriptedMedia::ScriptedMedia() { default_.ready(0, 60); }

ScriptedMedia& ScriptedMedia::install() {
  auto media = fnd::shared<ScriptedMedia>();
  // Each engine the factory makes is new, but all of them read the scripts through fnd::shared.
  MediaEngine::setFactory([] { return std::make_shared<ScriptedMediaEngine>(); });
  return *media;
}

MediaScript& ScriptedMedia::script(const std::string& address) {
  // Looks up by exact address and creates the script on first use, so repeated calls for one
  // address add events to the same script.
  for (auto& [a, s] : scripts_)
    if (a == address) return s;
  scripts_.emplace_back(address, MediaScript());
  return scripts_.back().second;
}

const MediaScript& ScriptedMedia::scriptFor(const std::string& address) const {
  for (const auto& [a, s] : scripts_)
    if (a == address) return s;
  // Addresses without a script fall back to the default script.
  return default_;
}

ScriptedMediaEngine::~ScriptedMediaEngine() { close(); }

void ScriptedMediaEngine::open(const std::string& address, std::weak_ptr<MediaEngineClient> client) {
  close();
  auto media = fnd::shared<ScriptedMedia>();
  // The open is recorded before the lookup, even for an address that has no script.
  media->opened_.push_back(address);
  for (const auto& event : media->scriptFor(address).events()) {
    // The client is held weakly and checked at fire time, so an event for a client that has gone
    // is dropped. Each task keeps its own copy of the event.
    pending_.push_back(fnd::dispatchAfter(event.at, [client, event] {
      auto c = client.lock();
      if (!c) return;
      switch (event.kind) {
        case MediaScript::Event::Kind::Ready: c->mediaEngineDidBecomeReady(event.info); break;
        case MediaScript::Event::Kind::Stall: c->mediaEngineDidStall(); break;
        case MediaScript::Event::Kind::Progress: c->mediaEngineDidProgress(); break;
        case MediaScript::Event::Kind::End: c->mediaEngineDidReachEnd(); break;
        case MediaScript::Event::Kind::Fail: c->mediaEngineDidFail(event.error); break;
      }
    }));
  }
}

void ScriptedMediaEngine::close() {
  // Cancelling every pending id is what stops a closed or reopened engine from still calling its
  // client.
  for (auto id : pending_) fnd::RunLoop::main().cancel(id);
  pending_.clear();
}

void ScriptedMediaEngine::playPrerollAd(PrerollCompletion completion) {
  auto media = fnd::shared<ScriptedMedia>();
  ++media->prerollRequests_;
  // An engaged length, even 0, completes without an error after that many seconds. No length fails
  // on the next main turn.
  if (auto length = media->prerollAdLength()) {
    fnd::dispatchAfter(*length, [completion] {
      if (completion) completion(std::nullopt);
    });
  } else {
    fnd::dispatchMain([completion] {
      if (completion) completion(fnd::Error(kMediaErrorDomain, 0, "no pre-roll ad is available"));
    });
  }
}

}  // namespace media
