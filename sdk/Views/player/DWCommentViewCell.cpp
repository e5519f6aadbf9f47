/*
 * Shows one comment as a table row: the author's round picture, name, relative time, message,
 * Reply/Delete/More buttons, an optional reply box and one child view per reply.
 * configureCommmentCellWithData fills these views and rebuilds the reply views. layoutSubviews
 * places them with the same measures that heightForCommentCellWithData adds up, so the row height
 * a table asks for matches what the cell draws. Taps go to the delegate. "More" and the reply
 * field's return key call DWBuilderClient, write displayedReplies and totalReplies back on the
 * DWComment, and ask the delegate to redraw. Their callbacks touch the cell only while it still
 * shows the same comment.
 */
#include "sdk/Views/player/DWCommentViewCell.h"

#include <algorithm>
#include <cmath>

#include "fnd/Json.h"
#include "net/ImageLoading.h"
#include "net/QueryString.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWTimeFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "ui/AlertView.h"

namespace {

// The name font starts at 15 points and shrinks one point at a time, to no less than 10, until the
// name fits in 150 points (see DWFitCommentName).
constexpr double kNameFontSize = 15;
constexpr double kNameMinimumFontSize = 10;
constexpr double kNameWidth = 150;
constexpr double kTextFontSize = 13;
constexpr double kButtonFontSize = 12;
// Pictures are 30 by 30, and a corner radius of half the side makes them round.
constexpr double kPictureSide = 30;
constexpr double kReplyBoxHeight = 30;
constexpr double kButtonHeight = 20;

using dw::config;
// Colours come from the config manager by specifier, so each label and button takes the app's
// theme.
gfx::Color videoColor(const char* specifier) { return config()->videoColorForSpecifier(specifier); }
ui::Font textFont() { return ui::Font::systemFontOfSize(kTextFontSize); }

// An absent optional string reads as empty.
std::string text(const std::optional<std::string>& s) { return s.value_or(""); }

// A reply's name and text stand this far into its view, beside its picture.
constexpr double kReplyTextX = 37;

// The width of a reply's view in a row `rowWidth` wide: it is measured and
// laid out at this one width.
double replyViewWidth(double rowWidth) { return std::max(0.0, rowWidth - 54); }

// The height of a text wrapped by words at `width`.
double wrappedHeight(const std::string& message, double width) {
  // A negative width, as from a very narrow row, is clamped to zero before measuring.
  return ui::TextMetrics::boundingRectWithSize(message, textFont(), gfx::Size(std::max(0.0, width), 0)).height();
}
gfx::Size wrappedSize(const std::string& message, double width) {
  return ui::TextMetrics::boundingRectWithSize(message, textFont(), gfx::Size(std::max(0.0, width), 0)).size;
}

// The first character (code point) of a name, or "".
std::string initialOf(const std::optional<std::string>& name) {
  const std::string n = text(name);
  if (n.empty()) return {};
  // The UTF-8 lead byte gives the sequence length. "Émile" starts with 0xC3, so 2 bytes are kept.
  // The min keeps a cut-off sequence from reading past the end.
  std::size_t len = 1;
  const auto lead = static_cast<unsigned char>(n[0]);
  if (lead >= 0xF0) len = 4;
  else if (lead >= 0xE0) len = 3;
  else if (lead >= 0xC0) len = 2;
  return n.substr(0, std::min(len, n.size()));
}

// The logged-in user wrote it.
bool isOwn(const std::optional<std::string>& authorID) {
  // False when no one is logged in. An empty user id never matches, so an author ID that is absent
  // or empty is never counted as the user's own.
  auto user = DWUserManager::sharedManager();
  if (!user->isUserLoggedIn()) return false;
  const std::string me = user->getId();
  return !me.empty() && authorID && *authorID == me;
}

// The same reply, as the backend's pages and this row list them: by its id,
// or, for replies without one, by what they hold (author, text, time and
// picture).
bool sameReply(const DWReply& a, const DWReply& b) {
  // If either reply has an id, both need one and the ids must be equal. So a reply with an id
  // never matches one without.
  if (a.replyID() || b.replyID()) return a.replyID() && b.replyID() && *a.replyID() == *b.replyID();
  return a.message() == b.message() && a.userID() == b.userID() && a.userFirstName() == b.userFirstName() &&
         a.userLastName() == b.userLastName() && a.createdDate() == b.createdDate() &&
         a.userThumb() == b.userThumb() && a.userThumbImage() == b.userThumbImage();
}

// The background is clear so the row's own background shows through.
std::shared_ptr<ui::Label> makeLabel(const ui::Font& font, const char* colour) {
  auto label = ui::make<ui::Label>();
  label->setFont(font);
  label->setTextColor(videoColor(colour));
  label->setBackgroundColor(gfx::Color::clearColor());
  return label;
}

// Unlimited lines with word wrap, which matches how wrappedSize and wrappedHeight measure the
// text.
std::shared_ptr<ui::Label> makeMessageLabel() {
  auto label = makeLabel(textFont(), "comment_text");
  label->setNumberOfLines(0);
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  return label;
}

// The title is set again here along with its colour, font and alignment, after makeButton has
// already set it once.
void styleButton(ui::Button& button, const std::string& title, const char* colour,
                 ui::ControlContentHorizontalAlignment alignment) {
  button.setTitle(title, ui::ControlState::Normal);
  button.setTitleColor(videoColor(colour), ui::ControlState::Normal);
  button.titleLabel()->setFont(ui::Font::systemFontOfSize(kButtonFontSize));
  button.setContentHorizontalAlignment(alignment);
}

}  // namespace

