/*
 * Loads FFmpeg's three libraries at run time and fills a MediaLibrary table by symbol lookup.
 * Loader keeps, under one mutex, the loaded tables keyed by the three file names, plus an optional
 * override of which files to use. A reset drops only the override, so loaded tables live on. A
 * table is built once per file set and never freed. A failed load stores nothing, so the next call
 * tries again.
 */
#include "media/MediaLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <tuple>

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
}

#include "fnd/ProcessState.h"
#include "media/MediaProbe.h"

namespace media {

namespace {

// For "avformat" and major 59 this gives "libavformat.so.59".
std::string soname(const char* name, int major) { return std::string("lib") + name + ".so." + std::to_string(major); }

struct Loader {
  std::mutex mutex;
  std::map<std::tuple<std::string, std::string, std::string>, const MediaLibrary*> loaded;
  std::optional<MediaLibraryFiles> files;

  static Loader& shared() {
    static auto* loader = [] {
      auto* l = new Loader;
      fnd::registerResetHandler([l] {
        std::lock_guard lock(l->mutex);
        l->files.reset();
      });
      return l;
    }();
    return *loader;
  }
};

fnd::Error missing(const std::string& what) {
  return fnd::Error(kMediaErrorDomain, kMediaErrorLibraryMissing, "the media library cannot be loaded: " + what);
}

// Opens the three files (each with what it needs) and looks every function up
// in its own file. Handles stay open for the process's life.
MediaLibraryLoad open(const MediaLibraryFiles& files) {
  struct Opened {
    const std::string& file;
    void* handle = nullptr;
  } avutil{files.avutil}, avcodec{files.avcodec}, avformat{files.avformat};
  for (Opened* one : {&avutil, &avcodec, &avformat}) {
    // RTLD_NOW resolves every symbol at once, so an unresolvable dependency fails here rather than
    // at a later call; RTLD_LOCAL keeps the symbols out of the global namespace.
    one->handle = dlopen(one->file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!one->handle) {
      const char* why = dlerror();
      return {nullptr, missing(why ? std::string(why) : one->file)};
    }
  }
  auto* library = new MediaLibrary;
#define CHANNEL_MEDIA_LOOKUP(from, name)                                                   \
  library->name = reinterpret_cast<decltype(library->name)>(dlsym(from.handle, #name));    \
  if (!library->name) {                                                                     \
    delete library;                                                                         \
    return {nullptr, missing(from.file + " has no " #name)};                                \
  }
  // Expands to one lookup per CHANNEL_MEDIA_FUNCTIONS entry, each in the file that entry names;
  // the first missing symbol deletes the partial table.
  CHANNEL_MEDIA_FUNCTIONS(CHANNEL_MEDIA_LOOKUP)
#undef CHANNEL_MEDIA_LOOKUP
  library->av_log_set_level(AV_LOG_QUIET);
  return {library, std::nullopt};
}

}  // namespace

MediaLibraryFiles MediaLibraryFiles::installed() {
  return {soname("avutil", LIBAVUTIL_VERSION_MAJOR), soname("avcodec", LIBAVCODEC_VERSION_MAJOR),
          soname("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

MediaLibraryLoad loadMediaLibrary(const MediaLibraryFiles& files) {
  auto& loader = Loader::shared();
  // Held across open(), so two threads asking for the same set load it only once.
  std::lock_guard lock(loader.mutex);
  const auto key = std::make_tuple(files.avutil, files.avcodec, files.avformat);
  if (auto found = loader.loaded.find(key); found != loader.loaded.end()) return {found->second, std::nullopt};
  auto result = open(files);
  if (result.library) loader.loaded.emplace(key, result.library);
  return result;
}

MediaLibraryLoad loadMediaLibrary() {
  std::optional<MediaLibraryFiles> chosen;
  {
    auto& loader = Loader::shared();
    std::lock_guard lock(loader.mutex);
    chosen = loader.files;
  }
  // The override is copied out and the lock released first, since the overload called here takes
  // the same non-recursive mutex.
  return loadMediaLibrary(chosen.value_or(MediaLibraryFiles::installed()));
}

void setMediaLibraryFiles(const MediaLibraryFiles& files) {
  auto& loader = Loader::shared();
  std::lock_guard lock(loader.mutex);
  loader.files = files;
}

}  // namespace media
