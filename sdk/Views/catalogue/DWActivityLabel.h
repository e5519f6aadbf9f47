#pragma once
// The full-screen loading state: the particle spinner in the middle of the
// view with a line of yellow text 40 points below its centre.
#include <memory>
#include <string>

#include "sdk/Views/catalogue/DWActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/View.h"

class DWActivityLabel : public ui::View {
public:
  // A zero-frame view resizing with its superview, its spinner started.
  static std::shared_ptr<DWActivityLabel> initWithText(const std::string& text);

  const std::shared_ptr<ui::Label>& label() const { return label_; }
  void setLabel(std::shared_ptr<ui::Label> l) { label_ = std::move(l); }
  const std::shared_ptr<DWActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
  void setActivityIndicator(std::shared_ptr<DWActivityIndicatorView> a) { activityIndicator_ = std::move(a); }

  std::string text() const;
  void setText(const std::string& text);
  bool isAnimating() const;
  void setIsAnimating(bool animating);

  void layoutSubviews() override;

  DWActivityLabel() = default;

private:
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<DWActivityIndicatorView> activityIndicator_;
};