// Example: a name 160 wide at 15 points and 149 at 14 stops at 14, giving 149 by the 14-point line
// height. A name still wider than 150 at 10 points stops there and its width is capped at 150.
DWCommentNameFit DWFitCommentName(const std::string& name) {
  ui::Font font = ui::Font::boldSystemFontOfSize(kNameFontSize);
  while (font.size > kNameMinimumFontSize && ui::TextMetrics::widthOfLine(name, font) > kNameWidth)
    font = font.withSize(std::max(kNameMinimumFontSize, font.size - 1));
  const double width = std::min(kNameWidth, ui::TextMetrics::widthOfLine(name, font));
  return {font, gfx::Size(width, font.lineHeight())};
}

// Crops a centred square from the picture. A null picture gives null.
std::shared_ptr<gfx::Image> DWSquareCommentPicture(const std::shared_ptr<gfx::Image>& picture) {
  if (!picture) return nullptr;
  // In the picture's own pixels, so that a picture of any scale is cut
  // where its points say.
  const int w = picture->pixelWidth();
  const int h = picture->pixelHeight();
  // Square pictures, and ones with no pixels, come back unchanged.
  if (w == h || w <= 0 || h <= 0) return picture;
  const int side = std::min(w, h);
  const int offset = (std::max(w, h) - side) / 2;
  // Example: 400 by 300 pixels gives side 300 and offset 50, so the square is (50, 0, 300, 300).
  const gfx::Rect square = w > h ? gfx::Rect(offset, 0, side, side) : gfx::Rect(0, offset, side, side);
  auto cut = DWCroppedImage(picture, square);
  // If cropping fails, the uncropped picture is used.
  return cut ? cut : picture;
}

// ===== Making ======================================================================================

std::shared_ptr<DWCommentViewCell> DWCommentViewCell::initWithStyle(ui::TableViewCellStyle style,
                                                                    const std::string& reuseIdentifier) {
  // Building happens after the shared_ptr exists, because build() calls self(), and
  // shared_from_this cannot work inside the constructor.
  auto cell = std::make_shared<DWCommentViewCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

DWCommentViewCell::DWCommentViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {}

// Requires the cell to be owned by a shared_ptr; use initWithStyle to make one.
std::shared_ptr<DWCommentViewCell> DWCommentViewCell::self() {
  return std::static_pointer_cast<DWCommentViewCell>(shared_from_this());
}

std::shared_ptr<ui::Button> DWCommentViewCell::makeButton(const std::string& title,
                                                          void (DWCommentViewCell::*action)(ui::Control*)) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // The button lives inside the cell, so a strong capture would let the cell's own button keep it
  // alive. If the cell is gone, the tap does nothing.
  std::weak_ptr<DWCommentViewCell> weak = self();
  button->addTarget(this, [weak, action](ui::Control& sender) {
    if (auto s = weak.lock()) ((*s).*action)(&sender);
  }, ui::ControlEvents::TouchUpInside);
  button->setTitle(title, ui::ControlState::Normal);
  return button;
}

