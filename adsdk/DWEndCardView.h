#pragma once
// The card an interactive interstitial ends on: a black card with the
// advertiser's background picture, one tile per interactive element (icon
// and text; a tap tracks, closes the ad and opens the element's address)
// and a close button. It sits directly inside its ad view, whose dismissal
// both the close button and a tile tap ask for.
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "adsdk/DWAdResponse.h"
#include "adsdk/DWIOTracking.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/View.h"

class DWEndCardView : public ui::View, public ui::GestureRecognizerDelegate {
public:
  // Tile size and the gap between tiles (points).
  static constexpr double kTileWidth = 182;
  static constexpr double kTileHeight = 82;

  // A card of the main screen's size for the reply, its tiles and background
  // made.
  static std::shared_ptr<DWEndCardView> initWithAdResponse(std::shared_ptr<DWAdResponse> ad);

  const std::shared_ptr<DWAdResponse>& adResponse() const { return adResponse_; }
  void setAdResponse(std::shared_ptr<DWAdResponse> ad) { adResponse_ = std::move(ad); }
  const std::shared_ptr<ui::ImageView>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<ui::ImageView> v) { backgroundImage_ = std::move(v); }
  std::vector<std::shared_ptr<ui::ImageView>>& iconArray() { return iconArray_; }
  // Made at the first drawing.
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  void setCloseButton(std::shared_ptr<ui::Button> b) { closeButton_ = std::move(b); }

  void setupCardIcons();
  void setupCardBackground();
  void setupCloseButton();
  void layoutBackground();
  void layoutIcons();
  void addTapGestureRecognizerForIconWithActionURL(const std::shared_ptr<ui::ImageView>& tile,
                                                   const std::string& actionURL);
  void performIconAction(ui::GestureRecognizer& recognizer);
  void makeTrackingCalls(const DWAdResponse::List& addresses);

  // The element a tile was made for (null for other views).
  const nlohmann::json* elementOfTile(const ui::View* tile) const;

  void drawRect(ui::GraphicsContext& ctx, const gfx::Rect& rect) override;
  void layoutSubviews() override;

private:
  // Asks the ad view the card sits in to close; false when it sits in none.
  bool dismissAdView();

  std::shared_ptr<DWAdResponse> adResponse_;
  std::shared_ptr<ui::ImageView> backgroundImage_;
  std::vector<std::shared_ptr<ui::ImageView>> iconArray_;
  std::shared_ptr<ui::Button> closeButton_;
  DWIOElementViews tileElements_;
};
