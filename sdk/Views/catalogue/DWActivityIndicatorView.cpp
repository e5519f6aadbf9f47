#include "sdk/Views/catalogue/DWActivityIndicatorView.h"

#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"

namespace {
constexpr double kSpinnerSide = 26;
}

DWActivityIndicatorView::DWActivityIndicatorView() : DWActivityIndicatorView(gfx::Rect::zero()) {}

DWActivityIndicatorView::DWActivityIndicatorView(const gfx::Rect& frame) : ui::View(frame) { initialize(); }

DWActivityIndicatorView::~DWActivityIndicatorView() {
  animating_ = false;
  if (emitterLayer_) emitterLayer_->removeAllAnimations();
  emitterLayer_.reset();
}

void DWActivityIndicatorView::initialize() {
  animating_ = true;
  hidesWhenStopped_ = true;
  setBackgroundColor(gfx::Color::clearColor());
}

std::shared_ptr<ui::ParticleCell> DWActivityIndicatorView::emitterBall() {
  if (!emitterBall_) {
    auto cell = std::make_shared<ui::ParticleCell>();
    cell->name = "ball";
    cell->color = DWLeadingColor();
    cell->contents = DWGetImageFromBundle("DWBall.png");
    cell->birthRate = 1500;
    cell->lifetime = 0.375;
    cell->lifetimeRange = 0.325;
    emitterBall_ = cell;
  }
  return emitterBall_;
}

std::shared_ptr<ui::ParticleLayer> DWActivityIndicatorView::emitterLayer() {
  if (!emitterLayer_) {
    auto layer = std::make_shared<ui::ParticleLayer>();
    layer->opacity = 1.0;
    layer->frame = bounds();
    layer->emitterMode = "outline";
    layer->emitterShape = "line";
    layer->renderMode = "additive";
    layer->emitterSize = gfx::Size(4, 4);
    layer->emitterCells = {emitterBall()};
    emitterLayer_ = layer;
  }
  return emitterLayer_;
}

void DWActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
  ui::ParticlePathAnimation circle;
  circle.keyPath = "emitterPosition";
  circle.ellipseInRect = gfx::Rect(0, 0, kSpinnerSide, kSpinnerSide);
  circle.duration = 1.0;
  circle.repeatDuration = 0;
  circle.repeatCount = ui::ParticlePathAnimation::kRepeatForever;
  circle.calculationMode = "paced";
  emitterLayer()->addAnimation(circle, "circularAnimation");
}

void DWActivityIndicatorView::stopAnimating() {
  animating_ = false;
  setHidden(hidesWhenStopped_);
  emitterLayer()->removeAllAnimations();
}

void DWActivityIndicatorView::layoutSubviews() {
  ui::View::layoutSubviews();
  if (emitterLayer_) emitterLayer_->frame = bounds();
}

gfx::Size DWActivityIndicatorView::sizeThatFits(gfx::Size) const { return gfx::Size(kSpinnerSide, kSpinnerSide); }