// Makes every fixed subview once. Delete stays hidden until configure finds the user's own
// comment, and More stays hidden until configure finds unshown replies.
void DWCommentViewCell::build() {
  setBackgroundColor(gfx::Color::clearColor());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto content = contentView();
  content->setBackgroundColor(gfx::Color::clearColor());

  avatarImgView_ = ui::make<ui::ImageView>();
  avatarImgView_->layer().setCornerRadius(kPictureSide / 2);
  avatarImgView_->setClipsToBounds(true);
  usernameLbl_ = makeLabel(ui::Font::boldSystemFontOfSize(kNameFontSize), "comment_user_text");
  usernameLbl_->setNumberOfLines(1);
  timeLbl_ = makeLabel(textFont(), "comment_date_text");
  msgLbl_ = makeMessageLabel();

  replyBtn_ = makeButton("Reply", &DWCommentViewCell::toggleReplyButton);
  styleButton(*replyBtn_, "Reply", "link", ui::ControlContentHorizontalAlignment::Left);
  deleteBtn_ = makeButton("Delete", &DWCommentViewCell::toggleDeleteButton);
  styleButton(*deleteBtn_, "Delete", "link", ui::ControlContentHorizontalAlignment::Right);
  deleteBtn_->setHidden(true);
  moreBtn_ = makeButton("More", &DWCommentViewCell::toggleMoreButton);
  styleButton(*moreBtn_, "More", "tab_text", ui::ControlContentHorizontalAlignment::Center);
  moreBtn_->setFrame(gfx::Rect(0, 0, 50, kButtonHeight));
  moreBtn_->setHidden(true);

  // The reply box and its field start 50 wide. The field is inset 5 on each side and centred
  // vertically, (30 − 24) / 2 = 3. Its autoresizing lets it follow the box when layoutSubviews
  // widens it.
  replyBox_ = ui::make<ui::ScrollView>(gfx::Rect(0, 0, 50, kReplyBoxHeight));
  replyBox_->setBackgroundColor(gfx::Color::clearColor());
  replyBox_->setHidden(true);
  const double fieldHeight = 24;
  replyTextField_ = ui::make<ui::TextField>(
      gfx::Rect(5, (kReplyBoxHeight - fieldHeight) / 2, 50 - 10, fieldHeight));
  replyTextField_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  replyTextField_->setFont(ui::Font::italicSystemFontOfSize(kTextFontSize));
  replyTextField_->setTextColor(gfx::Color::blackColor());
  replyTextField_->setBackgroundColor(gfx::Color::whiteColor());
  replyTextField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  replyTextField_->setPlaceholder("Reply to this comment");
  replyTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
  // The cell itself answers the field's delegate calls: textFieldShouldBeginEditing and
  // textFieldShouldReturn below.
  replyTextField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
  replyBox_->addSubview(replyTextField_);

  separatorLine_ = ui::make<ui::View>();
  // The separator is the theme's background colour shifted by five shades, so it stands out
  // slightly from the row.
  separatorLine_->setBackgroundColor(config()->shiftFiveShadesWithColor(videoColor("background")));

  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{avatarImgView_, usernameLbl_, timeLbl_, msgLbl_,
                                                             replyBtn_, deleteBtn_, moreBtn_, replyBox_,
                                                             separatorLine_})
    content->addSubview(v);
}

// ===== Showing a comment ============================================================================

std::vector<std::shared_ptr<DWReply>> DWCommentViewCell::listOfReplyInfoFromComment(const DWComment& comment) {
  // The replies fetched through "More" or added by posting, when there are any; otherwise the
  // latest replies that came with the comment. Configure, layout, height and More all read this
  // list, so they agree on what shows.
  const auto& displayed = comment.displayedReplies();
  if (displayed && !displayed->empty()) return *displayed;
  return comment.latestReplies();
}

