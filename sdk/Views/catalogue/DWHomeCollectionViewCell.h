#pragma once
// One tile of the home page's carousel: the video's thumbnail filling the
// tile, a black dimming view over the picture (its opacity set by the home
// page while the recent-videos list slides over the carousel), a dark
// gradient over the lower 30 % and the title as one line of white text that
// scrolls without end when it is wider than the tile. The banner tile is the
// same cell, given its picture by the home page.
//
// Each part is made the first time it is asked for and attached to the tile
// itself (not its content view) whenever it has no superview: image view
// (with the dimming view inside), title, overlay; the gradient sits in the
// tile's own layer.
//
// Showing a video (setVideo) loads its thumbnail once per video object; a
// new video takes the picture over from whatever load ran for the earlier
// one, so a late thumbnail never lands on the tile's new content.
#include <memory>

#include "sdk/DataObjects/DWVideo.h"
#include "ui/AnimatedImageView.h"
#include "ui/CollectionViewCell.h"
#include "ui/LayerNode.h"
#include "ui/MarqueeLabel.h"

inline constexpr const char* kDWHomeCollectionViewCellIdentifier = "DWHomeCollectionViewCell";

class DWHomeCollectionViewCell : public ui::CollectionViewCell {
public:
  static constexpr double kTitleScrollDuration = 15.0;
  static constexpr double kTitleTrailingBuffer = 20;
  static constexpr double kTitleFadeLength = 10;
  static constexpr double kTitleFontSize = 20;
  static constexpr double kOverlayShare = 0.3;

  explicit DWHomeCollectionViewCell(const gfx::Rect& frame);

  const std::shared_ptr<DWVideo>& video() const { return video_; }
  // Does nothing for the video already shown (the same object).
  void setVideo(std::shared_ptr<DWVideo> video);

  std::shared_ptr<ui::AnimatedImageView> imageView();
  void setImageView(std::shared_ptr<ui::AnimatedImageView> view) { imageView_ = std::move(view); }
  const std::shared_ptr<ui::View>& blurEffectView() const { return blurEffectView_; }
  void setBlurEffectView(std::shared_ptr<ui::View> view) { blurEffectView_ = std::move(view); }
  std::shared_ptr<ui::MarqueeLabel> titleLabel();
  void setTitleLabel(std::shared_ptr<ui::MarqueeLabel> label) { titleLabel_ = std::move(label); }
  std::shared_ptr<ui::View> transparentOverlay();
  void setTransparentOverlay(std::shared_ptr<ui::View> view) { transparentOverlay_ = std::move(view); }
  const std::shared_ptr<ui::GradientLayer>& gradientLayer() const { return gradientLayer_; }
  void setGradientLayer(std::shared_ptr<ui::GradientLayer> layer) { gradientLayer_ = std::move(layer); }

  // The title's left inset: 12 on a tablet; on a phone 8 up to 160 points
  // of width, 6 above.
  static double titleInsetForWidth(double width);

  void layoutSubviews() override;

private:
  std::shared_ptr<DWVideo> video_;
  std::shared_ptr<ui::AnimatedImageView> imageView_;
  std::shared_ptr<ui::View> blurEffectView_;
  std::shared_ptr<ui::MarqueeLabel> titleLabel_;
  std::shared_ptr<ui::View> transparentOverlay_;
  std::shared_ptr<ui::GradientLayer> gradientLayer_;
};
