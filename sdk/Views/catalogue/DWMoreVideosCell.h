#pragma once
// A table row showing one video (the search screen's results): the picture
// at the left, the title to its right and a line with the publish date and
// the duration under the title. The row lays itself out once, when it is
// made, from the platform's default frame of a new cell; only the picture
// follows the row's size afterwards.
#include <memory>
#include <string>

#include "sdk/DataObjects/DWVideo.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

class DWMoreVideosCell : public ui::TableViewCell {
public:
  // Makes the row, lays it out, then gives it the SDK's background colour and
  // no selection highlight.
  static std::shared_ptr<DWMoreVideosCell> initWithStyle(ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier);
  DWMoreVideosCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  const std::shared_ptr<DWVideo>& video() const { return video_; }
  // Fills the row; the video it already shows (the same object) changes nothing.
  void configureVideo(const std::shared_ptr<DWVideo>& video);
  void myLayoutSubviews();

  std::shared_ptr<ui::ImageView> thumbnail();
  std::shared_ptr<ui::Label> videoTitle();
  std::shared_ptr<ui::Label> videoPostTime();

private:
  std::shared_ptr<DWVideo> video_;
  std::shared_ptr<ui::ImageView> thumbnail_;
  std::shared_ptr<ui::Label> videoTitle_;
  std::shared_ptr<ui::Label> videoPostTime_;
};
