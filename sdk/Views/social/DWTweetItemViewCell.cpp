/*
 * Builds and lays out a tweet row from a DWTweet or a DWTweetReply, and measures row heights with
 * the same fonts. Rows are made through initWithStyle, which puts the cell in a shared_ptr before
 * doInit runs, because doInit and the picture and Vine loaders call shared_from_this. Each
 * configure call invalidates generation_, so image and Vine answers started for an earlier
 * configuration of a reused row are dropped. A Vine answer fills in the media's still, hands the
 * tweet back to the delegate, and then starts the same picture load a thumb would have.
 * layoutSubviews stacks the views from the avatar down.
 */
#include "sdk/Views/social/DWTweetItemViewCell.h"

#include <algorithm>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Text.h"
#include "net/ImageLoading.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "sdk/Views/social/DWTweetText.h"
#include "ui/Application.h"
#include "ui/Font.h"

namespace {

constexpr double kItemAvatarSize = 50;
constexpr double kNameMaxWidth = 150;
constexpr const char* kDateFormat = "dd.MM.YY";

// Base text size: 17 on a pad, 13 otherwise. Every font here and both height functions derive from
// it.
double F() { return fnd::Device::isPad() ? 17 : 13; }
ui::Font textFont() { return ui::Font::systemFontOfSize(F()); }
ui::Font boldFont() { return ui::Font::boldSystemFontOfSize(F()); }
// 16 instead of 17 on a pad under system 7.0.x.
ui::Font expandFont() {
  const double version = fnd::Device::systemVersionNumber();
  const bool seven = version >= 7.0 && version < 7.1;
  return ui::Font::systemFontOfSize(fnd::Device::isPad() && seven ? 16 : F());
}

// A missing optional field shows as empty text, so labels and height sums treat an absent value as
// "".
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

// A text opening with an address gets one space in front.
std::string shownTweetText(const std::string& title) {
  if (title.size() >= 5 && (title.compare(0, 5, "http:") == 0 || title.compare(0, 5, "https") == 0))
    return " " + title;
  return title;
}

double wrappedHeight(const std::string& s, const ui::Font& font, double width) {
  // Height of s wrapped to width; the 0 height leaves the height unbounded.
  return ui::TextMetrics::boundingRectWithSize(s, font, {width, 0}).height();
}

// Title of the expand button, in expandFont, black and underlined.
ui::AttributedString underlined(const std::string& title) {
  ui::TextAttributes a;
  a.underline = true;
  a.font = expandFont();
  a.foregroundColor = gfx::Color::blackColor();
  return ui::AttributedString(title, a);
}

}  // namespace

std::shared_ptr<DWTweetItemViewCell> DWTweetItemViewCell::initWithStyle(ui::TableViewCellStyle style,
                                                                        const std::string& reuseIdentifier) {
  // make_shared runs first so that doInit's shared_from_this finds an owner; called from the
  // constructor, it would find none.
  auto cell = std::make_shared<DWTweetItemViewCell>(style, reuseIdentifier);
  cell->doInit();
  return cell;
}

std::shared_ptr<DWTweetItemViewCell> DWTweetItemViewCell::initWithFrame(const gfx::Rect& frame) {
  // A cell made from a frame always uses the Default style and the class's reuse identifier.
  auto cell = initWithStyle(ui::TableViewCellStyle::Default, kReuseIdentifier);
  cell->setFrame(frame);
  return cell;
}

DWTweetItemViewCell::DWTweetItemViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

