#pragma once
// One comment on the Instagram post page: the commenter's picture, name
// ("User" when there is none), the message with its links, and "Posted"
// with the comment's age. The row's height follows its message.
#include <memory>
#include <string>

#include "fnd/Text.h"
#include "sdk/DataObjects/DWFeedComment.h"
#include "gfx/Geometry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

class DWInstagramCommentCell : public ui::TableViewCell {
public:
  static constexpr const char* kReuseIdentifier = "DWInstagramCommentCell";

  static std::shared_ptr<DWInstagramCommentCell> initWithStyle(ui::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier);
  static std::shared_ptr<DWInstagramCommentCell> initWithFrame(const gfx::Rect& frame);
  DWInstagramCommentCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // The row height: the fitted message (nothing for one of spaces only)
  // plus name, gap and posted line, at least 50, plus 20.
  static double heightForCellWithData(const DWFeedComment& comment);
  // System 13, (0, 0, screen width − 80, 9999) fitted to its text, dark grey.
  static std::shared_ptr<ui::TextView> configureDescriptionView(const std::shared_ptr<ui::TextView>& view);

  void setup();
  void configureCellWithData(const DWFeedComment& comment);
  void layoutSubviews() override;

  const std::shared_ptr<ui::ImageView>& profilePicture() const { return profilePicture_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::TextView>& descriptionView() const { return descriptionView_; }
  const std::shared_ptr<ui::Label>& postedLabel() const { return postedLabel_; }
  const std::string& commentId() const { return commentId_; }

private:
  std::shared_ptr<ui::ImageView> profilePicture_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::TextView> descriptionView_;
  std::shared_ptr<ui::Label> postedLabel_;
  std::string commentId_;
  bool hasMessage_ = false;
  fnd::DateFormatter dateFormatter_;
};