// The comment is stored even when null. A null comment leaves the views with whatever they showed
// before.
void DWCommentViewCell::configureCommmentCellWithData(const std::shared_ptr<DWComment>& comment) {
  comment_ = comment;
  if (!comment) return;
  usernameLbl_->setText(text(comment->userFirstName()));
  timeLbl_->setText(DWRelativeTimeFromDate(comment->createdTime()));
  msgLbl_->setText(text(comment->message()));
  replyBox_->setHidden(!comment->showReplyBox());
  // A reused cell must not keep text typed for another comment.
  replyTextField_->setText("");
  // A reply of the previous comment may have left the field waiting.
  replyTextField_->setEnabled(true);

  // A picture the comment already holds comes first, then its picture address, then the first
  // letter of the name.
  fillPicture(avatarImgView_, comment->userThumbImage(), comment->userThumb(), comment->userFirstName());

  // Reply views are thrown away and made afresh on each configure, and null replies are skipped.
  for (const auto& v : replyViews_) v->removeFromSuperview();
  replyViews_.clear();
  for (const auto& reply : listOfReplyInfoFromComment(*comment)) {
    if (!reply) continue;
    auto v = newReplyViewWithData(*reply);
    contentView()->addSubview(v);
    replyViews_.push_back(v);
  }

  // "More" until every reply shows.
  const double total = comment->totalReplies().value_or(0);
  // Example: a total of 5 with 3 shown shows More. A total of 3 with 3 shown hides it, and so does
  // a missing total, which reads as 0.
  moreBtn_->setHidden(total <= 0 || static_cast<double>(replyViews_.size()) >= total);
  moreBtn_->setEnabled(true);
  // Delete shows only for a comment written by the logged-in user.
  deleteBtn_->setHidden(!isOwn(comment->userID()));
  setNeedsLayout();
}

void DWCommentViewCell::fillPicture(const std::shared_ptr<ui::ImageView>& view,
                                    const std::shared_ptr<gfx::Image>& picture,
                                    const std::optional<std::string>& address,
                                    const std::optional<std::string>& firstName) {
  if (picture) {
    // A held picture wins: any load still running for this view is cancelled so it cannot
    // overwrite it, and a leftover initial label is removed.
    net::cancelImageRequestOperation(view);
    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(view->subviews())) sub->removeFromSuperview();
    view->setBackgroundColor(gfx::Color::clearColor());
    view->setImage(picture);
    return;
  }
  // An empty address falls back to the name's initial.
  configureAvatar(view, text(address).empty() ? initialOf(firstName) : text(address));
}

// A text of exactly one character (as TextMetrics counts it) is drawn as a letter on the header
// colour. Any other non-empty text is loaded as a picture address. An empty text gives a blank
// circle in the header colour.
void DWCommentViewCell::configureAvatar(const std::shared_ptr<ui::ImageView>& imageView, const std::string& t) {
  if (!imageView) return;
  // The earlier label and load are cleared first, so a reused image view never mixes a letter with
  // a picture, or one comment's picture with another's.
  for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(imageView->subviews())) sub->removeFromSuperview();
  net::cancelImageRequestOperation(imageView);
  if (!t.empty() && ui::TextMetrics::length(t) != 1) {
    imageView->setBackgroundColor(gfx::Color::clearColor());
    std::weak_ptr<ui::ImageView> weak = imageView;
    net::setImageWithURLRequest(
        imageView, net::imageRequestWithURL(t), nullptr,
        [weak](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, std::shared_ptr<gfx::Image> image) {
          // The loaded picture is squared before it is shown. A failed load leaves the view clear
          // and does nothing else.
          if (auto view = weak.lock(); view && image) view->setImage(DWSquareCommentPicture(image));
        },
        [](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, const fnd::Error&) {});
    return;
  }
  imageView->setImage(nullptr);
  imageView->setBackgroundColor(config()->headerColorForSpecifier("background"));
  // The label fills the view and resizes with it, so the letter stays centred once layout gives
  // the view its 30 by 30 frame.
  auto label = ui::make<ui::Label>(imageView->bounds());
  label->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::boldSystemFontOfSize(21));
  label->setTextColor(config()->headerColorForSpecifier("text"));
  label->setBackgroundColor(gfx::Color::clearColor());
  label->setText(t);
  imageView->addSubview(label);
}

