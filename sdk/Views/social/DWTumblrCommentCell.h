#pragma once
// One note of a Tumblr post on its detail screen: the author's picture and
// name, the message (links detected; only http and https links open), a
// "Like" button and "Posted …" with the note's age. The like button posts
// "DWTumblrLikeComment" with the note's id.
#include <memory>
#include <string>

#include "fnd/Text.h"
#include "sdk/DataObjects/DWFeedComment.h"
#include "sdk/Common/DWReplyGuard.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

inline constexpr const char* kDWTumblrLikeComment = "DWTumblrLikeComment";

class DWTumblrCommentCell : public ui::TableViewCell, public ui::TextViewDelegate {
public:
  static constexpr const char* kReuseIdentifier = "DWTumblrCommentCell";
  // 30 above the message; 10, the 18-point like row and 10 below it.
  static constexpr double kFixedHeight = 68;
  static constexpr double kMessageWidth = 240;

  static std::shared_ptr<DWTumblrCommentCell> initWithStyle(ui::TableViewCellStyle style,
                                                            const std::string& reuseIdentifier);
  static std::shared_ptr<DWTumblrCommentCell> initWithFrame(const gfx::Rect& frame);
  DWTumblrCommentCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // 68, plus the fitted message when it holds more than spaces.
  static double heightForCellWithData(const DWFeedComment& note);
  // System 13, (0, 0, 240, height kept), dark grey.
  static std::shared_ptr<ui::TextView> configureDescriptionView(std::shared_ptr<ui::TextView> view);

  // Every subview goes; the parts are made when needed and added again, and
  // the date format is made anew.
  void setup();
  void configureCellWithData(const DWFeedComment& note);
  // Posts "DWTumblrLikeComment" with "commentId" (none for a note without id).
  void actionLike(ui::Button* sender = nullptr);

  const std::shared_ptr<ui::ImageView>& profilePicture() const { return profilePicture_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::TextView>& descriptionView() const { return descriptionView_; }
  const std::shared_ptr<ui::Label>& postedLabel() const { return postedLabel_; }
  const std::shared_ptr<ui::Button>& likeButton() const { return likeButton_; }
  const std::string& commentId() const { return commentId_; }

  void layoutSubviews() override;
  // A tapped web or mail address opens with the system (the text view opens
  // it once this says yes); anything else opens nothing.
  bool textViewShouldInteractWithURL(ui::TextView& view, const std::string& url) override;

private:

  fnd::DateFormatter dateFormat_;
  std::string commentId_;
  bool hasId_ = false;
  bool blank_ = true;
  DWReplyGuard generation_;
  std::shared_ptr<ui::ImageView> profilePicture_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::TextView> descriptionView_;
  std::shared_ptr<ui::Label> postedLabel_;
  std::shared_ptr<ui::Button> likeButton_;
};
