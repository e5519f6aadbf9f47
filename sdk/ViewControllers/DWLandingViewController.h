#pragma once
// A landing screen offered to hosts: a banner image over a grid of squares
// (160 points on a phone, 192 elsewhere) whose last band is filled below the
// squares that fit.
#include <memory>
#include <vector>

#include "ui/ImageView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

class DWLandingViewController : public ui::ViewController {
public:
  // Made without an image by viewDidLoad; a host gives it its picture.
  const std::shared_ptr<ui::ImageView>& bannerImageView() const { return bannerImageView_; }
  void setBannerImageView(std::shared_ptr<ui::ImageView> v) { bannerImageView_ = std::move(v); }
  std::vector<std::shared_ptr<ui::View>>& squares() { return squares_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  double getSquareSize() const;
  double getAvailableSpaceWidth();
  double getAvailableSpaceHeight();
  long squaresInARow();
  long squaresInAColumn();
  long getAvailableSquares();
  double getFillerViewOriginY();
  double getFillerViewHeight();
  void addFillerView();

private:
  double bannerHeight() const;
  double navigationBarHeight() const;

  std::shared_ptr<ui::ImageView> bannerImageView_;
  std::vector<std::shared_ptr<ui::View>> squares_;
};
