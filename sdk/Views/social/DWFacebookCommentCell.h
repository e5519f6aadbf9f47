#pragma once
// One comment row of a Facebook post's detail screen: the commenter's
// picture and name, the comment's text (links detected; only http and https
// links open), and "Posted …" with the comment's age. The row keeps the
// comment it shows (a copy) and whether the user likes the comment; its like
// button belongs to the delegate's interface and stays hidden.
#include <memory>
#include <optional>
#include <string>

#include "fnd/Text.h"
#include "sdk/DataObjects/DWFeedComment.h"
#include "sdk/Common/DWReplyGuard.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"

inline constexpr const char* kDWFacebookLikeCommentNotification = "DWFacebookLikeComment";

// The detail screen's side of the row.
class DWFacebookCommentCellDelegate {
public:
  virtual ~DWFacebookCommentCellDelegate() = default;
  // The like button, with the button as sender.
  virtual void actionLikeComment(ui::Button& /*sender*/) {}
};

class DWFacebookCommentCell : public ui::TableViewCell, public ui::TextViewDelegate {
public:
  static constexpr const char* kReuseIdentifier = "DWFacebookCommentCell";
  // 10 above the name, 20 for it, 10 and 18 for the posted line, 10 below.
  static constexpr double kFixedHeight = 68;

  static std::shared_ptr<DWFacebookCommentCell> initWithStyle(ui::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier);
  static std::shared_ptr<DWFacebookCommentCell> initWithFrame(const gfx::Rect& frame);
  DWFacebookCommentCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // 68, plus the height of the text at the window's width less 80 when the
  // comment has more than spaces.
  static double heightForCellWithData(const DWFeedComment& comment);
  // The text view in the comment's font, 80 points narrower than the
  // application window, fitted to its text.
  static std::shared_ptr<ui::TextView> configureDescriptionView(std::shared_ptr<ui::TextView> view);
  // The row that holds a view (a button of the row), or null.
  static std::shared_ptr<DWFacebookCommentCell> cellOf(const ui::View& view);

  void configureCellWithData(const DWFeedComment& comment);
  void setup();
  void addViewIfNeeded(const std::shared_ptr<ui::View>& view);
  // Flips the liked state, that of the row's copy of the comment and the button.
  void incrementLikes();
  // Posts "DWFacebookLikeComment" with the comment id and the liked state.
  void actionLike(ui::Button* sender);

  std::shared_ptr<DWFacebookCommentCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWFacebookCommentCellDelegate> d) { delegate_ = std::move(d); }
  bool liked() const { return liked_; }
  void setLiked(bool liked) { liked_ = liked; }
  const fnd::DateFormatter& dateFormat() const { return *dateFormat_; }
  const std::string& commentId() const { return commentId_; }
  const DWFeedComment& dataDictionary() const { return dataDictionary_; }

  std::shared_ptr<ui::ImageView> profilePicture();
  std::shared_ptr<ui::Label> titleLabel();
  std::shared_ptr<ui::TextView> descriptionView();
  std::shared_ptr<ui::Label> postedLabel();
  std::shared_ptr<ui::Button> likeButton();

  void layoutSubviews() override;
  void setSelected(bool selected, bool animated = false) override { TableViewCell::setSelected(selected, animated); }
  // Web and mail addresses open with the system; anything else opens nothing.
  bool textViewShouldInteractWithURL(ui::TextView& view, const std::string& url) override;

private:
  void build();

  std::unique_ptr<fnd::DateFormatter> dateFormat_;
  bool liked_ = false;
  std::weak_ptr<DWFacebookCommentCellDelegate> delegate_;
  std::string commentId_;
  DWFeedComment dataDictionary_;
  std::shared_ptr<ui::ImageView> profilePicture_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::TextView> descriptionView_;
  std::shared_ptr<ui::Label> postedLabel_;
  std::shared_ptr<ui::Button> likeButton_;
  DWReplyGuard generation_;
};

// The comment's text without its spaces is empty.
bool DWCommentTextIsBlank(const std::string& text);
