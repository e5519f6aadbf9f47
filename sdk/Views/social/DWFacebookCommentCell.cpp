/*
 * Builds one comment row of a Facebook post's detail screen from a DWFeedComment, using the shared
 * DWCommentRowParts pieces for the name, the text view, the posted label, the date and the
 * picture. The factories call build, which sets the grey background and runs setup.
 * configureCellWithData runs setup again, keeps a copy of the comment and starts the picture load
 * guarded by generation_, so a reply for an earlier comment is not shown. heightForCellWithData
 * and layoutSubviews both measure the text at the window width less kTextInset, so the table's row
 * height and the laid-out text agree.
 */
#include "sdk/Views/social/DWFacebookCommentCell.h"

#include <algorithm>

#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Views/social/DWCommentRowParts.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "ui/Font.h"
#include "ui/OpenOutside.h"

namespace {

// The text sits at x 70 and is the window width less this, leaving 10 points on the right.
constexpr double kTextInset = 80;

}  // namespace

// Only the space character counts as blank. An empty string is blank, while a tab or line break
// makes the text non-blank.
bool DWCommentTextIsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::shared_ptr<DWFacebookCommentCell> DWFacebookCommentCell::initWithStyle(ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier) {
  // setup reaches shared_from_this through descriptionView, which works only once a shared_ptr
  // owns the row. That is why build runs here and not in the constructor.
  auto cell = std::make_shared<DWFacebookCommentCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

std::shared_ptr<DWFacebookCommentCell> DWFacebookCommentCell::initWithFrame(const gfx::Rect& frame) {
  auto cell = std::make_shared<DWFacebookCommentCell>(ui::TableViewCellStyle::Default, std::string());
  cell->setFrame(frame);
  cell->build();
  return cell;
}

DWFacebookCommentCell::DWFacebookCommentCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

void DWFacebookCommentCell::build() {
  contentView()->setBackgroundColor(colorWithHexString("DCE1E6"));
  setup();
}

// The search starts at the view's superview, so the view itself is never returned; the first row
// found on the way up wins.
std::shared_ptr<DWFacebookCommentCell> DWFacebookCommentCell::cellOf(const ui::View& view) {
  for (auto v = view.superview(); v; v = v->superview())
    if (auto cell = std::dynamic_pointer_cast<DWFacebookCommentCell>(v)) return cell;
  return nullptr;
}

void DWFacebookCommentCell::addViewIfNeeded(const std::shared_ptr<ui::View>& view) {
  if (view && !view->superview()) contentView()->addSubview(view);
}

std::shared_ptr<ui::ImageView> DWFacebookCommentCell::profilePicture() {
  if (!profilePicture_) profilePicture_ = ui::make<ui::ImageView>();
  addViewIfNeeded(profilePicture_);
  return profilePicture_;
}

std::shared_ptr<ui::Label> DWFacebookCommentCell::titleLabel() {
  if (!titleLabel_) titleLabel_ = DWCommentRowNameLabel();
  addViewIfNeeded(titleLabel_);
  return titleLabel_;
}

std::shared_ptr<ui::TextView> DWFacebookCommentCell::descriptionView() {
  if (!descriptionView_)
    descriptionView_ = DWCommentRowTextView(std::static_pointer_cast<DWFacebookCommentCell>(shared_from_this()));
  addViewIfNeeded(descriptionView_);
  return descriptionView_;
}

std::shared_ptr<ui::Label> DWFacebookCommentCell::postedLabel() {
  if (!postedLabel_) postedLabel_ = DWCommentRowPostedLabel();
  addViewIfNeeded(postedLabel_);
  return postedLabel_;
}

std::shared_ptr<ui::Button> DWFacebookCommentCell::likeButton() {
  if (!likeButton_) {
    likeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    likeButton_->setFrame({0, 0, 60, 18});
    likeButton_->setTitle("Like", ui::ControlState::Normal);
    likeButton_->setTitle("Unike", ui::ControlState::Selected);
    likeButton_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(13));
    likeButton_->setTitleColor(colorWithHexString("6b7992"), ui::ControlState::Normal);
    likeButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    likeButton_->setHidden(true);
    DWRowDelegateAction(*this, *likeButton_, &DWFacebookCommentCellDelegate::actionLikeComment);
  }
  addViewIfNeeded(likeButton_);
  return likeButton_;
}

void DWFacebookCommentCell::setup() {
  const auto subviews = contentView()->subviews();
  for (const auto& view : subviews) view->removeFromSuperview();
  profilePicture();
  titleLabel();
  descriptionView();
  postedLabel();
  likeButton();
  // A new formatter is made on every setup, which is to say on every filling.
  dateFormat_ = std::make_unique<fnd::DateFormatter>(DW_GMTDateFormatter());
}