void DWTweetItemViewCell::doInit() {
  isExpanded_ = false;
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(gfx::Color::whiteColor());
  auto content = contentView();
  content->setBackgroundColor(gfx::Color::whiteColor());
  // The cell clips while its content view does not, so a picture reaching below the row's height
  // is cut at the cell's edge.
  setClipsToBounds(true);
  content->setClipsToBounds(false);

  // This frame matches the one layoutSubviews sets, 10 points in from the top left.
  avatarView_ = ui::make<ui::ImageView>(gfx::Rect(10, 10, kItemAvatarSize, kItemAvatarSize));
  avatarView_->layer().setCornerRadius(6);
  avatarView_->setClipsToBounds(true);
  avatarView_->setTag(kAvatarTag);

  auto label = [](const ui::Font& font, const gfx::Color& colour) {
    auto l = ui::make<ui::Label>();
    l->setFont(font);
    l->setTextColor(colour);
    l->setBackgroundColor(gfx::Color::clearColor());
    return l;
  };
  displayNameLabel_ = label(boldFont(), gfx::Color::blackColor());
  displayNameLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
  screenNameLabel_ = label(textFont(), gfx::Color::lightGrayColor());
  screenNameLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
  dateLabel_ = label(textFont(), gfx::Color::lightGrayColor());

  // The cell is passed as a weak delegate, so link taps come back to its AttributedLabelDelegate
  // methods without the label holding it strongly.
  textLabel_ = DWTweetTextLabel(textFont(), ui::LineBreakMode::Clip,
                                std::static_pointer_cast<DWTweetItemViewCell>(shared_from_this()));

  // Each button is wired through DWRowAction to a member action of this cell.
  auto button = [&](double x, void (DWTweetItemViewCell::*action)()) {
    auto b = DWTweetActionButton(x);
    DWRowAction(*this, *b, action);
    return b;
  };
  // The buttons sit 90 and 45 points from the screen's right edge, not the cell's. layoutSubviews
  // later changes only their y.
  const double screenWidth = fnd::Device::current().screenBounds.width;
  retweetBtn_ = button(screenWidth - 90, &DWTweetItemViewCell::retweetBtnAction);
  favoriteBtn_ = button(screenWidth - 45, &DWTweetItemViewCell::favoriteBtnAction);
  expandBtn_ = button(0, &DWTweetItemViewCell::expandBtnAction);
  // The expand button starts with a zero frame. layoutSubviews gives it a size only when the tweet
  // has media or the row is expanded.
  expandBtn_->setFrame({});
  expandBtn_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);

  expandImage_ = ui::make<ui::ImageView>();
  separator_ = ui::make<ui::View>();
  separator_->setBackgroundColor(gfx::Color::rgba8(206, 215, 224));

  // Every subview is added to the content view once here; layoutSubviews only positions them.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           avatarView_, displayNameLabel_, screenNameLabel_, dateLabel_, textLabel_, expandImage_, retweetBtn_,
           favoriteBtn_, expandBtn_, separator_})
    content->addSubview(view);
}

bool DWTweetItemViewCell::hasMedia() const { return data_.hasMedia(); }

void DWTweetItemViewCell::setTweetText(const std::string& s) {
  // Mentions are coloured against textLabel_'s own font and colour.
  textLabel_->setAttributedText(DWTweetTextWithMentions(s, *textLabel_));
}

void DWTweetItemViewCell::configureCellWithData(const DWTweet& data, std::shared_ptr<gfx::Image> profileThumbnail) {
  // data_ is copied first because the picture and Vine callbacks read it, and change it, later.
  data_ = data;
  // Invalidated before any load starts, so loads below capture the new generation and older ones
  // fail isCurrent.
  generation_.invalidate();
  retweetBtn_->setHidden(false);
  favoriteBtn_->setHidden(false);

  displayNameLabel_->setText(text(data_.userName()));
  screenNameLabel_->setText("@" + text(data_.userScreenName()));
  // A given thumbnail wins. A pending avatar download is cancelled first, so it cannot replace the
  // thumbnail when it finishes.
  if (profileThumbnail) {
    net::cancelImageRequestOperation(avatarView_);
    avatarView_->setImage(std::move(profileThumbnail));
  } else {
    net::setImageWithURL(avatarView_, text(data_.userThumbnail()));
  }
  dateLabel_->setText(
      DWShortRelativeTimeFromDateWithFormat(DWDateFromUTCDateString(text(data_.createdAt())), kDateFormat));
  setTweetText(shownTweetText(text(data_.title())));

  DWShowTweetActionStates(*retweetBtn_, *favoriteBtn_, data_);
  // The title follows isExpanded_, which configuring does not reset; the screen sets it through
  // setIsExpanded.
  expandBtn_->setAttributedTitle(underlined(isExpanded_ ? "Hide" : "Expand"), ui::ControlState::Normal);

  // Only the first media entry counts. A video shows its thumb; without a thumb, a Vine video is
  // looked up by the last path segment of its url. A picture shows its full image.
  if (const auto& media = data_.firstMedia()) {
    const std::string kind = text(media->mediaType);
    if (kind == "VIDEO") {
      const std::string url = text(media->url);
      if (!IsEmpty(text(media->thumb))) {
        loadPicture(text(media->thumb));
      } else if (!url.empty() && text(media->sourceType) == "VINE") {
        // The post ID is what follows the last '/'. For example, "a/v/abc" gives "abc"; a url
        // without '/' is used whole.
        lookUpVinePost(url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1));
      }
    } else if (kind == "PICTURE") {
      if (!IsEmpty(text(media->fullImage))) loadPicture(text(media->fullImage));
    }
  }
  setNeedsLayout();
}

