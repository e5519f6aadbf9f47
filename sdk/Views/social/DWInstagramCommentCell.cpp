/*
 * Shows one comment row and measures its height. setup builds the picture, name, message and
 * posted views once and puts them back into an emptied content view, so every configure starts
 * from the same four views. configureCellWithData fills them, records whether the message is blank
 * in hasMessage_, and asks for layout. layoutSubviews then stacks them. heightForCellWithData
 * measures a throwaway text view through the same configureDescriptionView, so the height it
 * returns tracks what layout places.
 */
#include "sdk/Views/social/DWInstagramCommentCell.h"

#include <algorithm>

#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Views/social/DWFacebookCommentCell.h"
#include "sdk/Views/social/DWPostRowParts.h"

namespace {

constexpr double kPictureSize = 50;
// Message and posted lines start at 10 + kPictureSize + 10 = 70, past the picture and its gap.
constexpr double kTextLeft = 70;
// Message width is the screen width less this: 240 on a 320-point screen.
constexpr double kWidthInset = 80;
constexpr double kTitleHeight = 20;
constexpr double kPostedHeight = 18;

}  // namespace

std::shared_ptr<DWInstagramCommentCell> DWInstagramCommentCell::initWithStyle(ui::TableViewCellStyle style,
                                                                              const std::string& reuseIdentifier) {
  auto cell = ui::make<DWInstagramCommentCell>(style, reuseIdentifier);
  cell->setup();
  return cell;
}

std::shared_ptr<DWInstagramCommentCell> DWInstagramCommentCell::initWithFrame(const gfx::Rect& frame) {
  auto cell = initWithStyle(ui::TableViewCellStyle::Default, "");
  cell->setFrame(frame);
  return cell;
}

DWInstagramCommentCell::DWInstagramCommentCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

void DWInstagramCommentCell::setup() {
  auto content = contentView();
  const auto subviews = content->subviews();
  // Clears everything in the content view, its own four views included, so calling setup again on
  // each configure never leaves duplicates.
  for (const auto& view : subviews) view->removeFromSuperview();
  content->setBackgroundColor(gfx::Color::whiteColor());
  // Each view is made only once per cell and then reused across reuse cycles; only its text and
  // image change.
  if (!profilePicture_) profilePicture_ = ui::make<ui::ImageView>();
  if (!titleLabel_) {
    titleLabel_ = ui::make<ui::Label>();
    titleLabel_->setFont(ui::Font::boldSystemFontOfSize(14));
    titleLabel_->setTextColor(gfx::Color::darkGrayColor());
  }
  if (!descriptionView_) {
    descriptionView_ = ui::make<ui::TextView>();
    descriptionView_->setText("");
    // Links in the message are detected and made tappable; the view is read-only and never
    // scrolls, so its fitted frame shows the whole message.
    descriptionView_->setDataDetectorTypes(ui::DataDetectorTypes::Link);
    descriptionView_->setFont(ui::Font::systemFontOfSize(13));
    descriptionView_->setBackgroundColor(gfx::Color::clearColor());
    descriptionView_->setEditable(false);
    descriptionView_->setScrollEnabled(false);
  }
  if (!postedLabel_) {
    postedLabel_ = ui::make<ui::Label>();
    postedLabel_->setFont(ui::Font::systemFontOfSize(10));
    postedLabel_->setTextAlignment(ui::TextAlignment::Left);
    postedLabel_->setTextColor(gfx::Color::grayColor());
    postedLabel_->setBackgroundColor(gfx::Color::clearColor());
  }
  for (const std::shared_ptr<ui::View>& view :
       std::initializer_list<std::shared_ptr<ui::View>>{profilePicture_, titleLabel_, descriptionView_, postedLabel_})
    if (!view->superview()) content->addSubview(view);
  setClipsToBounds(true);
  content->setClipsToBounds(false);
  // A fresh formatter on every setup; configureCellWithData parses the comment's time with it.
  dateFormatter_ = DW_GMTDateFormatter();
}

std::shared_ptr<ui::TextView> DWInstagramCommentCell::configureDescriptionView(const std::shared_ptr<ui::TextView>& view) {
  if (!view) return view;
  view->setFont(ui::Font::systemFontOfSize(13));
  // The width sets where lines wrap; the 9999 height leaves room for any message before sizeToFit
  // shrinks the frame to the text.
  view->setFrame(gfx::Rect(0, 0, DWPostRowScreenWidth() - kWidthInset, 9999));
  view->sizeToFit();
  view->setTextColor(gfx::Color::darkGrayColor());
  return view;
}

// Example: a message fitting 40 points gives max(40 + 20 + 10 + 18, 50) + 20 = 108. A blank
// message gives max(48, 50) + 20 = 70, since the picture's 50 outweighs the text lines.
double DWInstagramCommentCell::heightForCellWithData(const DWFeedComment& comment) {
  const std::string message = comment.message().value_or("");
  double h = 0;
  // The text view is measured only when DWCommentTextIsBlank says the message has content,
  // matching hasMessage_ in configureCellWithData.
  if (!DWCommentTextIsBlank(message)) {
    auto view = ui::make<ui::TextView>();
    view->setText(message);
    configureDescriptionView(view);
    view->sizeToFit();
    h = view->frame().height();
  }
  return std::max(h + kTitleHeight + 10 + kPostedHeight, kPictureSize) + 20;
}

void DWInstagramCommentCell::configureCellWithData(const DWFeedComment& comment) {
  // Rebuilding first keeps the views in the content view even if something removed them since the
  // last configure.
  setup();
  commentId_ = comment.commentID().value_or("");
  // A comment without a thumbnail passes an empty address to the image loader.
  net::setImageWithURL(profilePicture_, comment.userThumb().value_or(""));
  const std::string name = comment.userName().value_or("");
  titleLabel_->setText(name.empty() ? "User" : name);
  const std::string message = comment.message().value_or("");
  descriptionView_->setText(message);
  // Layout reads this flag: a blank message keeps its text but is laid out at height 0.
  hasMessage_ = !DWCommentTextIsBlank(message);
  if (hasMessage_) {
    configureDescriptionView(descriptionView_);
    descriptionView_->sizeToFit();
  }
  // DWPostAge turns the comment's creation time into a relative age using the cell's GMT
  // formatter.
  postedLabel_->setText("Posted " + DWPostAge(dateFormatter_, comment.createdTime()));
  setNeedsLayout();
}

void DWInstagramCommentCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double width = DWPostRowScreenWidth() - kWidthInset;
  profilePicture_->setFrame({10, 10, kPictureSize, kPictureSize});
  const double left = profilePicture_->frame().maxX() + 10;
  // The name starts 10 to the right of the picture and shares its top edge.
  titleLabel_->setFrame({left, profilePicture_->frame().minY(), contentView()->frame().maxX() - kWidthInset, kTitleHeight});
  const double height = hasMessage_ ? descriptionView_->frame().height() : 0;
  descriptionView_->setFrame({kTextLeft, titleLabel_->frame().maxY(), width, height});
  // With no message, the description's bottom is the title's bottom, so the posted line sits 10
  // below the name.
  postedLabel_->setFrame({kTextLeft, descriptionView_->frame().maxY() + 10, width, kPostedHeight});
}
