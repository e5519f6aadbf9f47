#pragma once
// The banner above an RSS feed and at the top of its article page: a cover
// strip (an image or a colour) and under it a strip in the header colour
// holding the feed's icon and title, the icon overlapping the cover's lower
// edge. Filled from the feed settings the feed screen read from the backend.
//
// Icons (scaled to the icon square) and cover pictures are kept as files in
// the documents folder, named after a hash of their whole address, so two
// feeds never share or overwrite each other's pictures and no address can
// name a file outside that folder. Pictures are downloaded by the image-view
// loader, off the main loop.
#include <memory>
#include <string>

#include "gfx/Image.h"
#include "sdk/DataObjects/DW_RSSFeedSettings.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

class DW_RSSTableHeaderView : public ui::View {
public:
  // The header's height in the feed and on the article page.
  static double headerHeight();
  // The side of the square icon.
  static double iconSize();

  static std::shared_ptr<DW_RSSTableHeaderView> initWithFrame(const gfx::Rect& frame);
  explicit DW_RSSTableHeaderView(const gfx::Rect& frame);

  // Fills the header from the feed settings (empty ones before any arrived).
  void configureViewWithData(const DW_RSSFeedSettings& data);
  // Shows an icon already scaled to the icon square.
  void setThumbnailImage(const std::shared_ptr<gfx::Image>& image);
  // The cache file name of a picture address: "rss_" and the SHA-256 of the
  // whole address in hexadecimal, ".png" (pictures are stored as PNG).
  static std::string imageNameFromPath(const std::string& path);

  void setup();
  void layoutSubviews() override;

  const std::shared_ptr<ui::ImageView>& coverImage();
  const std::shared_ptr<ui::View>& infoBackground();
  const std::shared_ptr<ui::ImageView>& thumbnail();
  const std::shared_ptr<ui::Label>& nameLabel();

private:
  void addIfLoose(const std::shared_ptr<ui::View>& view);
  void loadIcon(const std::string& address);
  void loadCover(const std::string& address);

  std::shared_ptr<ui::ImageView> coverImage_;
  std::shared_ptr<ui::View> infoBackground_;
  std::shared_ptr<ui::ImageView> thumbnail_;
  std::shared_ptr<ui::Label> nameLabel_;
};
