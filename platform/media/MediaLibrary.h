#pragma once
// FFmpeg's libraries (libavutil, libavcodec, libavformat) as the media layer
// uses them. Nothing links them: they and everything they pull in (a few
// dozen further libraries) are loaded into the process by the first probe or
// clip that needs them, on the thread that makes it, and stay loaded. Their
// own log is kept quiet (failures come back as error values).
//
// The headers describe the libraries' types and the version they belong to;
// the functions are reached through the table below, looked up by name in the
// library files of that major version. A missing file or function is an
// error value (kMediaErrorLibraryMissing), not a failed start.
#include <optional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "fnd/Error.h"

namespace media {

// Every function the media layer calls, with the library that exports it.
#define CHANNEL_MEDIA_FUNCTIONS(X)      \
  X(avutil, av_log_set_level)           \
  X(avutil, av_malloc)                  \
  X(avutil, av_free)                    \
  X(avutil, av_freep)                   \
  X(avutil, av_strerror)                \
  X(avutil, av_frame_alloc)             \
  X(avutil, av_frame_free)              \
  X(avutil, av_frame_get_buffer)        \
  X(avutil, av_frame_make_writable)     \
  X(avcodec, avcodec_find_encoder)      \
  X(avcodec, avcodec_alloc_context3)    \
  X(avcodec, avcodec_free_context)      \
  X(avcodec, avcodec_open2)             \
  X(avcodec, avcodec_parameters_from_context) \
  X(avcodec, avcodec_send_frame)        \
  X(avcodec, avcodec_receive_packet)    \
  X(avcodec, av_packet_alloc)           \
  X(avcodec, av_packet_free)            \
  X(avcodec, av_packet_unref)           \
  X(avcodec, av_packet_rescale_ts)      \
  X(avformat, avio_alloc_context)       \
  X(avformat, avio_context_free)        \
  X(avformat, avio_flush)               \
  X(avformat, av_probe_input_buffer2)   \
  X(avformat, avformat_alloc_context)   \
  X(avformat, avformat_free_context)    \
  X(avformat, avformat_open_input)      \
  X(avformat, avformat_find_stream_info) \
  X(avformat, avformat_close_input)     \
  X(avformat, avformat_alloc_output_context2) \
  X(avformat, avformat_new_stream)      \
  X(avformat, avformat_write_header)    \
  X(avformat, av_interleaved_write_frame) \
  X(avformat, av_write_trailer)

// The loaded functions, named as in FFmpeg.
struct MediaLibrary {
#define CHANNEL_MEDIA_POINTER(library, name) decltype(&::name) name = nullptr;
  CHANNEL_MEDIA_FUNCTIONS(CHANNEL_MEDIA_POINTER)
#undef CHANNEL_MEDIA_POINTER
};

// The library files, by the names the dynamic loader looks up.
struct MediaLibraryFiles {
  std::string avutil;
  std::string avcodec;
  std::string avformat;

  // The files of the major versions the headers describe ("libavformat.so.59").
  static MediaLibraryFiles installed();
  bool operator==(const MediaLibraryFiles&) const = default;
};

struct MediaLibraryLoad {
  const MediaLibrary* library = nullptr;  // null on failure; never freed
  std::optional<fnd::Error> error;
};

// The media library from the process's files: loaded by the first call
// (blocking: call it on a worker), the same table afterwards. A failed load
// is not kept, so every later call tries again.
MediaLibraryLoad loadMediaLibrary();
// The same from other files (each set loaded once).
MediaLibraryLoad loadMediaLibrary(const MediaLibraryFiles& files);

// Makes loadMediaLibrary() use these files until the next resetProcessState()
// (tests: a library that is not installed).
void setMediaLibraryFiles(const MediaLibraryFiles& files);

}  // namespace media
