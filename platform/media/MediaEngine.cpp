/*
 * Chooses the process's engine and implements the probing one. make() calls an installed factory
 * and falls back to ProbingMediaEngine when there is none or it returns null. open() runs
 * probeMedia on a worker queue and posts the outcome to the main loop. There the outcome is
 * dropped if the job was cancelled, the client is gone or the process state was reset. Each job's
 * cancel flag is held by the engine and, weakly, by LiveProbes, so close() cancels one probe and a
 * reset cancels all.
 */
#include "media/MediaEngine.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "net/Transfer.h"

namespace media {

namespace {

struct FactoryHolder {
  MediaEngine::Factory factory;
};

// The worker queue the probes run on; it lives as long as the process, since
// a probe may still be reading when a test resets the process state.
fnd::BackgroundQueue& probingQueue() {
  static auto* queue = new fnd::BackgroundQueue("com.channel.media.probing", 2);
  return *queue;
}

// Probes under way, cancelled together when the process state is reset.
struct LiveProbes {
  std::mutex mutex;
  // Weak, so a finished job's flag dies with the job; add() prunes the expired entries each time.
  std::vector<std::weak_ptr<std::atomic<bool>>> flags;

  static LiveProbes& shared() {
    static auto* probes = [] {
      auto* p = new LiveProbes;
      fnd::registerResetHandler([p] { p->cancelAll(); });
      return p;
    }();
    return *probes;
  }
  void add(const std::shared_ptr<std::atomic<bool>>& flag) {
    std::lock_guard lock(mutex);
    std::erase_if(flags, [](const auto& f) { return f.expired(); });
    flags.push_back(flag);
  }
  void cancelAll() {
    std::lock_guard lock(mutex);
    for (auto& f : flags)
      if (auto flag = f.lock()) *flag = true;
    // Emptied because every live flag has just been set; later probes register afresh.
    flags.clear();
  }
};

}  // namespace

void postToMainUnlessReset(std::function<void()> task) {
  const auto generation = net::currentGeneration();
  fnd::RunLoop::main().post([generation, task = std::move(task)] {
    // A generation change between posting and running drops the task without calling it.
    if (generation == net::currentGeneration()) task();
  });
}

std::shared_ptr<MediaEngine> MediaEngine::make() {
  auto holder = fnd::shared<FactoryHolder>();
  if (holder->factory)
    if (auto engine = holder->factory()) return engine;
  return std::make_shared<ProbingMediaEngine>();
}

void MediaEngine::setFactory(Factory factory) { fnd::shared<FactoryHolder>()->factory = std::move(factory); }

// ---- the probing engine

struct ProbingMediaEngine::Job {
  // Shared so the worker's copy, LiveProbes' weak entry and close() all see one flag.
  std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<MediaEngineClient> client;
};

ProbingMediaEngine::~ProbingMediaEngine() { close(); }

void ProbingMediaEngine::open(const std::string& address, std::weak_ptr<MediaEngineClient> client) {
  // Cancels the previous job first, so its late result is dropped on the main loop.
  close();
  auto job = std::make_shared<Job>();
  job->client = std::move(client);
  job_ = job;
  LiveProbes::shared().add(job->cancelled);
  probingQueue().async([job, address] {
    auto result = probeMedia(address, *job->cancelled);
    postToMainUnlessReset([job, result = std::move(result)] {
      // Checked again on the main loop, since close() may run after the probe has finished.
      if (*job->cancelled) return;
      auto client = job->client.lock();
      if (!client) return;
      // A result with neither info nor error still fails, as not media.
      if (result.info)
        client->mediaEngineDidBecomeReady(*result.info);
      else
        client->mediaEngineDidFail(result.error.value_or(fnd::Error(kMediaErrorDomain, kMediaErrorNotMedia, "not media")));
    });
  });
}

void ProbingMediaEngine::close() {
  if (job_) *job_->cancelled = true;
  job_.reset();
}

void ProbingMediaEngine::playPrerollAd(PrerollCompletion completion) {
  postToMainUnlessReset([completion = std::move(completion)] {
    if (completion) completion(fnd::Error(kMediaErrorDomain, 0, "no pre-roll ad is available"));
  });
}

}  // namespace media
