/*
 * Builds the full-screen card an interactive ad ends on from its reply. initWithAdResponse stores
 * the reply first, then makes one tile per interactive element and then the background picture,
 * both of which read adResponse_. Each tile is kept in iconArray_ and mapped to its JSON element
 * in tileElements_, which is how a tap finds its element again through elementOfTile. The close
 * button is made at the first drawRect, and layoutSubviews moves the close button, background and
 * tiles on every layout pass. A tap makes the element's tracking calls, dismisses the enclosing
 * DWVideoAdView and then opens the element's address.
 */
#include "adsdk/DWEndCardView.h"

#include <algorithm>

#include "adsdk/DWIOTracking.h"
#include "adsdk/DWVideoAdView.h"
#include "fnd/Device.h"
#include "net/ImageLoading.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Orientation.h"

namespace {
// Both the horizontal and the vertical gap between neighbouring tiles.
constexpr double kGap = 10;
}  // namespace

std::shared_ptr<DWEndCardView> DWEndCardView::initWithAdResponse(std::shared_ptr<DWAdResponse> ad) {
  auto card = ui::make<DWEndCardView>();
  const auto screen = fnd::Device::current().screenBounds;
  card->setFrame(gfx::Rect(0, 0, screen.width, screen.height));
  card->setBackgroundColor(gfx::Color::blackColor());
  card->adResponse_ = std::move(ad);
  // Only capacity: a reply with more elements still gets a tile for each.
  card->iconArray_.reserve(4);
  card->setupCardIcons();
  card->setupCardBackground();
  return card;
}

void DWEndCardView::setupCardBackground() {
  // A second call keeps the picture already made, and a card without a reply gets none.
  if (backgroundImage_ || !adResponse_) return;
  const auto& background = adResponse_->interactiveBackground();
  if (!background || !background->is_object()) return;
  // Only the "iphone_high_both" entry is read; its "src" text is the picture's address.
  auto sizes = background->find("iphone_high_both");
  if (sizes == background->end()) return;
  const std::string source = DWIOElementText(*sizes, "src");
  if (source.empty()) return;
  // Sized to the bounds at this moment; layoutBackground resizes it on each later layout.
  backgroundImage_ = ui::make<ui::ImageView>(bounds());
  backgroundImage_->setBackgroundColor(gfx::Color::clearColor());
  backgroundImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
  net::setImageWithURL(backgroundImage_, source);
  addSubview(backgroundImage_);
  // Kept at the back so the tiles and close button stay on top of it.
  sendSubviewToBack(backgroundImage_);
}

void DWEndCardView::setupCardIcons() {
  // A reply without InteractiveElements, or with a value that is not an array, gives a card
  // without tiles.
  if (!adResponse_ || !adResponse_->interactiveElements() || !adResponse_->interactiveElements()->is_array()) return;
  for (const auto& element : *adResponse_->interactiveElements()) {
    auto tile = ui::make<ui::ImageView>(DWIOGetImageFromBundle("cellbg.png"));
    // Placed at the origin for now; layoutIcons gives each tile its real position.
    tile->setFrame(gfx::Rect(0, 0, kTileWidth, kTileHeight));

    auto icon = ui::make<ui::ImageView>(gfx::Rect(12, 11, 60, 60));
    const std::string iconURL = DWIOElementText(element, "IconUrl");
    if (!iconURL.empty()) net::setImageWithURL(icon, iconURL);

    // Sized first to a width of 98 so sizeToFit wraps the text, then set to 86 wide below.
    auto label = ui::make<ui::Label>(gfx::Rect(84, 11, 98, 0));
    label->setText(DWIOElementText(element, kInteractiveKeyText));
    label->setFont(ui::Font::boldSystemFontOfSize(16));
    label->setTextColor(gfx::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clearColor());
    label->setNumberOfLines(0);
    label->sizeToFit();
    const double h = label->frame().size.height;
    // Centres the label on the tile's vertical middle (41 is half of 82): a label 20 high is
    // placed at y 31.
    label->setFrame(gfx::Rect(84, 41 - h / 2, 86, h));

    tile->addSubview(icon);
    tile->addSubview(label);
    iconArray_.push_back(tile);
    // The raw tile pointer is the key that performIconAction later looks up through the tapped
    // recognizer's view.
    tileElements_.add(tile.get(), element);
    tile->setUserInteractionEnabled(true);
    addTapGestureRecognizerForIconWithActionURL(tile, DWIOElementText(element, kInteractiveKeyURL));
  }
  // Tiles are added only after all are built, then laid out together.
  for (const auto& tile : iconArray_) {
    tile->setAlpha(1);
    addSubview(tile);
  }
  layoutIcons();
}

