/*
 * Probes one address with libavformat. A ByteSource for the address is wrapped in a custom
 * AVIOContext whose callbacks reach it through opaque. libavformat guesses the container, which
 * must be on the playable list, then opens it and reads its stream parameters. Nested playlist
 * entries come back through openNested and share one ProbeContext, and so one network budget and
 * one failure slot. Every exit runs through finish, which frees the contexts and picks the most
 * telling error.
 */
#include "media/MediaProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "fnd/Text.h"
#include "media/MediaLibrary.h"
#include "net/Transfer.h"
#include "net/URL.h"

namespace media {

fnd::Error makeMediaError(long code, std::string description, const std::string& address) {
  return fnd::Error(kMediaErrorDomain, code, std::move(description), {{"address", address}});
}

namespace {

constexpr int kIOBufferSize = 64 * 1024;

// Demuxers a probe may use (libavformat's short names; a demuxer whose name
// lists several matches when one of them is here).
constexpr const char* kPlayableFormats[] = {"mov", "mp4", "matroska", "webm", "mpegts", "hls", "flv",
                                            "mp3", "aac", "ogg", "wav"};

// Splits the comma-separated name and matches each part exactly: for "mov,mp4,m4a,3gp,3g2,mj2" the
// part "mov" matches; null, or no listed part, gives false.
bool isPlayableFormat(const char* name) {
  if (!name) return false;
  std::string_view names(name);
  while (!names.empty()) {
    const auto comma = names.find(',');
    const auto one = names.substr(0, comma);
    for (const char* allowed : kPlayableFormats)
      if (one == allowed) return true;
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 1);
  }
  return false;
}

std::optional<std::string> localPath(const std::string& address) {
  if (!address.empty() && address.front() == '/') return address;
  if (fnd::asciiLowercase(address.substr(0, 7)) == "file://") {
    std::string rest = address.substr(7);
    // "file://localhost/path" and "file:///path".
    if (fnd::asciiLowercase(rest.substr(0, 9)) == "localhost") rest = rest.substr(9);
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    const auto cut = rest.find_first_of("?#");
    return fnd::percentUnescapeLenient(rest.substr(0, cut));
  }
  return std::nullopt;
}

// ---- byte sources behind libavformat's reads

class ByteSource {
public:
  virtual ~ByteSource() = default;
  // Bytes read (0 at the end), or a negative AVERROR.
  virtual int read(std::uint8_t* buffer, int size) = 0;
  virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
  // Why the last read failed, when the source knows.
  const std::optional<fnd::Error>& failure() const { return failure_; }

protected:
  std::optional<fnd::Error> failure_;
};

class FileSource : public ByteSource {
public:
  FileSource(std::FILE* file, std::int64_t size) : file_(file), size_(size) {}
  ~FileSource() override { std::fclose(file_); }

  int read(std::uint8_t* buffer, int size) override {
    const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(size), file_);
    // A read of zero bytes is either an I/O error or the end, told apart by ferror.
    if (n == 0) return std::ferror(file_) ? AVERROR(EIO) : AVERROR_EOF;
    return static_cast<int>(n);
  }
  std::int64_t seek(std::int64_t offset, int whence) override {
    // AVSEEK_SIZE asks only for the size taken at open (-1 when unknown); the position stays.
    if (whence & AVSEEK_SIZE) return size_;
    // Stripped so only SEEK_SET, SEEK_CUR or SEEK_END reach fseeko.
    whence &= ~AVSEEK_FORCE;
    if (fseeko(file_, offset, whence) != 0) return AVERROR(EINVAL);
    return ftello(file_);
  }

private:
  std::FILE* file_;
  std::int64_t size_;
};

// Reads an http(s) address in ranges of kProbeRangeBytes through the network
// layer. A server that ignores ranges sends the whole body once, which is
// then read from memory.
class NetworkSource : public ByteSource {
public:
  NetworkSource(std::string url, const std::atomic<bool>& cancelled, std::int64_t* budget)
      : url_(std::move(url)), cancelled_(cancelled), budget_(budget) {}

  int read(std::uint8_t* buffer, int size) override {
    if (size <= 0) return 0;
    // Only a position outside the held block costs a request; a known end or a whole body already
    // read means the end.
    if (!holds(position_)) {
      if (size_ && position_ >= *size_) return AVERROR_EOF;
      if (whole_) return AVERROR_EOF;
      if (const int r = fetch(position_); r < 0) return r;
      if (!holds(position_)) return AVERROR_EOF;
    }
    const std::int64_t offset = position_ - blockStart_;
    // Copies at most the rest of the block: block at 524288 holding 524288 bytes, position 600000
    // and size 65536 give offset 75712 and 65536 bytes.
    const std::int64_t n = std::min<std::int64_t>(size, static_cast<std::int64_t>(block_.size()) - offset);
    std::memcpy(buffer, block_.data() + offset, static_cast<std::size_t>(n));
    position_ += n;
    return static_cast<int>(n);
  }

