/*
 * Builds a synthetic video clip in memory and returns its bytes. makeClip loads the media library
 * and runs a ClipWriter, which checks the spec, opens an MPEG-4 encoder and a muxer for the named
 * container, and sends the muxer's output into MemoryOutput through writePacket and seekOutput.
 * Each frame is painted, encoded and muxed; a null frame then drains the encoder before the
 * trailer. ClipWriter owns every libav object and frees it in its destructor, so any early return
 * releases what was made.
 */
#include "media/MediaClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "media/MediaLibrary.h"

namespace media {

namespace {

// Where the muxer writes: a growing buffer with a position it may seek back
// to (the MP4 muxer rewrites its header at the end).
struct MemoryOutput {
  fnd::Data bytes;
  std::int64_t position = 0;
};

// Grows the buffer to reach position plus size, so a write after a seek back overwrites in place
// and one past the end extends it. With 12 bytes held, an 8-byte write at position 10 resizes to
// 18. The whole size is always reported as written.
int writePacket(void* opaque, std::uint8_t* buffer, int size) {
  auto* out = static_cast<MemoryOutput*>(opaque);
  const auto end = static_cast<std::size_t>(out->position) + static_cast<std::size_t>(size);
  if (out->bytes.size() < end) out->bytes.resize(end);
  std::memcpy(out->bytes.data() + out->position, buffer, static_cast<std::size_t>(size));
  out->position += size;
  return size;
}

// AVSEEK_SIZE only asks for the length and leaves the position alone. AVSEEK_FORCE is masked off
// so whence can match the SEEK_ constants. A target past the end is accepted, because the next
// write resizes to reach it.
std::int64_t seekOutput(void* opaque, std::int64_t offset, int whence) {
  auto* out = static_cast<MemoryOutput*>(opaque);
  const auto size = static_cast<std::int64_t>(out->bytes.size());
  if (whence & AVSEEK_SIZE) return size;
  whence &= ~AVSEEK_FORCE;
  std::int64_t target = offset;
  if (whence == SEEK_CUR) target = out->position + offset;
  if (whence == SEEK_END) target = size + offset;
  if (target < 0) return AVERROR(EINVAL);
  out->position = target;
  return target;
}

// Frame n: a bright bar moving across a dark gradient, or noise.
void paint(AVFrame* frame, int n, bool noise, std::uint32_t& seed) {
  for (int y = 0; y < frame->height; ++y) {
    std::uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
    for (int x = 0; x < frame->width; ++x) {
      if (noise) {
        seed = seed * 1664525u + 1013904223u;
        row[x] = static_cast<std::uint8_t>(seed >> 24);
      } else {
        // The 8-pixel bar moves 4 pixels a frame and wraps: at width 160, frame 45 starts it at
        // 180 mod 160 = 20, covering x 20 to 27.
        const int bar = (n * 4) % frame->width;
        row[x] = (x >= bar && x < bar + 8) ? 235 : static_cast<std::uint8_t>(16 + (x + y) % 64);
      }
    }
  }
  // The chroma planes are half width and half height for 4:2:0, which is why run demands even
  // sizes. Noise keeps advancing the same seed, so every frame differs.
  for (int plane = 1; plane <= 2; ++plane)
    for (int y = 0; y < frame->height / 2; ++y) {
      std::uint8_t* row = frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane];
      for (int x = 0; x < frame->width / 2; ++x) {
        if (noise) {
          seed = seed * 1664525u + 1013904223u;
          row[x] = static_cast<std::uint8_t>(seed >> 24);
        } else {
          row[x] = static_cast<std::uint8_t>(plane == 1 ? 150 : 110);
        }
      }
    }
}

class ClipWriter {
public:
  explicit ClipWriter(const MediaLibrary& av) : av_(av) {}
  ~ClipWriter() {
    av_.avcodec_free_context(&encoder_);
    av_.av_frame_free(&frame_);
    av_.av_packet_free(&packet_);
    if (muxer_) av_.avformat_free_context(muxer_);
    if (io_) {
      av_.av_freep(&io_->buffer);
      av_.avio_context_free(&io_);
    }
  }