// Centres the tiles on the card. In portrait they form one column whose middle sits 30 points
// below centre: for 3 tiles the height is 3*82+2*10 = 266, so the top is cy+30-133. In landscape
// one tile is centred at cx-91. Two or more start at cx-187 (half of 182*2+10). The row breaks
// after the second tile, and the rows start at cy-87 when there are more than two (half of
// 82*2+10). Past four tiles portrait clamps to the four-tile offset, so extra tiles run further
// down.
void DWEndCardView::layoutIcons() {
  const std::size_t n = iconArray_.size();
  if (n == 0) return;
  const auto b = bounds();
  const double cx = b.size.width / 2, cy = b.size.height / 2;
  // Orientation comes from the status bar, not from the card's bounds.
  const bool landscape = ui::isLandscape(ui::Application::shared()->statusBarOrientation());
  double x, y;
  if (landscape) {
    x = n == 1 ? cx - 91 : cx - 187;
    y = n <= 2 ? cy - 41 : cy - 87;
  } else {
    x = b.size.width / 2 - 91;
    const double up[] = {41, 87, 133, 179};
    y = cy + 30 - up[std::min<std::size_t>(n, 4) - 1];
  }
  for (std::size_t i = 0; i < n; ++i) {
    iconArray_[i]->setFrame(gfx::Rect(x, y, kTileWidth, kTileHeight));
    if (landscape) {
      x += kTileWidth + kGap;
      if (i == 1) {
        x = cx - 187;
        y += kTileHeight + kGap;
      }
    } else {
      y += kTileHeight + kGap;
    }
  }
}

void DWEndCardView::setupCloseButton() {
  // Made once; later drawing passes return here.
  if (closeButton_) return;
  closeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // A 32 by 32 button in the top-right corner.
  closeButton_->setFrame(gfx::Rect(bounds().size.width - 32, 0, 32, 32));
  closeButton_->setImage(DWIOGetImageFromBundle("close.png"), ui::ControlState::Normal);
  // The button gets its action only if the card already sits in a DWVideoAdView at this call;
  // since closeButton_ is then kept, a later move into an ad view leaves it unwired.
  if (std::dynamic_pointer_cast<DWVideoAdView>(superview()))
    closeButton_->addTarget(this, [this](ui::Control&) { dismissAdView(); }, ui::ControlEvents::TouchUpInside);
  addSubview(closeButton_);
}

bool DWEndCardView::dismissAdView() {
  auto adView = std::dynamic_pointer_cast<DWVideoAdView>(superview());
  if (!adView) return false;
  adView->dismiss();
  return true;
}

void DWEndCardView::addTapGestureRecognizerForIconWithActionURL(const std::shared_ptr<ui::ImageView>& tile,
                                                                const std::string&) {
  // A weak pointer lets the recognizer's closure avoid keeping the card alive through its own
  // tile.
  std::weak_ptr<ui::View> weak = weak_from_this();
  auto tap = DWIOOneTap([weak](ui::GestureRecognizer& g) {
    if (auto self = std::static_pointer_cast<DWEndCardView>(weak.lock())) self->performIconAction(g);
  });
  // The delegate is set only when the card is already owned by a shared_ptr, as
  // initWithAdResponse's card is.
  if (auto self = weak.lock()) tap->setDelegate(std::static_pointer_cast<DWEndCardView>(self));
  tile->addGestureRecognizer(tap);
}

const nlohmann::json* DWEndCardView::elementOfTile(const ui::View* tile) const { return tileElements_.elementOf(tile); }

void DWEndCardView::performIconAction(ui::GestureRecognizer& recognizer) {
  auto tile = recognizer.view();
  // A view that is not one of this card's tiles is ignored.
  const nlohmann::json* found = elementOfTile(tile.get());
  if (!found) return;
  const nlohmann::json element = *found;
  const std::string address = DWIOInteractiveElementAddress(element);
  // Holds the card for the rest of the method, since dismissing the ad view may drop its other
  // owners.
  auto self = shared_from_this();
  // The tap counts whatever the address: only the opening waits on its check.
  makeTrackingCalls(DWIOElementTracking(element));
  // Tracking is sent before dismissal, and the address is opened only after the ad view has been
  // asked to close.
  dismissAdView();
  DWIOOpenAddress(address);
}

void DWEndCardView::makeTrackingCalls(const DWAdResponse::List& addresses) { DWIOMakeTrackingCalls(addresses); }

// The close button is made here, where the card sits in its superview, so setupCloseButton can
// find the ad view.
void DWEndCardView::drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) {
  ui::View::drawRect(ctx, rect);
  setupCloseButton();
}

void DWEndCardView::layoutBackground() {
  if (!backgroundImage_) return;
  backgroundImage_->setFrame(bounds());
  sendSubviewToBack(backgroundImage_);
}

void DWEndCardView::layoutSubviews() {
  ui::View::layoutSubviews();
  // Keeps the close button in the top-right corner after the bounds change, e.g. on rotation.
  if (closeButton_) closeButton_->setFrame(gfx::Rect(bounds().size.width - 32, 0, 32, 32));
  layoutBackground();
  layoutIcons();
}