  std::int64_t seek(std::int64_t offset, int whence) override {
    if (whence & AVSEEK_SIZE) {
      // With nothing fetched yet, the first range is fetched just to learn the total from
      // Content-Range; -1 leaves the size unknown.
      if (!size_ && !whole_ && block_.empty() && fetch(0) < 0) return -1;
      return size_ ? *size_ : -1;
    }
    whence &= ~AVSEEK_FORCE;
    std::int64_t target = offset;
    if (whence == SEEK_CUR) target = position_ + offset;
    else if (whence == SEEK_END) {
      // Seeking from the end needs the total, which only a Content-Range total or a whole body
      // gives.
      if (!size_) return AVERROR(ENOSYS);
      target = *size_ + offset;
    }
    if (target < 0) return AVERROR(EINVAL);
    // Only the position moves; the bytes come with the next read that falls outside the block.
    position_ = target;
    return position_;
  }

private:
  bool holds(std::int64_t at) const {
    return !block_.empty() && at >= blockStart_ && at < blockStart_ + static_cast<std::int64_t>(block_.size());
  }

  int fetch(std::int64_t from) {
    // Checked before and after the transfer, so a cancel reports kMediaErrorCancelled rather than
    // a transfer error.
    if (cancelled_) {
      failure_ = makeMediaError(kMediaErrorCancelled, "cancelled", url_);
      return AVERROR_EXIT;
    }
    if (*budget_ <= 0) {
      failure_ = makeMediaError(kMediaErrorTooLarge, "the media asks for more than a probe may read", url_);
      return AVERROR(EFBIG);
    }
    net::URLRequest request;
    request.url = url_;
    request.timeoutInterval = 30;
    // The range never exceeds what is left of the budget: with 100000 bytes left, from 0 asks
    // "bytes=0-99999".
    const std::int64_t length = std::min(kProbeRangeBytes, *budget_);
    request.setValueForHTTPHeaderField(
        "bytes=" + std::to_string(from) + "-" + std::to_string(from + length - 1), "Range");
    auto result = net::performTransfer(request, cancelled_, nullptr);
    if (cancelled_) {
      failure_ = makeMediaError(kMediaErrorCancelled, "cancelled", url_);
      return AVERROR_EXIT;
    }
    if (result.error) {
      failure_ = makeMediaError(kMediaErrorCannotOpen, result.error->localizedDescription, url_);
      return AVERROR(EIO);
    }
    const int status = result.response ? result.response->statusCode : 0;
    // 416 means the range starts past the end, which reads as the end, not a failure.
    if (status == 416) return AVERROR_EOF;
    if (status != 200 && status != 206) {
      failure_ = makeMediaError(kMediaErrorCannotOpen, "the server answered with status " + std::to_string(status),
                                url_);
      return AVERROR(EIO);
    }
    *budget_ -= static_cast<std::int64_t>(result.body.size());
    // A part carries its place; a body without one is the whole (some
    // servers answer a range with status 200 and a Content-Range).
    std::optional<std::int64_t> start;
    if (auto range = result.response->valueForHTTPHeaderField("Content-Range")) {
      long long first = 0, last = 0, total = 0;
      if (std::sscanf(range->c_str(), "bytes %lld-%lld/%lld", &first, &last, &total) == 3) {
        start = first;
        size_ = total;
      } else if (std::sscanf(range->c_str(), "bytes %lld-%lld/*", &first, &last) == 2) {
        start = first;
      }
    }
    if (!start) {
      // Without a place the body is the whole resource: its length becomes the size, and reads
      // outside it end.
      whole_ = true;
      size_ = static_cast<std::int64_t>(result.body.size());
      blockStart_ = 0;
      block_ = std::move(result.body);
      return 0;
    }
    blockStart_ = *start;
    block_ = std::move(result.body);
    return 0;
  }

  std::string url_;
  const std::atomic<bool>& cancelled_;
  // Points into ProbeContext::budget, shared by every source of one probe.
  std::int64_t* budget_;
  std::optional<std::int64_t> size_;
  std::int64_t position_ = 0;
  std::int64_t blockStart_ = 0;
  fnd::Data block_;
  bool whole_ = false;
};

// One probe's state, reached from libavformat's callbacks through `opaque`.
struct ProbeContext {
  const MediaLibrary* av = nullptr;
  std::string address;
  const std::atomic<bool>* cancelled = nullptr;
  // One budget for the top-level source and every nested one; each fetch subtracts the bytes it
  // received.
  std::int64_t budget = kMaxProbeNetworkBytes;
  // The first failure any source reported (the top-level one or a nested one).
  std::optional<fnd::Error> failure;
};

