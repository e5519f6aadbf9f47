/*
 * Builds and lays out the row of one RSS item. makeViews makes the three labels and two share
 * buttons once, and adds back any that lie in no view. configureCellWithRSSItem fills the labels
 * from an item. layoutSubviews stacks the title, the posted line, the description box and the
 * button row from the top, with spacing by device. heightForCellWithRSSItem repeats the same
 * vertical sum from the item alone, so a change to one spacing must be made in both places. Button
 * taps reach the delegate only through weak references, read at the moment of the tap.
 */
#include "sdk/Views/social/DW_RSSPostCell.h"

#include <algorithm>

#include "fnd/Device.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "social/ComposeViewController.h"
#include "ui/Font.h"

namespace {

bool isPad() { return fnd::Device::isPad(); }
// Every spacing below is a multiple of this margin: 20 points on a pad, 10 elsewhere.
double margin() { return isPad() ? 20 : 10; }
// The description box has this fixed height rather than a fitted one, which is why the row height
// never depends on the description text.
double descriptionHeight() { return isPad() ? 80 : 40; }
ui::Font titleFont() { return ui::Font::boldSystemFontOfSize(isPad() ? 30 : 14); }
ui::Font postedFont() { return ui::Font::systemFontOfSize(isPad() ? 16 : 10); }
ui::Font rssDescriptionFont() { return ui::Font::systemFontOfSize(isPad() ? 24 : 12); }

bool facebookSheetAvailable() {
  return social::ComposeViewController::isAvailableForServiceType(social::ComposeService::Facebook);
}

std::shared_ptr<ui::Label> makeRSSLabel(const ui::Font& font, ui::LineBreakMode mode, std::size_t lines) {
  auto label = ui::make<ui::Label>();
  label->setText("");
  label->setFont(font);
  label->setLineBreakMode(mode);
  label->setNumberOfLines(lines);
  label->setTextColor(gfx::Color::blackColor());
  label->setBackgroundColor(gfx::Color::clearColor());
  return label;
}

// The button takes its image's size; a null image gives a zero-sized button, and layoutSubviews
// positions it without enlarging it.
std::shared_ptr<ui::Button> makeShareButton(const std::shared_ptr<gfx::Image>& image) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setImage(image);
  const gfx::Size size = image ? image->size() : gfx::Size();
  button->setFrame({0, 0, size.width, size.height});
  return button;
}

// The height of text wrapped to `width`, with zero passed as the height bound; used only for the
// row-height estimate made from the item alone.
double textHeight(const std::string& text, const ui::Font& font, double width) {
  return ui::TextMetrics::boundingRectWithSize(text, font, gfx::Size(width, 0)).height();
}

}  // namespace

std::shared_ptr<gfx::Image> DW_RSSPostCell::facebookShareImage() {
  return DWGetImageFromBundle(isPad() ? "DWRSSFacebookShare.png" : "DWRSSFacebookShare_iPhone.png");
}

std::shared_ptr<gfx::Image> DW_RSSPostCell::twitterShareImage() {
  return DWGetImageFromBundle(isPad() ? "DWRSSTwitterShare.png" : "DWRSSTwitterShare_iPhone.png");
}

std::shared_ptr<DW_RSSPostCell> DW_RSSPostCell::initWithStyle(ui::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier) {
  // setup runs after make_shared rather than in the constructor, because makeViews needs
  // shared_from_this for the weak capture in the button handlers.
  auto cell = std::make_shared<DW_RSSPostCell>(style, reuseIdentifier);
  cell->setup();
  return cell;
}

std::shared_ptr<DW_RSSPostCell> DW_RSSPostCell::initWithFrame(const gfx::Rect& frame) {
  auto cell = initWithStyle(ui::TableViewCellStyle::Default, "");
  cell->setFrame(frame);
  return cell;
}

DW_RSSPostCell::DW_RSSPostCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

std::shared_ptr<DW_RSSPostCell> DW_RSSPostCell::cellForSender(ui::View& sender) {
  return DWRowForSender<DW_RSSPostCell>(sender);
}

void DW_RSSPostCell::setup() {
  DWResetFeedRow(*this);
  dateFormat_ = DW_GMTDateFormatter();
  makeViews();
}