// Each part gets a tag so doLayoutReplyView and toggleDeleteReplyButton can find it again. A
// hidden label carries the reply's id for the delete tap.
std::shared_ptr<ui::View> DWCommentViewCell::newReplyViewWithData(const DWReply& reply) {
  auto v = ui::make<ui::View>();
  v->setBackgroundColor(gfx::Color::clearColor());
  auto name = makeLabel(ui::Font::boldSystemFontOfSize(kNameFontSize), "comment_user_text");
  name->setNumberOfLines(1);
  name->setText(text(reply.userFirstName()));
  name->setTag(kReplyNameTag);
  auto age = makeLabel(textFont(), "comment_date_text");
  age->setText(DWRelativeTimeFromDate(reply.createdDate()));
  age->setTag(kReplyAgeTag);
  auto message = makeMessageLabel();
  message->setText(text(reply.message()));
  message->setTag(kReplyMessageTag);
  auto picture = ui::make<ui::ImageView>(gfx::Rect(0, 2, kPictureSide, kPictureSide));
  picture->layer().setCornerRadius(kPictureSide / 2);
  picture->setClipsToBounds(true);
  picture->setTag(kReplyPictureTag);
  auto id = ui::make<ui::Label>(gfx::Rect());
  id->setText(text(reply.replyID()));
  id->setHidden(true);
  id->setTag(kReplyIDTag);
  for (const auto& part : std::vector<std::shared_ptr<ui::View>>{name, age, message, picture, id}) v->addSubview(part);
  // The delete button is added only for the user's own reply. heightForReplyViewWithData adds its
  // height under the same test.
  if (isOwn(reply.userID())) {
    auto remove = makeButton("Delete", &DWCommentViewCell::toggleDeleteReplyButton);
    styleButton(*remove, "Delete", "link", ui::ControlContentHorizontalAlignment::Left);
    remove->setTag(kReplyDeleteTag);
    v->addSubview(remove);
  }
  fillPicture(picture, reply.userThumbImage(), reply.userThumb(), reply.userFirstName());
  return v;
}

// ===== Layout ======================================================================================

void DWCommentViewCell::doLayoutReplyView(ui::View& replyView) {
  // Uses the width the caller has already given the reply view, and gives up if a tagged part is
  // missing. The delete button is optional.
  const double w = replyView.bounds().width();
  auto name = std::dynamic_pointer_cast<ui::Label>(replyView.viewWithTag(kReplyNameTag));
  auto age = std::dynamic_pointer_cast<ui::Label>(replyView.viewWithTag(kReplyAgeTag));
  auto message = std::dynamic_pointer_cast<ui::Label>(replyView.viewWithTag(kReplyMessageTag));
  auto picture = replyView.viewWithTag(kReplyPictureTag);
  auto remove = replyView.viewWithTag(kReplyDeleteTag);
  if (!name || !age || !message || !picture) return;
  const auto fit = DWFitCommentName(name->text());
  name->setFont(fit.font);
  name->setFrame(gfx::Rect(kReplyTextX, 0, fit.size.width, fit.size.height));
  picture->setFrame(gfx::Rect(0, 2, kPictureSide, kPictureSide));
  age->sizeToFit();
  const gfx::Size a = age->frame().size;
  // The age is right-aligned, and its bottom sits on the name's bottom.
  age->setFrame(gfx::Rect(w - a.width, name->frame().maxY() - a.height, a.width, a.height));
  // The message starts 37 in, beside the picture, and wraps within w − 37, the same width
  // heightForReplyViewWithData measures.
  const gfx::Size m = wrappedSize(message->text(), w - kReplyTextX);
  message->setFrame(gfx::Rect(kReplyTextX, name->frame().maxY(), m.width, m.height));
  if (remove) remove->setFrame(gfx::Rect(message->frame().minX(), message->frame().maxY(), 50, kButtonHeight));
}

