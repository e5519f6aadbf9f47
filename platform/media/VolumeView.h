#pragma once
// The volume and route view: a volume slider and the button that opens the
// platform's picker of audio and video routes (AirPlay receivers). Either
// can be switched off; the view is as large as what it shows. Headless:
// there are no routes, and a tap on the route button only counts a request
// for the picker.
#include <memory>

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/Slider.h"
#include "ui/View.h"

namespace media {

class VolumeView : public ui::View {
  friend class VolumeViewTestPeer;
public:
  VolumeView();

  bool showsVolumeSlider() const { return !volumeSlider_->isHidden(); }
  void setShowsVolumeSlider(bool shows);
  bool showsRouteButton() const { return !routeButton_->isHidden(); }
  void setShowsRouteButton(bool shows);
  void setRouteButtonImage(std::shared_ptr<gfx::Image> image, unsigned state);
  std::shared_ptr<gfx::Image> routeButtonImageForState(unsigned state) const;

  // The subviews, slider first.
  const std::shared_ptr<ui::Slider>& volumeSlider() const { return volumeSlider_; }

  gfx::Size sizeThatFits(gfx::Size size) const override;
  void layoutSubviews() override;

private:
  std::shared_ptr<ui::Slider> volumeSlider_;
  std::shared_ptr<ui::Button> routeButton_;
  int routePickerRequests_ = 0;
};

}  // namespace media