int readPacket(void* opaque, std::uint8_t* buffer, int size) {
  auto* source = static_cast<ByteSource*>(opaque);
  return source->read(buffer, size);
}

std::int64_t seekPacket(void* opaque, std::int64_t offset, int whence) {
  return static_cast<ByteSource*>(opaque)->seek(offset, whence);
}

AVIOContext* makeIOContext(const MediaLibrary& av, std::unique_ptr<ByteSource> source) {
  // From av_malloc because libavformat may replace the buffer; freeIOContext frees whatever
  // io->buffer then holds.
  auto* buffer = static_cast<std::uint8_t*>(av.av_malloc(kIOBufferSize));
  if (!buffer) return nullptr;
  AVIOContext* io = av.avio_alloc_context(buffer, kIOBufferSize, 0, source.get(), readPacket, nullptr, seekPacket);
  if (!io) {
    av.av_free(buffer);
    return nullptr;
  }
  // The context owns the source only once it exists; on failure the unique_ptr still deletes it.
  source.release();
  return io;
}

// Takes io by reference: avio_context_free nulls the caller's pointer, so calling again returns at
// once.
void freeIOContext(AVIOContext*& io, ProbeContext& probe) {
  if (!io) return;
  auto* source = static_cast<ByteSource*>(io->opaque);
  // Keeps the first failure recorded, so an earlier nested source's account is not overwritten.
  if (source && !probe.failure && source->failure()) probe.failure = source->failure();
  delete source;
  probe.av->av_freep(&io->buffer);
  probe.av->avio_context_free(&io);
}

std::unique_ptr<ByteSource> openSource(const std::string& address, ProbeContext& probe, bool nested) {
  switch (mediaAddressKind(address)) {
    case MediaAddressKind::Network:
      return std::make_unique<NetworkSource>(address, *probe.cancelled, &probe.budget);
    case MediaAddressKind::LocalFile: {
      // A playlist may not reach into local files.
      if (nested) return nullptr;
      auto path = localPath(address);
      std::FILE* file = path ? std::fopen(path->c_str(), "rb") : nullptr;
      if (!file) {
        probe.failure = makeMediaError(kMediaErrorCannotOpen, "no such file", address);
        return nullptr;
      }
      std::int64_t size = -1;
      if (fseeko(file, 0, SEEK_END) == 0) size = ftello(file);
      fseeko(file, 0, SEEK_SET);
      return std::make_unique<FileSource>(file, size);
    }
    case MediaAddressKind::Unsupported:
      break;
  }
  // Unsupported addresses return null without a failure, so the caller's fallback message applies.
  return nullptr;
}

int openNested(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary** /*options*/) {
  auto* probe = static_cast<ProbeContext*>(s->opaque);
  // Refuses writes and whatever openSource turns down (local files, other schemes) with EPERM, so
  // a playlist cannot widen what is read.
  if (!probe || !url || (flags & AVIO_FLAG_WRITE)) return AVERROR(EPERM);
  auto source = openSource(url, *probe, true);
  if (!source) return AVERROR(EPERM);
  *pb = makeIOContext(*probe->av, std::move(source));
  return *pb ? 0 : AVERROR(ENOMEM);
}

int closeNested(AVFormatContext* s, AVIOContext* pb) {
  // Frees a nested context like the top-level one, folding its failure into the probe; always
  // returns 0.
  if (auto* probe = static_cast<ProbeContext*>(s->opaque)) freeIOContext(pb, *probe);
  return 0;
}

// Polled by libavformat during blocking work; 1 makes it abort.
int interrupted(void* opaque) { return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0; }

std::string describe(const MediaLibrary& av, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av.av_strerror(code, text, sizeof text);
  return text;
}

double seconds(std::int64_t value, AVRational base) {
  // Missing or non-positive values give 0: 12500000 in 1/1000000 units gives 12.5 seconds.
  if (value == AV_NOPTS_VALUE || value <= 0) return 0;
  const double s = static_cast<double>(value) * av_q2d(base);
  return std::isfinite(s) && s > 0 ? s : 0;
}

}  // namespace

MediaAddressKind mediaAddressKind(const std::string& address) {
  // Local forms are checked first; a network address needs an http(s) URL with a host.
  if (localPath(address)) return MediaAddressKind::LocalFile;
  auto url = net::URL::parse(address);
  if (url && url->isHTTP() && !url->host.empty()) return MediaAddressKind::Network;
  return MediaAddressKind::Unsupported;
}