std::shared_ptr<ui::TextView> DWFacebookCommentCell::configureDescriptionView(std::shared_ptr<ui::TextView> view) {
  if (!view) return view;
  view->setFont(ui::Font::systemFontOfSize(13));
  // The 9999-point-high frame leaves room for any text before sizeToFit shrinks the view to it; on
  // a 320-wide window the width is 240.
  view->setFrame({0, 0, DWApplicationWindowWidth() - kTextInset, 9999});
  view->sizeToFit();
  view->setTextColor(gfx::Color::darkGrayColor());
  return view;
}

double DWFacebookCommentCell::heightForCellWithData(const DWFeedComment& comment) {
  const std::string message = comment.message().value_or("");
  // A message that is missing or all spaces gives just 68. Otherwise the measured text height is
  // added, e.g. 40 points of text gives 108.
  if (DWCommentTextIsBlank(message)) return kFixedHeight;
  auto view = ui::make<ui::TextView>();
  view->setText(message);
  return configureDescriptionView(view)->frame().height() + kFixedHeight;
}

void DWFacebookCommentCell::configureCellWithData(const DWFeedComment& comment) {
  setup();
  generation_.invalidate();
  dataDictionary_ = comment;
  commentId_ = dataDictionary_.commentID().value_or("");

  std::weak_ptr<DWFacebookCommentCell> weak = std::static_pointer_cast<DWFacebookCommentCell>(shared_from_this());
  // The picture is shown only if the row still exists and no later filling has raised generation_
  // since this one.
  DWLoadCommentRowPicture(profilePicture(), dataDictionary_.userThumb(), [weak, asked = generation_.current()] {
    auto self = weak.lock();
    return self && self->generation_.isCurrent(asked);
  });

  titleLabel()->setText(dataDictionary_.userName().value_or(""));
  const std::string message = dataDictionary_.message().value_or("");
  auto description = descriptionView();
  description->setText(message);
  // A blank message is not sized here; layoutSubviews gives it zero height.
  if (!DWCommentTextIsBlank(message)) configureDescriptionView(description);

  const auto date = DWCommentRowDate(*dateFormat_, dataDictionary_.createdTime());
  // Without a readable creation time the label stays empty instead of showing "Posted " alone.
  postedLabel()->setText(date ? "Posted " + DWRelativeTimeFromDate(date) : std::string());

  liked_ = dataDictionary_.userLikes();
  likeButton()->setSelected(liked_);
  setNeedsLayout();
}

// Only the row's state, its copy of the comment and the button change here.
void DWFacebookCommentCell::incrementLikes() {
  liked_ = !liked_;
  dataDictionary_.setUserLikes(liked_);
  likeButton()->setSelected(liked_);
}

void DWFacebookCommentCell::actionLike(ui::Button*) {
  fnd::Dictionary info;
  info.set("commentId", commentId_);
  // "cell_liked" carries liked_ as it stands when the action runs.
  info.set("cell_liked", liked_);
  fnd::NotificationCenter::defaultCenter().post(kDWFacebookLikeCommentNotification, info);
}

bool DWFacebookCommentCell::textViewShouldInteractWithURL(ui::TextView&, const std::string& url) {
  // Returning false keeps the text view from acting on the link; mayOpenOutsideAddress decides,
  // with mailto added to what it allows.
  return ui::mayOpenOutsideAddress(url, {"mailto"});
}

void DWFacebookCommentCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // The window width is used, as in heightForCellWithData, while the name's width comes from the
  // content view's frame.
  const double W = DWApplicationWindowWidth();
  auto content = contentView();
  profilePicture()->setFrame({10, 10, 50, 50});
  auto name = titleLabel();
  name->setFrame({70, 10, content->frame().maxX() - 80, 20});
  auto description = descriptionView();
  const bool blank = DWCommentTextIsBlank(description->text());
  // Worked heights: the name spans 10 to 30; a blank text adds 0, so `below` is 40 and the posted
  // line spans 40 to 58. Adding 10 gives kFixedHeight, 68.
  const double textHeight = blank ? 0 : description->sizeThatFits({W - kTextInset, 9999}).height;
  description->setFrame({70, name->frame().maxY(), W - kTextInset, textHeight});
  const double below = description->frame().maxY() + 10;
  auto like = likeButton();
  // The hidden like button and the posted label share the same spot, 70 points in.
  like->setFrame({70, below, 36, 18});
  like->setHidden(true);
  postedLabel()->setFrame({70, below, 200, 18});
}
