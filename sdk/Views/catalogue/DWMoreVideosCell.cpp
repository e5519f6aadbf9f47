/*
 * Shows one video in a table row: a picture, a word-wrapped title and a line with the relative
 * date and duration. The three getters each make their view once and re-attach it whenever it has
 * no superview. initWithStyle runs myLayoutSubviews straight away, so every getter has already
 * been called before a table sizes the row. configureVideo fills the views and starts the picture
 * load, whose reply is kept only while the row still shows the same video.
 */
#include "sdk/Views/catalogue/DWMoreVideosCell.h"

#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"

namespace {
// The platform's standard label font size, against which the title's
// shrinking limit of 11 points is given as a factor.
constexpr double kStandardLabelFontSize = 17;
}  // namespace

std::shared_ptr<DWMoreVideosCell> DWMoreVideosCell::initWithStyle(ui::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier) {
  auto cell = std::make_shared<DWMoreVideosCell>(style, reuseIdentifier);
  // Runs before any table sizes the row, so the frames come from the cell's initial frame.
  cell->myLayoutSubviews();
  cell->setBackgroundColor(DWBackgroundColor());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

DWMoreVideosCell::DWMoreVideosCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

std::shared_ptr<ui::ImageView> DWMoreVideosCell::thumbnail() {
  if (!thumbnail_) {
    thumbnail_ = ui::make<ui::ImageView>();
    thumbnail_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  }
  if (!thumbnail_->superview()) addSubview(thumbnail_);
  return thumbnail_;
}

std::shared_ptr<ui::Label> DWMoreVideosCell::videoTitle() {
  if (!videoTitle_) {
    videoTitle_ = ui::make<ui::Label>();
    videoTitle_->setFont(ui::Font::boldSystemFontOfSize(14.5));
    videoTitle_->setNumberOfLines(0);
    videoTitle_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    videoTitle_->setAdjustsFontSizeToFitWidth(true);
    videoTitle_->setMinimumScaleFactor(11 / kStandardLabelFontSize);
    videoTitle_->setBackgroundColor(gfx::Color::clearColor());
    videoTitle_->setTextColor(DWTextColorFromBackgroundColor(DWBackgroundColor()));
  }
  if (!videoTitle_->superview()) addSubview(videoTitle_);
  return videoTitle_;
}

std::shared_ptr<ui::Label> DWMoreVideosCell::videoPostTime() {
  if (!videoPostTime_) {
    videoPostTime_ = ui::make<ui::Label>();
    videoPostTime_->setFont(ui::Font::boldSystemFontOfSize(10));
    videoPostTime_->setBackgroundColor(gfx::Color::clearColor());
    videoPostTime_->setTextColor(DWTextColorFromBackgroundColor(DWBackgroundColor()));
  }
  if (!videoPostTime_->superview()) addSubview(videoPostTime_);
  return videoPostTime_;
}

void DWMoreVideosCell::myLayoutSubviews() {
  const double W = frame().size.width, H = frame().size.height;
  // Example for a row 320 by 80: the picture is 100 by 80; the title starts at x 106 and is 208
  // wide and 74 high; the date spans y 74 to 86; the text column has 6 points clear on each side.
  thumbnail()->setFrame({0, 0, 100, H});
  // The date line reaches 6 points below the row's bottom edge.
  videoPostTime()->setFrame({106, H - 6, W - 112, 12});
  videoTitle()->setFrame({106, 0, W - 112, H - 6});
}

void DWMoreVideosCell::configureVideo(const std::shared_ptr<DWVideo>& video) {
  if (video == video_) return;
  video_ = video;
  // A picture still loading for the earlier video never shows here.
  net::cancelImageRequestOperation(thumbnail());
  // A null video is shown as a default-constructed record, so the title and date fall back to
  // their empty values.
  static const DWVideo none;
  const DWVideo& v = video_ ? *video_ : none;
  if (v.thumbnail()) {
    std::weak_ptr<View> weak = weak_from_this();
    auto shown = video_;
    net::setImageWithURLRequest(
        thumbnail(), net::imageRequestWithURL(*v.thumbnail()), nullptr,
        [weak, shown](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                      std::shared_ptr<gfx::Image> image) {
          auto self = std::static_pointer_cast<DWMoreVideosCell>(weak.lock());
          // The reply is dropped when the row is gone, shows another video by now, or got no
          // image, so a slow load never lands on a reused row.
          if (!self || self->video_ != shown || !image) return;
          self->thumbnail()->setImage(DWGetImageByTrimmingBlackPixels(image));
        },
        nullptr);
  }
  videoTitle()->setText(v.title().value_or(""));
  // Relative publish time, then the duration in parentheses; a missing duration is formatted as 0.
  videoPostTime()->setText(DWRelativeTimeFromDate(v.publishDate()) + " (" +
                           DWFormattedTimeFromTimeInterval(v.duration().value_or(0)) + ")");
}