ProbeResult probeMedia(const std::string& address, const std::atomic<bool>& cancelled) {
  ProbeResult result;
  // Rejected before the library is loaded, so an unsupported address costs no load.
  if (mediaAddressKind(address) == MediaAddressKind::Unsupported) {
    result.error = makeMediaError(kMediaErrorUnsupportedAddress, "only http, https and local files are opened",
                                  address);
    return result;
  }
  // The first probe of the process loads the library.
  const auto load = loadMediaLibrary();
  if (!load.library) {
    result.error = load.error;
    result.error->userInfo["address"] = address;
    return result;
  }
  const MediaLibrary& av = *load.library;
  ProbeContext probe;
  probe.av = &av;
  probe.address = address;
  probe.cancelled = &cancelled;

  auto source = openSource(address, probe, false);
  if (!source) {
    result.error = probe.failure.value_or(makeMediaError(kMediaErrorCannotOpen, "cannot open", address));
    return result;
  }
  AVIOContext* io = makeIOContext(av, std::move(source));
  AVFormatContext* format = nullptr;
  // The format context is closed before the IO context it refers to is freed; on error a source's
  // failure replaces the demuxer's, and cancellation overrides both.
  auto finish = [&](std::optional<fnd::Error> error) {
    if (format) av.avformat_close_input(&format);
    freeIOContext(io, probe);
    if (error) {
      // A source's own account (unreachable, cancelled, too large) explains
      // more than the demuxer's.
      if (probe.failure) error = probe.failure;
      if (cancelled) error = makeMediaError(kMediaErrorCancelled, "cancelled", address);
      result.error = std::move(error);
      result.info.reset();
    }
    return result;
  };
  if (!io) return finish(makeMediaError(kMediaErrorCannotOpen, "out of memory", address));

  const AVInputFormat* input = nullptr;
  // Reads from the start of io to guess the container; the address is only a filename hint, and
  // the zero sizes take libavformat's defaults.
  if (const int r = av.av_probe_input_buffer2(io, &input, address.c_str(), nullptr, 0, 0); r < 0 || !input)
    return finish(makeMediaError(kMediaErrorNotMedia, "not media: " + describe(av, r), address));
  if (!isPlayableFormat(input->name))
    return finish(makeMediaError(kMediaErrorUnsupportedFormat,
                                 std::string("unsupported container: ") + input->name, address));

  format = av.avformat_alloc_context();
  if (!format) return finish(makeMediaError(kMediaErrorCannotOpen, "out of memory", address));
  format->pb = io;
  // Keeps avformat_close_input from closing pb, which freeIOContext owns.
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Lets openNested and closeNested find this probe's budget and failure slot.
  format->opaque = &probe;
  format->io_open = openNested;
  format->io_close2 = closeNested;
  format->interrupt_callback.callback = interrupted;
  // The flag is only loaded through this pointer; the cast meets the void* the callback takes.
  format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(&cancelled);
  if (const int r = av.avformat_open_input(&format, address.c_str(), input, nullptr); r < 0) {
    format = nullptr;  // freed by libavformat on failure
    return finish(makeMediaError(kMediaErrorNotMedia, "cannot read the container: " + describe(av, r), address));
  }
  if (const int r = av.avformat_find_stream_info(format, nullptr); r < 0)
    return finish(makeMediaError(kMediaErrorNotMedia, "cannot read the streams: " + describe(av, r), address));

  MediaInfo info;
  info.formatName = input->name;
  info.duration = seconds(format->duration, AVRational{1, AV_TIME_BASE});
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    const AVCodecParameters* codec = stream->codecpar;
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO) info.hasAudio = true;
    // Audio is noted on any stream; only the first video stream with a positive size that is not
    // attached cover art gives the size.
    if (codec->codec_type != AVMEDIA_TYPE_VIDEO || info.hasVideo) continue;
    if (codec->width <= 0 || codec->height <= 0) continue;
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
    info.hasVideo = true;
    double width = codec->width;
    AVRational aspect = stream->sample_aspect_ratio.num > 0 ? stream->sample_aspect_ratio : codec->sample_aspect_ratio;
    // Applies the pixel aspect, the stream's over the codec's: 720 wide at 32:27 gives 853.33,
    // rounded to 853.
    if (aspect.num > 0 && aspect.den > 0) width = width * aspect.num / aspect.den;
    info.naturalSize = gfx::Size(std::round(width), codec->height);
    // Falls back to that stream's own duration when the container gave none.
    if (info.duration == 0) info.duration = seconds(stream->duration, stream->time_base);
  }
  // Streams of neither kind, such as subtitles only, make the media unsupported.
  if (!info.hasVideo && !info.hasAudio)
    return finish(makeMediaError(kMediaErrorUnsupportedFormat, "no audio or video stream", address));
  result.info = info;
  return finish(std::nullopt);
}

}  // namespace media
