#pragma once
// The row of one RSS item: its title, "Posted" with the item's age, up to
// four lines of its description in a box of fixed height, and Facebook and
// Twitter share buttons side by side under the text. The Facebook button is
// there only when the device offers the Facebook share sheet; the Twitter
// button always is, centred on the screen when it is alone.
#include <memory>
#include <string>

#include "fnd/Text.h"
#include "gfx/Image.h"
#include "sdk/DataObjects/DW_RSSItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

// The feed screen: the two share buttons' taps, with the button as sender
// (the row is found from it with DW_RSSPostCell::cellForSender).
class DW_RSSPostCellDelegate {
public:
  virtual ~DW_RSSPostCellDelegate() = default;
  virtual void actionShareFacebook(ui::View& sender) = 0;
  virtual void actionShareTwitter(ui::View& sender) = 0;
};

class DW_RSSPostCell : public ui::TableViewCell {
public:
  static std::shared_ptr<DW_RSSPostCell> initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  static std::shared_ptr<DW_RSSPostCell> initWithFrame(const gfx::Rect& frame);
  DW_RSSPostCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // The row a button (or any view inside a row) belongs to, or null.
  static std::shared_ptr<DW_RSSPostCell> cellForSender(ui::View& sender);

  // The row height of an item: it never depends on the description, which
  // has a box of fixed height.
  static double heightForCellWithRSSItem(const DW_RSSItem& item);

  std::shared_ptr<DW_RSSPostCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DW_RSSPostCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<DW_RSSItem>& item() const { return item_; }
  const fnd::DateFormatter& dateFormat() const { return dateFormat_; }

  // Clears the content view and makes (or puts back) the labels and buttons.
  void setup();
  // Rebuilds the row for the item.
  void configureCellWithRSSItem(const std::shared_ptr<DW_RSSItem>& item);
  // Sizes a label to its text within the row's width less the margins.
  gfx::Size sizeOfLabel(ui::Label& label);
  void layoutSubviews() override;

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& postedLabel() const { return postedLabel_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<ui::Button>& facebookShareButton() const { return facebookShareButton_; }
  const std::shared_ptr<ui::Button>& twitterShareButton() const { return twitterShareButton_; }

  // The two share pictures, by device.
  static std::shared_ptr<gfx::Image> facebookShareImage();
  static std::shared_ptr<gfx::Image> twitterShareImage();

private:
  void makeViews();

  std::weak_ptr<DW_RSSPostCellDelegate> delegate_;
  std::shared_ptr<DW_RSSItem> item_;
  fnd::DateFormatter dateFormat_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> postedLabel_;
  std::shared_ptr<ui::Label> descriptionLabel_;
  std::shared_ptr<ui::Button> facebookShareButton_;
  std::shared_ptr<ui::Button> twitterShareButton_;
};
