#pragma once
// One row of the comments screen: the commenter's picture (or initial), first
// name, the comment's age, its text, "Reply" and (on the user's own comment)
// "Delete", an inline reply field opened under one comment at a time, the
// replies shown under the comment and "More", which fetches them ten at a
// time until every reply shows. Row heights come from the class methods. Taps go to the comments
// screen through DWCommentViewCellDelegate; a typed reply is posted to the
// builder backend from here.
//
// Every name and text is shown as plain text, never interpreted.
#include <memory>
#include <string>
#include <vector>

#include "sdk/DataObjects/DWComment.h"
#include "sdk/DataObjects/DWReply.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

class DWCommentViewCell;

// The comments screen. After a reply has been posted the cell argument is null.
class DWCommentViewCellDelegate {
public:
  virtual ~DWCommentViewCellDelegate() = default;
  // The comment's replies changed: its row is reloaded.
  virtual void commentViewCellUpdateContentWithNewData(DWCommentViewCell* cell,
                                                       const std::shared_ptr<DWComment>& comment) = 0;
  // "Reply" tapped, or a reply posted: the reply box opens or closes.
  virtual void commentViewCellToggleReplyButtonWithData(DWCommentViewCell* cell,
                                                        const std::shared_ptr<DWComment>& comment) = 0;
  virtual void commentViewCellToggleDeleteButtonWithData(DWCommentViewCell* cell,
                                                         const std::shared_ptr<DWComment>& comment) = 0;
  virtual void commentViewCellToggleDeleteReplyButtonWithReplyIDForComment(DWCommentViewCell* cell,
                                                                           const std::string& replyID,
                                                                           const std::shared_ptr<DWComment>& comment) = 0;
  // A logged-out user tapped the reply field.
  virtual void promptLogin() = 0;
};

class DWCommentViewCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
  static constexpr const char* kReuseIdentifier = "DWCommentViewCell";
  // The tagged parts of a reply view.
  static constexpr long kReplyNameTag = 1001;
  static constexpr long kReplyAgeTag = 1002;
  static constexpr long kReplyMessageTag = 1003;
  static constexpr long kReplyPictureTag = 1004;
  static constexpr long kReplyDeleteTag = 1005;
  static constexpr long kReplyIDTag = 1006;
  // Replies asked for by "More": pages of this many.
  static constexpr unsigned long kRepliesPerPage = 10;

  static std::shared_ptr<DWCommentViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                          const std::string& reuseIdentifier);
  DWCommentViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  std::shared_ptr<DWCommentViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWCommentViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

  // Shows the comment, replacing everything an earlier one left.
  void configureCommmentCellWithData(const std::shared_ptr<DWComment>& comment);

  // Row heights.
  static double heightForCommentCellWithData(const DWComment& comment, double cellWidth);
  // A reply's view `width` wide (its text wraps beside the picture).
  static double heightForReplyViewWithData(const DWReply& reply, double width);
  // The replies shown under a comment: its displayed replies when there are
  // any, else the latest ones that came with it.
  static std::vector<std::shared_ptr<DWReply>> listOfReplyInfoFromComment(const DWComment& comment);

  std::shared_ptr<ui::View> newReplyViewWithData(const DWReply& reply);
  void doLayoutReplyView(ui::View& replyView);
  // The picture of an address, or the initial (or nothing) on the header
  // colours for a text of at most one character.
  void configureAvatar(const std::shared_ptr<ui::ImageView>& imageView, const std::string& text);

  // Button actions.
  void toggleReplyButton(ui::Control* sender);
  void toggleDeleteButton(ui::Control* sender);
  void toggleDeleteReplyButton(ui::Control* sender);
  void toggleMoreButton(ui::Control* sender);

  // The reply field.
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

  const std::shared_ptr<ui::Label>& timeLbl() const { return timeLbl_; }
  const std::shared_ptr<DWComment>& comment() const { return comment_; }
  const std::shared_ptr<ui::ImageView>& avatarImgView() const { return avatarImgView_; }
  const std::shared_ptr<ui::Label>& usernameLbl() const { return usernameLbl_; }
  const std::shared_ptr<ui::Label>& msgLbl() const { return msgLbl_; }
  const std::shared_ptr<ui::View>& separatorLine() const { return separatorLine_; }
  const std::shared_ptr<ui::Button>& replyBtn() const { return replyBtn_; }
  const std::shared_ptr<ui::Button>& deleteBtn() const { return deleteBtn_; }
  const std::shared_ptr<ui::Button>& moreBtn() const { return moreBtn_; }
  const std::shared_ptr<ui::ScrollView>& replyBox() const { return replyBox_; }
  const std::shared_ptr<ui::TextField>& replyTextBox() const { return replyTextField_; }
  const std::vector<std::shared_ptr<ui::View>>& replyViews() const { return replyViews_; }

  void layoutSubviews() override;

private:
  void build();
  std::shared_ptr<DWCommentViewCell> self();
  std::shared_ptr<ui::Button> makeButton(const std::string& title, void (DWCommentViewCell::*action)(ui::Control*));
  // Fills a picture view from a record's picture object or address.
  void fillPicture(const std::shared_ptr<ui::ImageView>& view, const std::shared_ptr<gfx::Image>& picture,
                   const std::optional<std::string>& address, const std::optional<std::string>& firstName);

  std::weak_ptr<DWCommentViewCellDelegate> delegate_;
  std::shared_ptr<DWComment> comment_;
  std::shared_ptr<ui::ImageView> avatarImgView_;
  std::shared_ptr<ui::Label> usernameLbl_;
  std::shared_ptr<ui::Label> timeLbl_;
  std::shared_ptr<ui::Label> msgLbl_;
  std::shared_ptr<ui::View> separatorLine_;
  std::shared_ptr<ui::Button> replyBtn_;
  std::shared_ptr<ui::Button> deleteBtn_;
  std::shared_ptr<ui::Button> moreBtn_;
  std::shared_ptr<ui::ScrollView> replyBox_;
  std::shared_ptr<ui::TextField> replyTextField_;
  std::vector<std::shared_ptr<ui::View>> replyViews_;
};

// The fitted font of a commenter's name: bold 15, shrinking down to 10 to fit
// 150 points; the size the name then takes (at most 150 wide).
struct DWCommentNameFit {
  ui::Font font;
  gfx::Size size;
};
DWCommentNameFit DWFitCommentName(const std::string& name);

// The square cut from the middle of a picture that is not square (the
// picture itself when it is): side the shorter side, along the longer one.
std::shared_ptr<gfx::Image> DWSquareCommentPicture(const std::shared_ptr<gfx::Image>& picture);
