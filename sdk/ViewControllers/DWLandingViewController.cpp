/*
 * Works out the landing grid from the view size. The square size depends on the device type. The
 * rows and columns that fit come from the view less the banner and navigation bar heights.
 * addFillerView covers the band below the last full row. viewDidLoad makes the banner image view,
 * which only phones add to the view, and then adds the filler. The filler therefore uses the
 * banner height at that moment.
 */
#include "sdk/ViewControllers/DWLandingViewController.h"

#include <cmath>

#include "fnd/Device.h"
#include "gfx/Image.h"
#include "sdk/Common/DWColorFunctions.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace {
// The filler columns step by a phone square whatever the device.
constexpr double kFillerStep = 160;
}

void DWLandingViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(DWBackgroundColor());
  bannerImageView_ = ui::make<ui::ImageView>();
  squares_.clear();
  squares_.reserve(2);
  if (!fnd::Device::isPad()) {
    // The height follows the image; with no image it is 0, and the grid starts at the top.
    const auto image = bannerImageView_->image();
    const double height = image ? image->size().height : 0;
    bannerImageView_->setFrame(gfx::Rect(0, 0, fnd::Device::current().screenBounds.width, height));
    bannerImageView_->setBackgroundColor(DWLeadingColor());
    view()->addSubview(bannerImageView_);
  }
  addFillerView();
}

void DWLandingViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Portrait is forced by rewriting the current device orientation and the status bar orientation,
  // without animation.
  auto device = fnd::Device::current();
  device.orientation = fnd::DeviceOrientation::Portrait;
  fnd::Device::setCurrent(device);
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::Portrait, false);
}

double DWLandingViewController::getSquareSize() const { return fnd::Device::isPad() ? 192 : 160; }

double DWLandingViewController::bannerHeight() const {
  return bannerImageView_ ? bannerImageView_->frame().size.height : 0;
}

double DWLandingViewController::navigationBarHeight() const {
  auto nav = navigationController();
  return nav ? nav->navigationBar()->frame().size.height : 0;
}

double DWLandingViewController::getAvailableSpaceWidth() { return view()->frame().size.width; }

double DWLandingViewController::getAvailableSpaceHeight() {
  // The height left for squares: the view less the banner and the navigation bar.
  return view()->frame().size.height - bannerHeight() - navigationBarHeight();
}

long DWLandingViewController::squaresInARow() {
  // Truncated toward zero: a 375-point-wide view fits 2 squares of 160, and a 768-wide one fits 4
  // of 192.
  return static_cast<long>(std::floor(static_cast<float>(getAvailableSpaceWidth()) / static_cast<float>(getSquareSize())));
}

long DWLandingViewController::squaresInAColumn() {
  return static_cast<long>(std::floor(getAvailableSpaceHeight() / getSquareSize()));
}

long DWLandingViewController::getAvailableSquares() { return squaresInARow() * squaresInAColumn(); }

double DWLandingViewController::getFillerViewOriginY() {
  // The filler starts right below the last full row. With no banner and 3 rows of 160 it starts at
  // y 480.
  return bannerHeight() + getSquareSize() * static_cast<double>(squaresInAColumn());
}

double DWLandingViewController::getFillerViewHeight() {
  // What is left of the view below the rows, after the navigation bar height is also taken off.
  return view()->frame().size.height - (navigationBarHeight() + getFillerViewOriginY());
}

void DWLandingViewController::addFillerView() {
  const double h = getFillerViewHeight();
  const double y = getFillerViewOriginY();
  const double s = getSquareSize();
  // A band shorter than three quarters of a square becomes one black strip as wide as the full
  // columns. A taller band gets one filler per column.
  if (h < 0.75 * s) {
    auto filler = ui::make<ui::View>(gfx::Rect(0, y, static_cast<double>(squaresInARow()) * s, h));
    filler->setBackgroundColor(gfx::Color::blackColor());
    view()->addSubview(filler);
    return;
  }
  const long n = squaresInARow();
  for (long i = 0; i < n; ++i) {
    // Column i starts at i × kFillerStep and is red for even i and white for odd i, so column 2
    // starts at x 320 in red.
    auto filler = ui::make<ui::View>(gfx::Rect(static_cast<double>(i) * kFillerStep, y, s, h));
    filler->setBackgroundColor(i % 2 == 0 ? gfx::Color::redColor() : gfx::Color::whiteColor());
    view()->addSubview(filler);
  }
}