void DW_RSSPostCell::makeViews() {
  auto content = contentView();
  // Adding only views that have no superview lets setup run on every reuse without adding a view
  // twice.
  auto addIfLoose = [&content](const std::shared_ptr<ui::View>& view) {
    if (!view->superview()) content->addSubview(view);
  };
  // Weak, so the handlers stored on the row's own buttons do not keep the row alive.
  std::weak_ptr<DW_RSSPostCell> weak = std::static_pointer_cast<DW_RSSPostCell>(shared_from_this());

  if (!titleLabel_) titleLabel_ = makeRSSLabel(titleFont(), ui::LineBreakMode::WordWrap, 0);
  addIfLoose(titleLabel_);
  if (!descriptionLabel_) descriptionLabel_ = makeRSSLabel(rssDescriptionFont(), ui::LineBreakMode::TruncateTail, 4);
  addIfLoose(descriptionLabel_);
  if (!postedLabel_) postedLabel_ = makeRSSLabel(postedFont(), ui::LineBreakMode::WordWrap, 0);
  addIfLoose(postedLabel_);
  // The delegate is read at the tap: the screen sets itself after the row is made.
  auto share = [weak](void (DW_RSSPostCellDelegate::*action)(ui::View&)) {
    return [weak, action](ui::Control& sender) {
      auto self = weak.lock();
      if (auto delegate = self ? self->delegate() : nullptr) ((*delegate).*action)(sender);
    };
  };
  // Targets are attached only when a button is first made, so repeated setup calls never attach a
  // second handler.
  if (!facebookShareButton_) {
    facebookShareButton_ = makeShareButton(facebookShareImage());
    facebookShareButton_->addTarget(this, share(&DW_RSSPostCellDelegate::actionShareFacebook),
                                    ui::ControlEvents::TouchUpInside);
  }
  // Without the device's Facebook sheet the button stays hidden for good.
  if (!facebookSheetAvailable()) facebookShareButton_->setHidden(true);
  addIfLoose(facebookShareButton_);
  if (!twitterShareButton_) {
    twitterShareButton_ = makeShareButton(twitterShareImage());
    twitterShareButton_->addTarget(this, share(&DW_RSSPostCellDelegate::actionShareTwitter),
                                   ui::ControlEvents::TouchUpInside);
  }
  addIfLoose(twitterShareButton_);
}

void DW_RSSPostCell::configureCellWithRSSItem(const std::shared_ptr<DW_RSSItem>& item) {
  setup();
  item_ = item;
  // A null item is stored as null, and the labels keep whatever text they already had, with no new
  // layout requested.
  if (!item) return;
  std::string published = item->publishDate();
  // Every 'T' in the publish stamp becomes '-' before the GMT formatter parses it.
  std::replace(published.begin(), published.end(), 'T', '-');
  // A date that does not parse counts as the present moment.
  postedLabel_->setText("Posted " + DWRelativeTimeFromDate(dateFormat_.parse(published)));
  titleLabel_->setText(item->title());
  descriptionLabel_->setText(item->rssDescription());
  setNeedsLayout();
}

gfx::Size DW_RSSPostCell::sizeOfLabel(ui::Label& label) {
  // The usable width is the row's width minus two margins (40 or 20). This matches the width
  // heightForCellWithRSSItem measures with when the row spans the screen.
  const double width = frame().width() - (isPad() ? 40 : 20);
  const gfx::Rect fitted = ui::TextMetrics::boundingRectWithSize(
      label.text(), label.font(), gfx::Size(width, 0),
      label.lineBreakMode() == ui::LineBreakMode::WordWrap ? 0 : label.numberOfLines());
  const gfx::Rect old = label.frame();
  // Only the size changes here; the origin is kept, and layoutSubviews sets it afterwards.
  label.setFrame({old.minX(), old.minY(), fitted.width(), fitted.height()});
  return fitted.size;
}

void DW_RSSPostCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double m = margin();
  const gfx::Size title = sizeOfLabel(*titleLabel_);
  titleLabel_->setFrame({m, 2 * m, title.width, title.height});
  const gfx::Size posted = sizeOfLabel(*postedLabel_);
  postedLabel_->setFrame({m, titleLabel_->frame().maxY() + m / 2, posted.width, posted.height});
  const gfx::Size description = sizeOfLabel(*descriptionLabel_);
  // The description takes its fitted width but the fixed box height, not the fitted height
  // computed just above.
  descriptionLabel_->setFrame({m, postedLabel_->frame().maxY() + m, description.width, descriptionHeight()});

  const double top = descriptionLabel_->frame().maxY() + m;
  const gfx::Size facebook = facebookShareButton_->frame().size;
  const gfx::Size twitter = twitterShareButton_->frame().size;
  // The gap of 2m between the buttons is centred on the content view's middle. On a phone with a
  // 320-wide content view, the Facebook button ends at x 150 and the Twitter button starts at 170.
  facebookShareButton_->setFrame(
      {contentView()->frame().width() / 2 - facebook.width - m, top, facebook.width, facebook.height});
  twitterShareButton_->setFrame({facebookShareButton_->frame().maxX() + 2 * m, top, twitter.width, twitter.height});
  if (!facebookSheetAvailable()) {
    // With the Facebook button hidden, the Twitter button is centred on the screen's width, not on
    // the content view's.
    twitterShareButton_->setCenter(
        {fnd::Device::current().screenBounds.width / 2, twitterShareButton_->center().y});
  }
}

double DW_RSSPostCell::heightForCellWithRSSItem(const DW_RSSItem& item) {
  const double m = margin();
  const double w = fnd::Device::current().screenBounds.width - 2 * m;
  const double t = textHeight(item.title(), titleFont(), w);
  // The raw publish date, as the row is measured before its text is made.
  const double p = textHeight(item.publishDate(), postedFont(), w);
  const auto image = facebookShareImage();
  const double f = image ? image->size().height : 0;
  // On a phone (m = 10) this is 105 + title + posted + the Facebook image's height. That image's
  // height stands for the button row whether the Facebook button shows or not.
  return 2 * m + t + m / 2 + p + m + descriptionHeight() + m + f + 2 * m;
}
