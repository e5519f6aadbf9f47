#pragma once
// The first row of the Twitter feed: the channel's account with its cover
// picture, avatar, "@" name, description, following and follower counts, a
// follow button and a tweet button. The row only shows; the feed screen (its
// delegate) follows and tweets. The follow state comes from the feed
// information, and from the Twitter session when the user logs in or out.
#include <memory>
#include <string>

#include "sdk/DataObjects/DWFeedAccount.h"

#include "gfx/Image.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"


class DWTweetInfoViewCell;

// The feed screen. Every method is optional.
class DWFeedInfoViewCellDelegate {
public:
  virtual ~DWFeedInfoViewCellDelegate() = default;
  virtual void didSelectReply(DWTweetInfoViewCell& /*cell*/) {}
  // The avatar once it has loaded.
  virtual void setProfileImage(const std::shared_ptr<gfx::Image>& /*image*/) {}
  // The follow button's tap, with the button as sender (the button sits in
  // the row's content view: the row is its superview's superview).
  virtual void actionFollow(ui::Button& /*sender*/) {}
};

class DWTweetInfoViewCell : public ui::TableViewCell {
public:
  static constexpr long kFollowButtonTag = 100;

  static std::shared_ptr<DWTweetInfoViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                            const std::string& reuseIdentifier);
  DWTweetInfoViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  ~DWTweetInfoViewCell() override;

  std::shared_ptr<DWFeedInfoViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWFeedInfoViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const DWFeedAccount& data() const { return data_; }

  void configureTweetInfoCellWithData(const DWFeedAccount& account);
  static double heightForTweetInfoCellWithData(const DWFeedAccount& account, double cellWidth);
  // The follow button from the Twitter session's follow test.
  void renewFollowState();
  // The tweet button's action.
  void reply();
  void followed();
  void unfollowed();

  const std::shared_ptr<ui::ImageView>& coverPhoto() const { return coverPhoto_; }
  const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::Label>& desLabel() const { return desLabel_; }
  const std::shared_ptr<ui::Button>& followBtn() const { return followBtn_; }
  const std::shared_ptr<ui::View>& statView() const { return statView_; }
  const std::shared_ptr<ui::Label>& followingValueLbl() const { return followingValueLbl_; }
  const std::shared_ptr<ui::Label>& followingLabel() const { return followingLabel_; }
  const std::shared_ptr<ui::Label>& followersValueLbl() const { return followersValueLbl_; }
  const std::shared_ptr<ui::Label>& followersLabel() const { return followersLabel_; }
  const std::shared_ptr<ui::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<ui::Button>& tweetButton() const { return tweetButton_; }
  const std::shared_ptr<ui::View>& separator() const { return separator_; }

  void layoutSubviews() override;

private:
  void build();
  void fitFollowButton();
  std::string name() const;

  std::weak_ptr<DWFeedInfoViewCellDelegate> delegate_;
  DWFeedAccount data_;
  std::shared_ptr<ui::ImageView> coverPhoto_;
  std::shared_ptr<ui::ImageView> avatarView_;
  std::shared_ptr<ui::Label> usernameLabel_;
  std::shared_ptr<ui::Label> desLabel_;
  std::shared_ptr<ui::Button> followBtn_;
  std::shared_ptr<ui::View> statView_;
  std::shared_ptr<ui::Label> followingValueLbl_, followingLabel_;
  std::shared_ptr<ui::Label> followersValueLbl_, followersLabel_;
  std::shared_ptr<ui::Button> tweetButton_;
  std::shared_ptr<ui::View> separator_;
  // Answers of a follow test asked before the last configure are dropped.
  DWReplyGuard generation_;
};