void DWTweetItemViewCell::loadPicture(const std::string& url) {
  // The generation at request time. The completion compares it, so a picture meant for an earlier
  // configuration is dropped.
  const auto asked = generation_.current();
  std::weak_ptr<DWTweetItemViewCell> weak = std::static_pointer_cast<DWTweetItemViewCell>(shared_from_this());
  net::setImageWithURLRequest(
      expandImage_, net::imageRequestWithURL(url), nullptr,
      [weak, asked](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                    std::shared_ptr<gfx::Image> image) {
        auto self = weak.lock();
        // A destroyed cell, a failed load and a zero-width image are also dropped; a zero width
        // would divide by zero below.
        if (!self || !self->generation_.isCurrent(asked) || !image || image->size().width <= 0) return;
        self->expandImage_->setImage(image);
        const gfx::Rect f = self->expandImage_->frame();
        const double width = self->bounds().width();
        // The image is scaled to the cell's width, keeping its aspect and the frame's x and y. For
        // example, a 400×300 image in a 320-point cell gets 320×240.
        self->expandImage_->setFrame({f.minX(), f.minY(), width, width * image->size().height / image->size().width});
        // Only an expanded row tells the delegate, which can then resize the row to the picture's
        // now-known height.
        if (self->isExpanded_)
          if (auto delegate = self->delegate()) delegate->expandedPictureLoaded(*self);
      },
      nullptr);
}

void DWTweetItemViewCell::lookUpVinePost(const std::string& postID) {
  const auto asked = generation_.current();
  std::weak_ptr<DWTweetItemViewCell> weak = std::static_pointer_cast<DWTweetItemViewCell>(shared_from_this());
  auto client = DWBuilderClient::sharedClient();
  // Without a shared client, no lookup happens and the row shows no picture.
  if (!client) return;
  client->getVineSinglePost(
      postID,
      [weak, asked](const nlohmann::json& reply) {
        auto self = weak.lock();
        if (!self || !self->generation_.isCurrent(asked)) return;
        auto& media = self->data_.firstMedia();
        // The tweet must still be a Vine video; otherwise the reply is ignored.
        if (text(self->data_.subType()) != "VIDEO" || !media || text(media->sourceType) != "VINE") return;
        // A missing "data" object becomes an empty one, so the reply ends at the records check
        // below.
        auto records = fnd::jsonArray(fnd::jsonObject(reply, "data").value_or(nlohmann::json::object()), "records");
        if (!records || records->empty() || !(*records)[0].is_object()) return;
        const nlohmann::json& record = (*records)[0];
        const std::string thumbnail = fnd::jsonString(record, "thumbnailUrl").value_or("");
        // The first record's still becomes the media's thumb, and its low-quality video address
        // becomes the description. Missing keys write "".
        media->thumb = thumbnail;
        media->description = fnd::jsonString(record, "videoLowURL").value_or("");
        // A negative row means the cell has no place in the list, so nothing is stored.
        if (auto delegate = self->delegate(); delegate && self->indexPath_.row >= 0)
          delegate->storeTweetAtIndex(static_cast<std::size_t>(self->indexPath_.row), self->data_);
        // This load runs under the same generation, since nothing has invalidated it since the
        // lookup began.
        self->loadPicture(thumbnail);
      },
      nullptr);
}

void DWTweetItemViewCell::configureCellForReplyWithData(const DWTweetReply& reply) {
  // A reply row keeps an empty tweet, so hasMedia and the Vine callback find nothing. The
  // invalidation drops any loads left from a tweet.
  data_ = DWTweet();
  generation_.invalidate();
  // Reply rows hide the action buttons; the expand button is not touched here.
  retweetBtn_->setHidden(true);
  favoriteBtn_->setHidden(true);
  net::setImageWithURL(avatarView_, text(reply.userImageURL()));
  displayNameLabel_->setText(text(reply.userName()));
  screenNameLabel_->setText("@" + text(reply.userScreenName()));
  dateLabel_->setText(DWShortRelativeTimeFromDateWithFormat(dateOfReply(text(reply.createdAt())), kDateFormat));
  setTweetText(text(reply.text()));
  setNeedsLayout();
}

std::optional<fnd::Date> DWTweetItemViewCell::dateOfReply(const std::string& s) {
  // The formatter is built once and reused. The quoted " +0000 " is matched literally, and day and
  // month names are read in en_US.
  static const fnd::DateFormatter formatter("EEE MMM dd HH:mm:ss' +0000 'yyyy", "UTC", "en_US");
  return formatter.parse(s);
}

void DWTweetItemViewCell::expandBtnAction() {
  // The cell only flips its state and button title; the delegate handles the row's new height.
  isExpanded_ = !isExpanded_;
  expandBtn_->setAttributedTitle(underlined(isExpanded_ ? "Hide" : "Expand"), ui::ControlState::Normal);
  if (auto delegate = this->delegate()) delegate->expandAction(*this);
}

void DWTweetItemViewCell::retweetBtnAction() {
  if (auto delegate = this->delegate()) delegate->retweet(*this);
}