// The x positions are fixed: 44 for name, message and replies, 74 for the reply box. The message
// wraps within W − 88, as in heightForCommentCellWithData. Example: W = 320 gives a 232-wide
// message and 266-wide replies.
void DWCommentViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  auto content = contentView();
  const double W = content->bounds().width();
  const auto fit = DWFitCommentName(usernameLbl_->text());
  avatarImgView_->setFrame(gfx::Rect(7, 7, kPictureSide, kPictureSide));
  usernameLbl_->setFont(fit.font);
  usernameLbl_->setFrame(gfx::Rect(44, 5, fit.size.width, fit.size.height));
  timeLbl_->sizeToFit();
  const gfx::Size t = timeLbl_->frame().size;
  // The time's right edge is 10 in from the content edge, with its bottom on the name's bottom.
  timeLbl_->setFrame(gfx::Rect(W - 10 - t.width, usernameLbl_->frame().maxY() - t.height, t.width, t.height));
  const gfx::Size m = wrappedSize(msgLbl_->text(), W - 88);
  msgLbl_->setFrame(gfx::Rect(44, usernameLbl_->frame().maxY(), m.width, m.height));
  replyBtn_->setFrame(gfx::Rect(msgLbl_->frame().minX(), msgLbl_->frame().maxY(), 50, kButtonHeight));
  // Delete sits on the Reply row, with its right edge on the time's right edge.
  deleteBtn_->setFrame(gfx::Rect(timeLbl_->frame().maxX() - 50, replyBtn_->frame().minY(), 50, kButtonHeight));
  double y = replyBtn_->frame().maxY();
  // A hidden reply box takes no height, matching the height calculation.
  if (!replyBox_->isHidden()) {
    replyBox_->setFrame(gfx::Rect(74, y, std::max(0.0, W - 88), kReplyBoxHeight));
    replyBox_->setContentSize(replyBox_->frame().size);
    y = replyBox_->frame().maxY();
  }
  const auto replies = comment_ ? listOfReplyInfoFromComment(*comment_) : std::vector<std::shared_ptr<DWReply>>{};
  for (std::size_t i = 0; i < replyViews_.size(); ++i) {
    // Heights are worked out from the reply data, not the views, the same way
    // heightForCommentCellWithData does. A view with no matching reply gets zero height.
    const double h = i < replies.size() && replies[i] ? heightForReplyViewWithData(*replies[i], replyViewWidth(W)) : 0;
    replyViews_[i]->setFrame(gfx::Rect(44, y, replyViewWidth(W), h));
    doLayoutReplyView(*replyViews_[i]);
    y += h;
  }
  // Centred under the replies; with none shown yet (only a count came), where
  // the first would be.
  const double replyWidth = replyViews_.empty() ? replyViewWidth(W) : replyViews_.back()->frame().width();
  // The button is 50 wide and its centre is at replyWidth / 2 + 74. With W = 320 that puts x at
  // 182.
  moreBtn_->setFrame(gfx::Rect(replyWidth / 2 + 74 - 25, y, 50, kButtonHeight));
  // A one-point line along the bottom of the row, whatever height the table gave it.
  separatorLine_->setFrame(gfx::Rect(0, content->bounds().height() - 1, W, 1));
}

// The name's line height, plus the message wrapped within width − 37, plus a button row for the
// user's own reply. This must match doLayoutReplyView.
double DWCommentViewCell::heightForReplyViewWithData(const DWReply& reply, double width) {
  return DWFitCommentName(text(reply.userFirstName())).size.height +
         wrappedHeight(text(reply.message()), width - kReplyTextX) +
         (isOwn(reply.userID()) ? kButtonHeight : 0);
}

// The name line, plus 10, plus the message within cellWidth − 88, plus the Reply row. Then 30 for
// a shown reply box, each listed reply at the reply width, and a More row under the same rule
// configure uses.
double DWCommentViewCell::heightForCommentCellWithData(const DWComment& comment, double cellWidth) {
  double h = ui::Font::boldSystemFontOfSize(kNameFontSize).lineHeight() + 10 +
             wrappedHeight(text(comment.message()), cellWidth - 88) + kButtonHeight;
  if (comment.showReplyBox()) h += kReplyBoxHeight;
  const auto replies = listOfReplyInfoFromComment(comment);
  for (const auto& reply : replies)
    if (reply) h += heightForReplyViewWithData(*reply, replyViewWidth(cellWidth));
  const double total = comment.totalReplies().value_or(0);
  if (total >= 1 && static_cast<double>(replies.size()) < total) h += kButtonHeight;
  return h;
}

// ===== Taps ========================================================================================

void DWCommentViewCell::toggleReplyButton(ui::Control*) {
  // Nothing happens without a delegate or a comment.
  if (auto d = delegate(); d && comment_) d->commentViewCellToggleReplyButtonWithData(this, comment_);
}