  std::optional<fnd::Data> run(const ClipSpec& spec) {
    if (spec.width <= 0 || spec.height <= 0 || spec.width % 2 || spec.height % 2 || spec.framesPerSecond <= 0 ||
        !(spec.seconds > 0))
      return std::nullopt;
    const AVCodec* codec = av_.avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return std::nullopt;
    if (av_.avformat_alloc_output_context2(&muxer_, nullptr, spec.container.c_str(), nullptr) < 0 || !muxer_)
      return std::nullopt;
    AVStream* stream = av_.avformat_new_stream(muxer_, nullptr);
    encoder_ = av_.avcodec_alloc_context3(codec);
    frame_ = av_.av_frame_alloc();
    packet_ = av_.av_packet_alloc();
    if (!stream || !encoder_ || !frame_ || !packet_) return std::nullopt;

    encoder_->width = spec.width;
    encoder_->height = spec.height;
    encoder_->time_base = AVRational{1, spec.framesPerSecond};
    encoder_->framerate = AVRational{spec.framesPerSecond, 1};
    encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
    // One keyframe a second and no B-frames, so packets come out in presentation order.
    encoder_->gop_size = spec.framesPerSecond;
    encoder_->max_b_frames = 0;
    if (spec.noise) {
      encoder_->flags |= AV_CODEC_FLAG_QSCALE;
      encoder_->global_quality = FF_QP2LAMBDA * 2;
    } else {
      encoder_->bit_rate = 200000;
    }
    // Must be set before avcodec_open2, so the codec setup goes into extradata, which
    // avcodec_parameters_from_context copies to the stream.
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (av_.avcodec_open2(encoder_, codec, nullptr) < 0) return std::nullopt;
    if (av_.avcodec_parameters_from_context(stream->codecpar, encoder_) < 0) return std::nullopt;
    stream->time_base = encoder_->time_base;

    auto* buffer = static_cast<std::uint8_t*>(av_.av_malloc(64 * 1024));
    if (!buffer) return std::nullopt;
    io_ = av_.avio_alloc_context(buffer, 64 * 1024, 1, &output_, nullptr, writePacket, seekOutput);
    if (!io_) {
      av_.av_free(buffer);
      return std::nullopt;
    }
    muxer_->pb = io_;
    muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (av_.avformat_write_header(muxer_, nullptr) < 0) return std::nullopt;

    frame_->format = encoder_->pix_fmt;
    frame_->width = spec.width;
    frame_->height = spec.height;
    if (av_.av_frame_get_buffer(frame_, 0) < 0) return std::nullopt;
    // Rounded to the nearest frame, with at least one: 2 s at 10 fps gives 20, while 0.04 s gives
    // 0.9, truncated to 0 and raised to 1.
    const int frames = std::max(1, static_cast<int>(spec.seconds * spec.framesPerSecond + 0.5));
    std::uint32_t seed = 20260101u;
    for (int n = 0; n < frames; ++n) {
      if (av_.av_frame_make_writable(frame_) < 0) return std::nullopt;
      paint(frame_, n, spec.noise, seed);
      frame_->pts = n;
      if (spec.noise) frame_->quality = encoder_->global_quality;
      if (!encode(stream, frame_)) return std::nullopt;
    }
    if (!encode(stream, nullptr)) return std::nullopt;
    if (av_.av_write_trailer(muxer_) < 0) return std::nullopt;
    av_.avio_flush(io_);
    return std::move(output_.bytes);
  }

private:
  // EAGAIN (the encoder wants more input) and AVERROR_EOF (fully drained after a null frame) both
  // end the loop as success. Packets are rescaled because avformat_write_header may change the
  // stream's time base.
  bool encode(AVStream* stream, AVFrame* frame) {
    if (av_.avcodec_send_frame(encoder_, frame) < 0) return false;
    for (;;) {
      const int r = av_.avcodec_receive_packet(encoder_, packet_);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // Every frame lasts one tick, the last one too (the clip's length).
      if (packet_->duration <= 0) packet_->duration = 1;
      av_.av_packet_rescale_ts(packet_, encoder_->time_base, stream->time_base);
      packet_->stream_index = stream->index;
      const int w = av_.av_interleaved_write_frame(muxer_, packet_);
      av_.av_packet_unref(packet_);
      if (w < 0) return false;
    }
  }

  const MediaLibrary& av_;
  MemoryOutput output_;
  AVFormatContext* muxer_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVIOContext* io_ = nullptr;
};

}  // namespace

std::optional<fnd::Data> makeClip(const ClipSpec& spec) {
  const auto load = loadMediaLibrary();
  if (!load.library) return std::nullopt;
  ClipWriter writer(*load.library);
  return writer.run(spec);
}

// A failed open leaves the stream failed, and the write then does nothing, so the final check
// covers both failures.
bool writeClip(const std::filesystem::path& path, const ClipSpec& spec) {
  auto bytes = makeClip(spec);
  if (!bytes) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  return static_cast<bool>(out);
}

}  // namespace media
