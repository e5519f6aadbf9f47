// Decoding and encoding of Image bitmaps: PNG (libpng), JPEG (libjpeg-turbo)
// and GIF (giflib, decoding only, every frame composed on the canvas).
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "gfx/Image.h"

namespace gfx {

namespace {

// What one decoded picture may cost: 64 MiB of RGBA pixels, 16.7 million
// pixels (4096 × 4096). That is more than four times the pixels of the
// largest phone screen, so a bigger picture could show nothing more; larger
// ones are refused before any of their pixels are decoded.
constexpr long long kMaxDecodedBytes = 64LL * 1024 * 1024;
constexpr long long kMaxPixels = kMaxDecodedBytes / 4;
constexpr int kMaxSide = 16384;
// The JPEG decoder's own working memory (a progressive picture keeps every
// coefficient until its last scan: up to about twice the decoded bytes).
constexpr long kMaxJpegWorkingBytes = 2 * kMaxDecodedBytes;
// An animation keeps every frame decoded: all its frames together get the
// budget of one still picture (a 480 × 270 clip keeps 129 frames, a 240 × 240
// sticker 291), and at most 2000 frames however small they are. Frames past
// the budget are left out: the animation plays the ones that fit.
constexpr long long kMaxAnimationBytes = kMaxDecodedBytes;
constexpr int kMaxAnimationFrames = 2000;

bool sizeAcceptable(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// ---------------------------------------------------------------- PNG ---

std::shared_ptr<Image> decodePng(const std::vector<std::uint8_t>& data, double scale) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) return nullptr;
  if (!sizeAcceptable(img.width, img.height)) {
    png_image_free(&img);
    return nullptr;
  }
  const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_RGBA;
  auto out = std::make_shared<Image>(static_cast<int>(img.width), static_cast<int>(img.height), scale);
  if (!png_image_finish_read(&img, nullptr, out->mutableBytes().data(), 0, nullptr)) {
    png_image_free(&img);
    return nullptr;
  }
  out->setHasAlpha(alpha);
  return out;
}

// ---------------------------------------------------------------- JPEG ---

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

void jpegSilentMessage(j_common_ptr) {}

int readExifOrientation(const std::uint8_t* d, size_t n) {
  // "Exif\0\0", then a TIFF header and IFD0.
  if (n < 14 || std::memcmp(d, "Exif\0\0", 6) != 0) return 1;
  const std::uint8_t* t = d + 6;
  size_t len = n - 6;
  bool little;
  if (t[0] == 'I' && t[1] == 'I') little = true;
  else if (t[0] == 'M' && t[1] == 'M') little = false;
  else return 1;
  auto u16 = [&](size_t off) -> unsigned {
    return little ? t[off] | (t[off + 1] << 8) : (t[off] << 8) | t[off + 1];
  };
  auto u32 = [&](size_t off) -> unsigned long {
    return little ? (unsigned long)t[off] | ((unsigned long)t[off + 1] << 8) | ((unsigned long)t[off + 2] << 16) |
                        ((unsigned long)t[off + 3] << 24)
                  : ((unsigned long)t[off] << 24) | ((unsigned long)t[off + 1] << 16) |
                        ((unsigned long)t[off + 2] << 8) | (unsigned long)t[off + 3];
  };
  if (u16(2) != 42) return 1;
  unsigned long ifd = u32(4);
  if (ifd + 2 > len) return 1;
  unsigned count = u16(ifd);
  for (unsigned i = 0; i < count; ++i) {
    size_t entry = ifd + 2 + static_cast<size_t>(i) * 12;
    if (entry + 12 > len) break;
    if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
      unsigned v = u16(entry + 8);
      return (v >= 1 && v <= 8) ? static_cast<int>(v) : 1;
    }
  }
  return 1;
}

std::vector<std::uint8_t> exifForOrientation(int value) {
  // Big-endian TIFF with one IFD entry: Orientation (SHORT).
  std::vector<std::uint8_t> d = {'E', 'x', 'i', 'f', 0, 0,
                                 'M', 'M', 0, 42, 0, 0, 0, 8,   // header, IFD0 at 8
                                 0, 1,                          // one entry
                                 0x01, 0x12, 0, 3, 0, 0, 0, 1,  // tag, SHORT, count 1
                                 0, static_cast<std::uint8_t>(value), 0, 0,
                                 0, 0, 0, 0};  // no next IFD
  return d;
}