void DWCommentViewCell::toggleDeleteButton(ui::Control*) {
  if (auto d = delegate(); d && comment_) d->commentViewCellToggleDeleteButtonWithData(this, comment_);
}

// Finds the reply view holding the tapped button and checks it is one of this cell's current reply
// views. It then reads the id from the hidden label, so a reply without an id cannot be deleted
// from here.
void DWCommentViewCell::toggleDeleteReplyButton(ui::Control* sender) {
  if (!sender || !comment_) return;
  auto holder = sender->superview();
  if (!holder || std::find(replyViews_.begin(), replyViews_.end(), holder) == replyViews_.end()) return;
  auto idLabel = std::dynamic_pointer_cast<ui::Label>(holder->viewWithTag(kReplyIDTag));
  const std::string id = idLabel ? idLabel->text() : std::string();
  if (id.empty()) return;
  if (auto d = delegate()) d->commentViewCellToggleDeleteReplyButtonWithReplyIDForComment(this, id, comment_);
}

// The next page of replies: the first "More" asks for page 1, which takes
// the place of the latest replies that came with the comment; later ones ask
// for the page holding the reply after those shown and add the replies not
// shown yet (a reply posted or deleted here moves the backend's pages; a
// reply without an id is told by what it holds). The
// reply's total becomes the comment's count; a page shorter than asked for,
// or one that brings no reply not already shown (a backend that ignores the
// page asked for), means every reply is shown, so "More" goes.
void DWCommentViewCell::toggleMoreButton(ui::Control*) {
  // A copy, so the request and its reply work on the comment that was tapped even if the cell is
  // reused meanwhile.
  auto comment = comment_;
  auto client = DWBuilderClient::sharedClient();
  if (!comment || !client) return;
  const auto& displayed = comment->displayedReplies();
  const bool listedBefore = displayed && !displayed->empty();
  const std::size_t shown = listOfReplyInfoFromComment(*comment).size();
  // Integer division: with kRepliesPerPage at 10, both 20 and 23 shown replies ask for page 3.
  const unsigned long page = listedBefore ? static_cast<unsigned long>(shown / kRepliesPerPage + 1) : 1;
  // One request at a time for the row.
  moreBtn_->setEnabled(false);
  std::weak_ptr<DWCommentViewCell> weak = self();
  std::weak_ptr<DWCommentViewCellDelegate> delegate = delegate_;
  // Re-enables More only while the cell still shows this comment; a reused cell's button belongs
  // to another comment.
  auto enableMore = [weak, comment] {
    auto cell = weak.lock();
    if (cell && cell->comment_ == comment) cell->moreBtn_->setEnabled(true);
  };
  client->getReplyListForComment(
      text(comment->commentID()), page, kRepliesPerPage,
      [weak, delegate, comment, listedBefore, enableMore](long, long total,
                                                          const std::vector<std::shared_ptr<DWReply>>& replies) {
        // Read again when the answer comes, since a reply posted in the meantime may have changed
        // the list.
        const std::vector<std::shared_ptr<DWReply>> shown = listOfReplyInfoFromComment(*comment);
        auto among = [](const std::vector<std::shared_ptr<DWReply>>& list, const std::shared_ptr<DWReply>& reply) {
          return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r && sameReply(*r, *reply); });
        };
        bool broughtNew = false;
        std::vector<std::shared_ptr<DWReply>> list;
        // On the first More the list starts empty, so the page replaces the latest replies. Later
        // pages add to what is shown.
        if (listedBefore) list = shown;
        for (const auto& reply : replies) {
          if (!reply) continue;
          if (!among(shown, reply)) broughtNew = true;
          // Added to what was listed only when it is not there yet.
          if (!listedBefore || !among(list, reply)) list.push_back(reply);
        }
        // Example with 10 per page: 4 replies back sets the total to the list size, so More goes.
        // A full page with a new reply takes the backend's total when it is not negative;
        // otherwise the count is left as it was.
        if (replies.size() < kRepliesPerPage || !broughtNew)
          comment->setTotalReplies(static_cast<double>(list.size()));
        else if (total >= 0)
          comment->setTotalReplies(static_cast<double>(total));
        comment->setDisplayedReplies(std::move(list));
        enableMore();
        auto cell = weak.lock();
        // The delegate is told even when the cell is gone, and then gets a null cell, since the
        // comment's data has changed.
        if (auto d = delegate.lock()) d->commentViewCellUpdateContentWithNewData(cell.get(), comment);
      },
      DWAlertingConnectionFailures([enableMore](const fnd::Error&) {
        // A failure re-enables More so the user can try again.
        enableMore();
        ui::AlertView::make("Comments Loading Error",
                            "Could not connect to the network. Please try again. (Error Code 4)", std::string("OK"))
            ->show();
      }));
}

