#pragma once
// One row of a tweet list: a tweet of the Twitter feed (author, age, text
// with its links and mentions, retweet and favourite buttons, and a picture
// shown once the row is expanded), or a reply on the tweet detail screen
// (no buttons, no picture). A tweet whose video is a Vine link without a
// still is looked up once per configuration; the still and the playable
// address found are written back into the screen's list.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "fnd/Clock.h"
#include "gfx/Image.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWTweet.h"
#include "ui/AttributedLabel.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

class DWTweetItemViewCell;

// The screen showing the row. Every method is optional.
class DWTweetItemViewCellDelegate {
public:
  virtual ~DWTweetItemViewCellDelegate() = default;
  virtual void expandAction(DWTweetItemViewCell& /*cell*/) {}
  // The picture of an expanded row arrived (it was expanded before the
  // picture had loaded): its height is known now.
  virtual void expandedPictureLoaded(DWTweetItemViewCell& /*cell*/) {}
  virtual void retweet(DWTweetItemViewCell& /*cell*/) {}
  virtual void addToFavorites(DWTweetItemViewCell& /*cell*/) {}
  // The row's tweet changed (a Vine lookup found its still and address):
  // the screen keeps it at that place of its list.
  virtual void storeTweetAtIndex(std::size_t /*index*/, const DWTweet& /*tweet*/) {}
};

class DWTweetItemViewCell : public ui::TableViewCell, public ui::AttributedLabelDelegate {
  friend class DWTweetItemViewCellTestPeer;
public:
  static constexpr const char* kReuseIdentifier = "DWTweetTableViewCell";
  static constexpr long kAvatarTag = 100;

  static std::shared_ptr<DWTweetItemViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                            const std::string& reuseIdentifier);
  static std::shared_ptr<DWTweetItemViewCell> initWithFrame(const gfx::Rect& frame);
  DWTweetItemViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  std::shared_ptr<DWTweetItemViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWTweetItemViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  // The tweet shown (an empty tweet on a reply row).
  const DWTweet& data() const { return data_; }
  void setData(DWTweet data) { data_ = std::move(data); }
  const ui::IndexPath& indexPath() const { return indexPath_; }
  void setIndexPath(const ui::IndexPath& indexPath) { indexPath_ = indexPath; }
  bool isExpanded() const { return isExpanded_; }
  void setIsExpanded(bool expanded) { isExpanded_ = expanded; }

  // A tweet of the feed. `profileThumbnail`, when given, is the author's
  // picture the screen already holds (the account's own tweets).
  void configureCellWithData(const DWTweet& data, std::shared_ptr<gfx::Image> profileThumbnail = nullptr);
  // A reply (a status of Twitter's search).
  void configureCellForReplyWithData(const DWTweetReply& reply);
  static double heightForCellWithData(const DWTweet& data, double cellWidth);
  static double heightForCellForReplyWithData(const DWTweetReply& reply, double cellWidth);
  // The date of a reply's "created_at" ("EEE MMM dd HH:mm:ss +0000 yyyy", UTC).
  static std::optional<fnd::Date> dateOfReply(const std::string& text);

  void expandBtnAction();
  void retweetBtnAction();
  void favoriteBtnAction();
  bool attributedLabelShouldSelectLinkWithURL(ui::AttributedLabel& label, const std::string& url) override;
  void attributedLabelDidSelectLinkWithURL(ui::AttributedLabel& label, const std::string& url) override;

  const std::shared_ptr<ui::ImageView>& expandImage() const { return expandImage_; }
  const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::AttributedLabel>& textLabel() const { return textLabel_; }
  const std::shared_ptr<ui::Button>& retweetBtn() const { return retweetBtn_; }
  const std::shared_ptr<ui::Button>& favoriteBtn() const { return favoriteBtn_; }
  const std::shared_ptr<ui::View>& separator() const { return separator_; }

  void layoutSubviews() override;

private:
  void doInit();
  bool hasMedia() const;
  void setTweetText(const std::string& text);
  void loadPicture(const std::string& url);
  void lookUpVinePost(const std::string& postID);

  std::weak_ptr<DWTweetItemViewCellDelegate> delegate_;
  DWTweet data_;
  ui::IndexPath indexPath_;
  bool isExpanded_ = false;
  // Answers for an earlier configuration (a reused row) are dropped.
  DWReplyGuard generation_;
  std::shared_ptr<ui::ImageView> avatarView_, expandImage_;
  std::shared_ptr<ui::Label> displayNameLabel_, screenNameLabel_, dateLabel_;
  std::shared_ptr<ui::AttributedLabel> textLabel_;
  std::shared_ptr<ui::Button> expandBtn_, retweetBtn_, favoriteBtn_;
  std::shared_ptr<ui::View> separator_;
};