struct JpegDecodeState {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  std::shared_ptr<Image> image;
  std::vector<std::uint8_t> row;
};

// Returns false on a decoding error. Keeps every object with a destructor
// outside the setjmp frame.
bool runJpegDecode(JpegDecodeState& s, const std::vector<std::uint8_t>& data, double scale) {
  s.cinfo.err = jpeg_std_error(&s.err.base);
  s.err.base.error_exit = jpegErrorExit;
  s.err.base.output_message = jpegSilentMessage;
  if (setjmp(s.err.jump)) {
    jpeg_destroy_decompress(&s.cinfo);
    return false;
  }
  jpeg_create_decompress(&s.cinfo);
  jpeg_mem_src(&s.cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
  s.cinfo.mem->max_memory_to_use = kMaxJpegWorkingBytes;
  jpeg_read_header(&s.cinfo, TRUE);
  // The header declares the size: refuse before the decoder sets up its
  // buffers (a progressive picture's are as large as the picture).
  if (!sizeAcceptable(s.cinfo.image_width, s.cinfo.image_height)) {
    jpeg_destroy_decompress(&s.cinfo);
    return false;
  }
  const bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
  s.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&s.cinfo);
  const int w = static_cast<int>(s.cinfo.output_width);
  const int h = static_cast<int>(s.cinfo.output_height);
  if (!sizeAcceptable(w, h)) {
    jpeg_destroy_decompress(&s.cinfo);
    return false;
  }
  int exif = 1;
  for (jpeg_saved_marker_ptr m = s.cinfo.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1) {
      exif = readExifOrientation(m->data, m->data_length);
      if (exif != 1) break;
    }
  }
  s.image = std::make_shared<Image>(w, h, scale, orientationFromExif(exif));
  s.image->setHasAlpha(false);
  s.row.resize(static_cast<size_t>(w) * 4);
  const bool adobeInverted = cmyk && s.cinfo.saw_Adobe_marker;
  auto& px = s.image->mutableBytes();
  while (s.cinfo.output_scanline < s.cinfo.output_height) {
    const size_t y = s.cinfo.output_scanline;
    std::uint8_t* dst = px.data() + y * static_cast<size_t>(w) * 4;
    if (!cmyk) {
      JSAMPROW rows[1] = {dst};
      jpeg_read_scanlines(&s.cinfo, rows, 1);
      continue;
    }
    JSAMPROW rows[1] = {s.row.data()};
    jpeg_read_scanlines(&s.cinfo, rows, 1);
    for (int x = 0; x < w; ++x) {
      int c = s.row[x * 4], m = s.row[x * 4 + 1], yy = s.row[x * 4 + 2], k = s.row[x * 4 + 3];
      if (!adobeInverted) {
        c = 255 - c;
        m = 255 - m;
        yy = 255 - yy;
        k = 255 - k;
      }
      dst[x * 4] = static_cast<std::uint8_t>(c * k / 255);
      dst[x * 4 + 1] = static_cast<std::uint8_t>(m * k / 255);
      dst[x * 4 + 2] = static_cast<std::uint8_t>(yy * k / 255);
      dst[x * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&s.cinfo);
  jpeg_destroy_decompress(&s.cinfo);
  return true;
}

std::shared_ptr<Image> decodeJpeg(const std::vector<std::uint8_t>& data, double scale) {
  auto state = std::make_unique<JpegDecodeState>();
  if (!runJpegDecode(*state, data, scale)) return nullptr;
  return state->image;
}

struct JpegEncodeState {
  jpeg_compress_struct cinfo;
  JpegErrorManager err;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<std::uint8_t> row;
};

bool runJpegEncode(JpegEncodeState& s, const Image& img, double quality) {
  s.cinfo.err = jpeg_std_error(&s.err.base);
  s.err.base.error_exit = jpegErrorExit;
  s.err.base.output_message = jpegSilentMessage;
  if (setjmp(s.err.jump)) {
    jpeg_destroy_compress(&s.cinfo);
    return false;
  }
  jpeg_create_compress(&s.cinfo);
  jpeg_mem_dest(&s.cinfo, &s.buffer, &s.size);
  s.cinfo.image_width = static_cast<JDIMENSION>(img.pixelWidth());
  s.cinfo.image_height = static_cast<JDIMENSION>(img.pixelHeight());
  s.cinfo.input_components = 3;
  s.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&s.cinfo);
  int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  jpeg_set_quality(&s.cinfo, std::clamp(q, 1, 100), TRUE);
  jpeg_start_compress(&s.cinfo, TRUE);
  if (img.orientation() != ImageOrientation::Up) {
    auto exif = exifForOrientation(exifFromOrientation(img.orientation()));
    jpeg_write_marker(&s.cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  const int w = img.pixelWidth();
  s.row.resize(static_cast<size_t>(w) * 3);
  const auto& px = img.bytes();
  while (s.cinfo.next_scanline < s.cinfo.image_height) {
    const std::uint8_t* src = px.data() + static_cast<size_t>(s.cinfo.next_scanline) * w * 4;
    // No alpha in JPEG: the colour is composed onto black.
    for (int x = 0; x < w; ++x) {
      unsigned a = src[x * 4 + 3];
      for (int c = 0; c < 3; ++c) s.row[x * 3 + c] = static_cast<std::uint8_t>((src[x * 4 + c] * a + 127) / 255);
    }
    JSAMPROW rows[1] = {s.row.data()};
    jpeg_write_scanlines(&s.cinfo, rows, 1);
  }
  jpeg_finish_compress(&s.cinfo);
  jpeg_destroy_compress(&s.cinfo);
  return true;
}

// ---------------------------------------------------------------- GIF ---

struct GifSource {
  const std::vector<std::uint8_t>* data;
  size_t pos = 0;
};

int gifRead(GifFileType* gif, GifByteType* buf, int len) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  if (len <= 0) return 0;
  size_t n = std::min(static_cast<size_t>(len), src->data->size() - src->pos);
  std::memcpy(buf, src->data->data() + src->pos, n);
  src->pos += n;
  return static_cast<int>(n);
}

// The frames are read one record at a time, each checked before its pixels
// are decoded, and decoded row by row straight onto the canvas: no frame is
// ever held whole, so a frame's declared size costs nothing until it passes.
class GifDecoder {
public:
  GifDecoder(GifFileType* gif, double scale) : gif_(gif), scale_(scale) {}

  std::shared_ptr<Image> decode() {
    GraphicsControlBlock control = noControl();
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR) break;  // damaged: keep the frames so far
      if (type == TERMINATE_RECORD_TYPE) break;
      if (type == EXTENSION_RECORD_TYPE) {
        if (!readExtension(control)) break;
      } else if (type == IMAGE_DESC_RECORD_TYPE) {
        if (!readFrame(control)) break;
        control = noControl();  // a control block describes the one frame after it
      } else {
        break;
      }
    }
    if (frames_.empty()) return nullptr;
    return Image::animatedImage(frames_, durations_);
  }