// Only a logged-in user can type; anyone else gets the delegate's login prompt and the field does
// not take focus.
bool DWCommentViewCell::textFieldShouldBeginEditing(ui::TextField&) {
  if (DWUserManager::sharedManager()->isUserLoggedIn()) return true;
  if (auto d = delegate()) d->promptLogin();
  return false;
}

bool DWCommentViewCell::textFieldShouldReturn(ui::TextField& field) {
  const std::string typed = field.text();
  auto comment = comment_;
  auto client = DWBuilderClient::sharedClient();
  // Empty text, no comment or no client only closes the keyboard.
  if (typed.empty() || !comment || !client) {
    field.resignFirstResponder();
    return true;
  }
  // The field is disabled while the request runs, so the same reply cannot be sent twice.
  field.setEnabled(false);
  std::weak_ptr<DWCommentViewCell> weak = self();
  std::weak_ptr<DWCommentViewCellDelegate> delegate = delegate_;
  // The field is the cell's own while the cell still shows the comment.
  auto fieldFor = [weak, comment]() -> std::shared_ptr<ui::TextField> {
    auto cell = weak.lock();
    return cell && cell->comment_ == comment ? cell->replyTextField_ : nullptr;
  };
  client->createReplyForComment(
      text(comment->commentID()), typed,
      [fieldFor, delegate, comment, typed](const nlohmann::json& reply) {
        // On success the field is cleared and re-enabled, but only if the cell still shows this
        // comment.
        if (auto f = fieldFor()) {
          f->setText("");
          f->setEnabled(true);
        }
        if (auto d = delegate.lock()) d->commentViewCellToggleReplyButtonWithData(nullptr, comment);
        auto posted = std::make_shared<DWReply>();
        // The new reply's id comes from "commentReplyId" when the response gives it as a string or
        // a number. Without it, the reply is matched by its contents.
        if (const auto* id = fnd::jsonValue(reply, "commentReplyId"); id && (id->is_string() || id->is_number()))
          posted->setReplyID(net::parameterText(*id));
        posted->setMessage(typed);
        auto user = DWUserManager::sharedManager();
        if (auto profile = user->userProfile()) posted->setUserFirstName(profile->firstName());
        posted->setUserID(user->getId());
        posted->setCreatedDate(fnd::Date::now());
        // Without a Facebook photo, the empty address makes the picture fall back to the first
        // letter of the name.
        if (auto photo = user->getFacebookProfilePhoto())
          posted->setUserThumbImage(photo);
        else
          posted->setUserThumb(std::string());
        // The new reply goes first, ahead of those already shown.
        std::vector<std::shared_ptr<DWReply>> shown{posted};
        for (const auto& r : listOfReplyInfoFromComment(*comment)) shown.push_back(r);
        comment->setDisplayedReplies(std::move(shown));
        // It counts among the comment's replies, so "More" stays for those not shown.
        comment->setTotalReplies(comment->totalReplies().value_or(0) + 1);
        if (auto d = delegate.lock()) d->commentViewCellUpdateContentWithNewData(nullptr, comment);
      },
      DWAlertingConnectionFailures([fieldFor](const fnd::Error& error) {
        if (auto f = fieldFor()) f->setEnabled(true);
        // An error without a description is shown with this fixed message.
        const std::string message = error.localizedDescription.empty() ? "User already has a reply on this comment"
                                                                      : error.localizedDescription;
        ui::AlertView::make("ERROR", message, std::string("OK"))->show();
      }));
  // The keyboard closes at once, before the request answers.
  field.resignFirstResponder();
  return true;
}
