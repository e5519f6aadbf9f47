/*
 * Fills and lays out one note row on a Tumblr post's detail screen. The maker constructs the cell
 * and then calls setup, which needs shared_from_this and so cannot run inside the constructor.
 * configureCellWithData runs setup again, stores the note's id, starts the avatar load and sets
 * the texts. layoutSubviews then stacks the parts, using the message height fitted there.
 * heightForCellWithData measures a throwaway text view styled by configureDescriptionView, so the
 * table's height agrees with that layout. The like button posts a notification carrying the stored
 * id instead of calling a delegate.
 */
#include "sdk/Views/social/DWTumblrCommentCell.h"

#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Views/social/DWCommentRowParts.h"
#include "sdk/Views/social/DWFacebookCommentCell.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "ui/Font.h"
#include "ui/OpenOutside.h"

std::shared_ptr<DWTumblrCommentCell> DWTumblrCommentCell::initWithStyle(ui::TableViewCellStyle style,
                                                                        const std::string& reuseIdentifier) {
  auto cell = ui::make<DWTumblrCommentCell>(style, reuseIdentifier);
  cell->setup();
  return cell;
}

std::shared_ptr<DWTumblrCommentCell> DWTumblrCommentCell::initWithFrame(const gfx::Rect& frame) {
  // A cell made from a frame has the default style and an empty reuse identifier.
  auto cell = initWithStyle(ui::TableViewCellStyle::Default, "");
  cell->setFrame(frame);
  return cell;
}

DWTumblrCommentCell::DWTumblrCommentCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier), dateFormat_(DW_GMTDateFormatter()) {
  contentView()->setBackgroundColor(colorWithHexString(kDWPostRowBandColor));
}

void DWTumblrCommentCell::setup() {
  auto content = contentView();
  const auto subviews = content->subviews();
  // Removing every subview first lets a repeated setup add each part exactly once; any other view
  // placed in the content view is dropped here.
  for (const auto& view : subviews) view->removeFromSuperview();
  // The parts are made only on the first setup; later calls reuse them and only add them again.
  if (!profilePicture_) {
    profilePicture_ = ui::make<ui::ImageView>();
    titleLabel_ = DWCommentRowNameLabel();
    descriptionView_ = DWCommentRowTextView(std::static_pointer_cast<DWTumblrCommentCell>(shared_from_this()));
    descriptionView_->setText("");
    postedLabel_ = DWCommentRowPostedLabel();
    likeButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    likeButton_->setTitle("Like", ui::ControlState::Normal);
    likeButton_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(13));
    likeButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    // The target closure holds the cell weakly, so the button does not keep its own cell alive.
    std::weak_ptr<DWTumblrCommentCell> weak = std::static_pointer_cast<DWTumblrCommentCell>(shared_from_this());
    likeButton_->addTarget(
        this,
        [weak](ui::Control& sender) {
          if (auto self = weak.lock()) self->actionLike(static_cast<ui::Button*>(&sender));
        },
        ui::ControlEvents::TouchUpInside);
  }
  for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
           profilePicture_, titleLabel_, descriptionView_, postedLabel_, likeButton_})
    content->addSubview(view);
}

std::shared_ptr<ui::TextView> DWTumblrCommentCell::configureDescriptionView(std::shared_ptr<ui::TextView> view) {
  if (!view) return view;
  view->setFont(ui::Font::systemFontOfSize(13));
  // Only the width is forced to 240; the height is kept, so a sizeToFit afterwards grows the view
  // downward from that width.
  view->setFrame({0, 0, kMessageWidth, view->frame().height()});
  view->setTextColor(gfx::Color::darkGrayColor());
  return view;
}

double DWTumblrCommentCell::heightForCellWithData(const DWFeedComment& note) {
  const std::string message = note.message().value_or("");
  // A message DWCommentTextIsBlank accepts adds nothing, so the row is just 68. A message that
  // fits to 40 points gives 108.
  if (DWCommentTextIsBlank(message)) return kFixedHeight;
  auto view = ui::make<ui::TextView>();
  view->setText(message);
  configureDescriptionView(view)->sizeToFit();
  return view->frame().height() + kFixedHeight;
}

void DWTumblrCommentCell::configureCellWithData(const DWFeedComment& note) {
  setup();
  // Bumping the generation before the picture load means a reply still pending for the previous
  // note carries an older generation and is ignored.
  generation_.invalidate();
  hasId_ = note.commentID().has_value();
  commentId_ = note.commentID().value_or("");

  std::weak_ptr<DWTumblrCommentCell> weak = std::static_pointer_cast<DWTumblrCommentCell>(shared_from_this());
  // The closure answers true only while the cell is alive and still on the generation captured
  // here.
  DWLoadCommentRowPicture(profilePicture_, note.userThumb(), [weak, asked = generation_.current()] {
    auto self = weak.lock();
    return self && self->generation_.isCurrent(asked);
  });
  titleLabel_->setText(note.userName().value_or(""));

  const std::string message = note.message().value_or("");
  descriptionView_->setText(message);
  blank_ = DWCommentTextIsBlank(message);
  // A blank message keeps its old frame; layoutSubviews gives it zero height instead.
  if (!blank_) {
    configureDescriptionView(descriptionView_);
    descriptionView_->sizeToFit();
  }
  // A date that does not read counts as now.
  postedLabel_->setText("Posted " + DWRelativeTimeFromDate(DWCommentRowDate(dateFormat_, note.createdTime())));
  setNeedsLayout();
}

void DWTumblrCommentCell::actionLike(ui::Button*) {
  fnd::Dictionary info;
  // A note without an id posts an empty dictionary.
  if (hasId_) info.set("commentId", commentId_);
  fnd::NotificationCenter::defaultCenter().post(kDWTumblrLikeComment, std::move(info));
}

bool DWTumblrCommentCell::textViewShouldInteractWithURL(ui::TextView&, const std::string& url) {
  // A web or mail address the text view opens with the system.
  return ui::mayOpenOutsideAddress(url, {"mailto"});
}

void DWTumblrCommentCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Before setup has run, there are no parts to place.
  if (!profilePicture_) return;
  const auto content = contentView()->frame();
  profilePicture_->setFrame({10, 10, 50, 50});
  // The name runs from x 70 to 10 points short of the content's right edge.
  titleLabel_->setFrame({70, 10, content.maxX() - 80, 20});
  // Trace with a 40-point message: the title ends at 30, the message spans 30 to 70, and the like
  // row sits at 80 to 98. That leaves 10 below it within the 108 that heightForCellWithData
  // returns.
  const double textHeight = blank_ ? 0 : descriptionView_->frame().height();
  descriptionView_->setFrame({70, titleLabel_->frame().maxY(), kMessageWidth, textHeight});
  const double below = descriptionView_->frame().maxY() + 10;
  likeButton_->setFrame({descriptionView_->frame().minX(), below, 36, 18});
  // The posted label fills from the button's right edge to 10 points short of the cell's own right
  // edge.
  postedLabel_->setFrame({likeButton_->frame().maxX(), below, frame().maxX() - likeButton_->frame().maxX() - 10, 18});
}
