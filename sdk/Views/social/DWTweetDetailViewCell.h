#pragma once
// The tweet at the top of the tweet detail screen: author, text (links drawn
// as links, mentions in black), one picture or video still, the date, the
// retweet and favourite counts, and the reply, retweet and favourite buttons.
// The screen (the delegate) configures the row, loads its media picture into
// it and carries out what the buttons ask; the row plays a Vine video inline
// on the screen's movie player, hands a YouTube link to the menu's player and
// asks the screen by notification for any other video.
#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/DataObjects/DWTweet.h"
#include "sdk/Views/social/DWVinePostCell.h"
#include "ui/AttributedLabel.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

inline constexpr const char* kDWTwitterPlayVideoDetail = "DWTwitterPlayVideoDetail";

class DWTweetDetailViewCell;

// The tweet detail screen. The four actions are optional; the screen is the
// owner of the inline Vine player and has the base screen's go-to-details flag.
class DWTweetDetailViewCellDelegate : public DWVinePlayerOwner {
public:
  virtual void retweet(DWTweetDetailViewCell& /*cell*/) {}
  virtual void addToFavorites(DWTweetDetailViewCell& /*cell*/) {}
  virtual void didSelectReply(DWTweetDetailViewCell& /*cell*/) {}
  // A loaded picture's proportions differ from the expected size: the size
  // it takes at the row's picture width.
  virtual void reloadCellWithNewImageSizeValue(gfx::Size /*size*/) {}
  // A video found in the tweet (its media entry), and one chosen from it:
  // the row sends neither (its own player and the play notification take
  // their place).
  virtual void tweetDetailCell(DWTweetDetailViewCell& /*cell*/, const DWTweetMedia& /*info*/) {}
  virtual void didSelectVideoInTweetDetailCell(DWTweetDetailViewCell& /*cell*/) {}
  virtual void setGoToDetails(bool goToDetails) = 0;
};

class DWTweetDetailViewCell : public ui::TableViewCell,
                              public ui::AttributedLabelDelegate,
                              public DWVinePlayerHost {
  friend class DWTweetDetailViewCellTestPeer;
public:
  static constexpr const char* kReuseIdentifier = "DWTweetDetailViewCell";

  static std::shared_ptr<DWTweetDetailViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier);
  DWTweetDetailViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  std::shared_ptr<DWTweetDetailViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWTweetDetailViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const DWTweet& data() const { return data_; }
  void setData(DWTweet data) { data_ = std::move(data); }
  // The tweet as a feed item record, set by the screen: the row's picture
  // address comes from its first media entry.
  const std::shared_ptr<DWSocialItem>& mySocialItem() const { return mySocialItem_; }
  void setMySocialItem(std::shared_ptr<DWSocialItem> item) { mySocialItem_ = std::move(item); }

  void configureTweetCellWithData(const DWTweet& data);
  static double heightForTweetCellWithData(const DWTweet& data, double cellWidth);
  // The media picture, once the screen has loaded it, for the tweet `data`.
  void setImageToPictureView(const std::shared_ptr<gfx::Image>& image, const DWTweet& data);
  // Redraws the view's picture at the row's picture width (the screen width
  // less 20) and fits the view to it.
  static std::shared_ptr<ui::ImageView> correctedPictureView(const std::shared_ptr<ui::ImageView>& view);

  void openVideo();
  void playVineVideo();
  void stopPlay() override;
  bool attributedLabelShouldSelectLinkWithURL(ui::AttributedLabel& label, const std::string& url) override;
  void attributedLabelDidSelectLinkWithURL(ui::AttributedLabel& label, const std::string& url) override;
  void retweetBtnAction();
  void favoriteBtnAction();
  void reply();

  const std::shared_ptr<ui::ImageView>& thumbnailView() const { return thumbnailView_; }
  const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<ui::AttributedLabel>& textLabel() const { return textLabel_; }
  const std::shared_ptr<ui::View>& statView() const { return statView_; }
  const std::shared_ptr<ui::Label>& retweetValueLbl() const { return retweetValueLbl_; }
  const std::shared_ptr<ui::Label>& favValueLbl() const { return favValueLbl_; }
  const std::shared_ptr<ui::Button>& retweetBtn() const { return retweetBtn_; }
  const std::shared_ptr<ui::Button>& favoriteBtn() const { return favoriteBtn_; }
  const std::shared_ptr<ui::Button>& replyBtn() const { return replyBtn_; }
  const std::shared_ptr<ui::View>& separator() const { return separator_; }

  void layoutSubviews() override;

private:
  void build();
  void makePlayButton();

  std::weak_ptr<DWTweetDetailViewCellDelegate> delegate_;
  DWTweet data_;
  std::shared_ptr<DWSocialItem> mySocialItem_;
  std::shared_ptr<ui::ImageView> thumbnailView_;
  std::shared_ptr<ui::ImageView> avatarView_;
  std::shared_ptr<ui::Label> displayNameLabel_, usernameLabel_, dateLabel_;
  std::shared_ptr<ui::AttributedLabel> textLabel_;
  std::shared_ptr<ui::View> statView_;
  std::shared_ptr<ui::Label> retweetValueLbl_, retweetLabel_, favValueLbl_, favLabel_;
  std::shared_ptr<ui::Button> videoThumbBtn_, replyBtn_, retweetBtn_, favoriteBtn_;
  std::shared_ptr<ui::View> separator_;
};
