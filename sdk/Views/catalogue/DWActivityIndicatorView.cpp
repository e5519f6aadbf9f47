/*
 * Draws a spinner from a particle emitter: one cell of ball images feeds an emitter layer added to
 * the view's layer. startAnimating moves the emitter's position around a circle with an endlessly
 * repeating keyframe animation. The layer and the cell are built on first access and then reused.
 * stopAnimating removes the animation and hides the view if hidesWhenStopped is set. The animating
 * flag only records which of the two was called last.
 */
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

std::shared_ptr<ui::EmitterCell> DWActivityIndicatorView::emitterBall() {
  if (!emitterBall_) {
    auto cell = std::make_shared<ui::EmitterCell>();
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

std::shared_ptr<ui::EmitterLayer> DWActivityIndicatorView::emitterLayer() {
  if (!emitterLayer_) {
    auto layer = std::make_shared<ui::EmitterLayer>();
    layer->setOpacity(1.0);
    layer->setFrame(bounds());
    layer->setEmitterMode(ui::EmitterMode::Outline);
    layer->setEmitterShape(ui::EmitterShape::Line);
    layer->setRenderMode(ui::EmitterRenderMode::Additive);
    layer->setEmitterSize(gfx::Size(4, 4));
    layer->setEmitterCells({emitterBall()});
    this->layer().addSublayer(layer);
    emitterLayer_ = layer;
  }
  return emitterLayer_;
}

void DWActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
  auto circle = std::make_shared<ui::KeyframeAnimation>();
  circle->keyPath = "emitterPosition";
  // The path is the ellipse inscribed in a 26-point square at the layer's origin, so the circle's
  // top-left corner sits at the view's top-left; Paced keeps the speed even along it.
  circle->path = ui::Path::ellipseInRect(gfx::Rect(0, 0, kSpinnerSide, kSpinnerSide));
  circle->duration = 1.0;
  circle->repeatDuration = 0;
  circle->repeatCount = ui::Animation::kInfinity;
  circle->calculationMode = ui::AnimationCalculationMode::Paced;
  emitterLayer()->addAnimation(circle, "circularAnimation");
}

void DWActivityIndicatorView::stopAnimating() {
  animating_ = false;
  setHidden(hidesWhenStopped_);
  // Calling emitterLayer here creates the layer if it did not exist yet.
  emitterLayer()->removeAllAnimations();
}

void DWActivityIndicatorView::layoutSubviews() {
  ui::View::layoutSubviews();
  if (emitterLayer_) emitterLayer_->setFrame(bounds());
}

gfx::Size DWActivityIndicatorView::sizeThatFits(gfx::Size) const { return gfx::Size(kSpinnerSide, kSpinnerSide); }