private:
  static GraphicsControlBlock noControl() {
    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    return gcb;
  }

  bool readExtension(GraphicsControlBlock& control) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block) DGifExtensionToGCB(block[0], block + 1, &control);
    while (block) {
      if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return false;
    }
    return true;
  }

  // Sets the canvas from the screen, or from the first frame when the screen
  // declares no size.
  bool establishCanvas(const GifImageDesc& first) {
    long long w = gif_->SWidth, h = gif_->SHeight;
    if (w <= 0 || h <= 0) {
      w = static_cast<long long>(first.Left) + first.Width;
      h = static_cast<long long>(first.Top) + first.Height;
    }
    if (!sizeAcceptable(w, h)) return false;
    canvas_ = std::make_unique<Image>(static_cast<int>(w), static_cast<int>(h), scale_);
    return true;
  }

  bool readFrame(const GraphicsControlBlock& control) {
    if (DGifGetImageDesc(gif_) == GIF_ERROR) return false;
    const GifImageDesc desc = gif_->Image;
    if (!canvas_ && !establishCanvas(desc)) return false;
    const int W = canvas_->pixelWidth(), H = canvas_->pixelHeight();
    // A frame larger than the canvas could never be shown whole, and only its
    // size bounds the work of decoding it.
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > W || desc.Height > H) return false;
    const long long canvasBytes = 4LL * W * H;
    if (static_cast<long long>(frames_.size() + 1) * canvasBytes > kMaxAnimationBytes ||
        static_cast<int>(frames_.size()) >= kMaxAnimationFrames)
      return false;

    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif_->SColorMap;
    std::vector<std::uint8_t> before;
    if (control.DisposalMode == DISPOSE_PREVIOUS) before = canvas_->bytes();

    std::vector<GifPixelType> row(static_cast<size_t>(desc.Width));
    auto paintRow = [&](int y) {
      const int cy = desc.Top + y;
      if (!map || cy < 0 || cy >= H) return;
      for (int x = 0; x < desc.Width; ++x) {
        const int cx = desc.Left + x;
        if (cx < 0 || cx >= W) continue;
        const int index = row[static_cast<size_t>(x)];
        if (index == control.TransparentColor || index >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[index];
        canvas_->setPixel(cx, cy, {c.Red, c.Green, c.Blue, 255});
      }
    };
    // A damaged frame is left out, with everything after it.
    if (desc.Interlace) {
      static constexpr int kOffsets[] = {0, 4, 2, 1};
      static constexpr int kJumps[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kOffsets[pass]; y < desc.Height; y += kJumps[pass]) {
          if (DGifGetLine(gif_, row.data(), desc.Width) == GIF_ERROR) return false;
          paintRow(y);
        }
    } else {
      for (int y = 0; y < desc.Height; ++y) {
        if (DGifGetLine(gif_, row.data(), desc.Width) == GIF_ERROR) return false;
        paintRow(y);
      }
    }

    frames_.push_back(std::make_shared<Image>(*canvas_));
    // Delays of 10 ms or less are shown as 100 ms, as browsers do.
    durations_.push_back(control.DelayTime <= 1 ? 0.1 : control.DelayTime / 100.0);

    if (control.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = std::max(0, desc.Top); y < std::min(H, desc.Top + desc.Height); ++y)
        for (int x = std::max(0, desc.Left); x < std::min(W, desc.Left + desc.Width); ++x) canvas_->setPixel(x, y, {});
    } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
      canvas_->mutableBytes() = std::move(before);
    }
    return true;
  }

  GifFileType* gif_;
  double scale_;
  std::unique_ptr<Image> canvas_;
  std::vector<std::shared_ptr<Image>> frames_;
  std::vector<double> durations_;
};