void DWTweetItemViewCell::favoriteBtnAction() {
  if (auto delegate = this->delegate()) delegate->addToFavorites(*this);
}

bool DWTweetItemViewCell::attributedLabelShouldSelectLinkWithURL(ui::AttributedLabel&, const std::string& url) {
  // A link is selected only when DWTweetLinkOpens passes it.
  return DWTweetLinkOpens(url);
}

void DWTweetItemViewCell::attributedLabelDidSelectLinkWithURL(ui::AttributedLabel&, const std::string& url) {
  DWOpenTweetLink(url);
}

void DWTweetItemViewCell::layoutSubviews() {
  // The base layout runs first; everything below uses the content view's width.
  TableViewCell::layoutSubviews();
  auto content = contentView();
  const double W = content->bounds().width();

  avatarView_->setFrame({10, 10, kItemAvatarSize, kItemAvatarSize});
  const double x = avatarView_->frame().maxX() + 10;
  auto oneLine = [](const std::shared_ptr<ui::Label>& label) {
    const gfx::Size s = label->sizeThatFits({0, 0});
    // Name labels measure at their natural one-line size, capped at 150 points wide.
    return gfx::Size{std::min(s.width, kNameMaxWidth), s.height};
  };
  const gfx::Size name = oneLine(displayNameLabel_);
  displayNameLabel_->setFrame({x, 10, name.width, name.height});
  const gfx::Size screenName = oneLine(screenNameLabel_);
  const gfx::Rect dn = displayNameLabel_->frame();
  screenNameLabel_->setFrame({x, dn.maxY() + dn.height() - screenName.height, screenName.width, screenName.height});
  const gfx::Size date = dateLabel_->sizeThatFits({0, 0});
  // The date is right-aligned 10 points from the edge, with its bottom on the display name's
  // bottom.
  dateLabel_->setFrame({W - 10 - date.width, dn.maxY() - date.height, date.width, date.height});

  // The text wraps to the content width less 80 points; 5 points are added before sizeToFit trims
  // the frame.
  const gfx::Rect wrapped = ui::TextMetrics::boundingRectWithSize(textLabel_->text(), textLabel_->font(), {W - 80, 0});
  textLabel_->setFrame({x, screenNameLabel_->frame().maxY(), wrapped.width(), wrapped.height() + 5});
  textLabel_->sizeToFit();
  const gfx::Rect t = textLabel_->frame();

  // Both action buttons sit 3 points under the text, keeping their x and size.
  for (const auto& b : {retweetBtn_, favoriteBtn_}) {
    const gfx::Rect f = b->frame();
    b->setFrame({f.minX(), t.minY() + t.height() + 3, f.width(), f.height()});
  }
  const bool media = hasMedia();
  // Expand shows at 70×25 under the text only with media or when already expanded; otherwise its
  // zero frame hides it.
  if (media || isExpanded_) {
    expandBtn_->setFrame({t.minX(), t.minY() + t.height() + 3, 70, 25});
  } else {
    expandBtn_->setFrame({});
  }
  content->addSubview(expandBtn_);

  const gfx::Rect picture = expandImage_->frame();
  // With media, the picture goes 3 points under the action buttons. Its size stays what
  // loadPicture set.
  expandImage_->setFrame(
      {0, media ? retweetBtn_->frame().maxY() + 3 : picture.minY(), picture.width(), picture.height()});

  // A 2-point line along the content view's bottom.
  separator_->setFrame({0, content->bounds().height() - 2, W, 2});
}

double DWTweetItemViewCell::heightForCellWithData(const DWTweet& data, double cellWidth) {
  // Width left for text: the cell less the 50-point avatar and 30 points of margin. For example,
  // 320 gives 240.
  const double w = cellWidth - 50 - 30;
  const double h = wrappedHeight(text(data.userName()), boldFont(), w) +
                   wrappedHeight(text(data.userScreenName()), boldFont(), w) +
                   wrappedHeight(text(data.title()), textFont(), w) + 35;
  // The result is never below the avatar's 50 plus 20. Empty texts give max(35, 50) + 20 = 70;
  // heights of 16, 16 and 48 give 115 + 20 = 135.
  return std::max(h, 50.0) + 20;
}

double DWTweetItemViewCell::heightForCellForReplyWithData(const DWTweetReply& reply, double cellWidth) {
  const double w = cellWidth - 50 - 30;
  // Replies add a fixed 15 for the screen name in place of measuring it, and leave out the 35 that
  // tweet rows add.
  const double h = wrappedHeight(text(reply.userName()), boldFont(), w) + 15 + wrappedHeight(text(reply.text()), textFont(), w);
  return std::max(h, 50.0) + 20;
}
