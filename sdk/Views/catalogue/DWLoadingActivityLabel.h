#pragma once
// The loading-more strip: the eleven loader frames beside a short text, the
// two centred together across the view.
#include <memory>
#include <string>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

class DWLoadingActivityLabel : public ui::View {
public:
  static constexpr double kLoaderAnimationDuration = 0.7333333;

  // A zero-frame view resizing with its superview in width; the frames start
  // at the first layout pass.
  static std::shared_ptr<DWLoadingActivityLabel> initWithText(const std::string& text);

  const std::shared_ptr<ui::Label>& label() const { return label_; }
  void setLabel(std::shared_ptr<ui::Label> l) { label_ = std::move(l); }
  const std::shared_ptr<ui::ImageView>& activityIndicator() const { return activityIndicator_; }
  void setActivityIndicator(std::shared_ptr<ui::ImageView> a) { activityIndicator_ = std::move(a); }

  std::string text() const;
  void setText(const std::string& text);
  bool isAnimating() const;
  void setIsAnimating(bool animating);

  void layoutSubviews() override;

  DWLoadingActivityLabel() = default;

private:
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::ImageView> activityIndicator_;
};