std::shared_ptr<Image> decodeGif(const std::vector<std::uint8_t>& data, double scale) {
  GifSource source{&data, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, gifRead, &error);
  if (!gif) return nullptr;
  struct Closer {
    GifFileType* g;
    ~Closer() {
      int e = 0;
      DGifCloseFile(g, &e);
    }
  } closer{gif};
  return GifDecoder(gif, scale).decode();
}

}  // namespace

std::shared_ptr<Image> Image::imageWithData(const std::vector<std::uint8_t>& data, double scale) {
  if (!(scale > 0)) scale = 1;
  switch (sniffFormat(data)) {
    case ImageFormat::PNG: return decodePng(data, scale);
    case ImageFormat::JPEG: return decodeJpeg(data, scale);
    case ImageFormat::GIF: return decodeGif(data, scale);
    case ImageFormat::Unknown: return nullptr;
  }
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> Image::pngData() const {
  if (isEmpty()) return std::nullopt;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width_);
  img.height = static_cast<png_uint_32>(height_);
  img.format = hasAlpha_ ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // Buffers left unfilled until written: clearing them first touched every
  // page of the worst case for nothing.
  std::unique_ptr<std::uint8_t[]> rgb;
  const void* source = pixels_.data();
  if (!hasAlpha_) {
    rgb = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<size_t>(width_) * height_ * 3);
    for (size_t i = 0, j = 0; i < pixels_.size(); i += 4, j += 3) {
      rgb[j] = pixels_[i];
      rgb[j + 1] = pixels_[i + 1];
      rgb[j + 2] = pixels_[i + 2];
    }
    source = rgb.get();
  }
  // Compressed once, into room for the worst case (a little more than the
  // pixels), and with zlib's fastest setting: pictures are encoded while the
  // application starts (cached logos, the demo backend's pictures), where the
  // time counts and a few more bytes do not.
  img.flags = PNG_IMAGE_FLAG_FAST;
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(img);
  auto out = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  if (!png_image_write_to_memory(&img, out.get(), &size, 0, source, 0, nullptr) || size == 0) return std::nullopt;
  return std::vector<std::uint8_t>(out.get(), out.get() + size);
}

std::optional<std::vector<std::uint8_t>> Image::jpegData(double quality) const {
  if (isEmpty()) return std::nullopt;
  auto state = std::make_unique<JpegEncodeState>();
  bool ok = runJpegEncode(*state, *this, quality);
  std::optional<std::vector<std::uint8_t>> result;
  if (ok && state->buffer && state->size > 0) result.emplace(state->buffer, state->buffer + state->size);
  std::free(state->buffer);
  return result;
}

}  // namespace gfx
