#pragma once
// The row of one Vine post: the poster's picture and name, the age of the
// post, a square still picture over which the post's video plays inline, an
// optional description, the likes count, and like and comment buttons.
//
// One movie player at a time plays a Vine video inline. It belongs to an
// owner screen (the Vine feed, or the tweet detail for a tweet's Vine link),
// which keeps it, loops it and reveals its view once the player is ready for
// display; prepareVideoPlayerForVine makes a new one and lays it over a row's
// picture. A tap on the playing video stops it; a tap on the row starts it
// again with a new player.
#include <memory>
#include <optional>
#include <string>

#include "sdk/DataObjects/DWVinePost.h"

#include "fnd/NotificationCenter.h"
#include "fnd/Text.h"
#include "gfx/Image.h"
#include "media/MoviePlayerController.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

class DWVinePostCell;

// A screen that owns the one inline Vine player.
class DWVinePlayerOwner {
public:
  // The tag a new player's view carries until a row claims it.
  static constexpr long kPlayerViewTag = 103;

  virtual ~DWVinePlayerOwner() = default;
  virtual std::shared_ptr<media::MoviePlayerController> moviePlayer() const = 0;
  // Keeps the player; the previous one is replaced, not stopped.
  virtual void setMoviePlayer(std::shared_ptr<media::MoviePlayerController> player) = 0;
  // The player's playback-state changes: loops it (see DWLoopVinePlayer).
  virtual void moviePlayerDidFinish(const fnd::Notification& notification) = 0;
  // The screen itself: the player is watched only while it is the top screen
  // of the menu's content navigation.
  virtual std::shared_ptr<ui::ViewController> playerOwnerScreen() = 0;
};

// A row the inline player can be laid in: a table cell that stops the
// player when its video is tapped.
class DWVinePlayerHost {
public:
  virtual ~DWVinePlayerHost() = default;
  virtual void stopPlay() = 0;
};

// The feed screen of the post rows: the player's owner, and the target of
// their like and comment buttons.
class DWVinePostCellDelegate : public DWVinePlayerOwner {
public:
  // The like button, with the button as sender (the row is found from it
  // with DWVinePostCell::cellForSender), or the row itself for the like that
  // follows a login.
  virtual void actionLike(ui::View& sender) = 0;
  virtual void actionComment(DWVinePostCell& /*cell*/) {}
};

class DWVinePostCell : public ui::TableViewCell, public DWVinePlayerHost, public ui::GestureRecognizerDelegate {
public:
  static constexpr double kPhotoSize = 50;
  static constexpr double kActionBarHeight = 42;
  static constexpr double kLikesRowHeight = 18;
  // The height of a row without description beyond the screen's width.
  static constexpr double kFixedHeight = 160;

  static std::shared_ptr<DWVinePostCell> initWithStyle(ui::TableViewCellStyle style,
                                                       const std::string& reuseIdentifier);
  // Plain creation.
  static std::shared_ptr<DWVinePostCell> initWithFrame(const gfx::Rect& frame);
  DWVinePostCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // The row that holds the view: the view itself when it is a row, else the
  // nearest row among its superviews (a row's button); null when none.
  static std::shared_ptr<DWVinePostCell> cellForSender(ui::View& sender);

  std::shared_ptr<DWVinePostCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWVinePostCellDelegate> delegate) { delegate_ = std::move(delegate); }
  // The post the row shows (a copy).
  const DWVinePost& myVineDict() const { return myVineDict_; }
  void setMyVineDict(DWVinePost post) { myVineDict_ = std::move(post); }
  const std::string& postId() const { return postId_; }
  ui::IndexPath indexPath() const { return indexPath_; }
  void setIndexPath(ui::IndexPath indexPath) { indexPath_ = indexPath; }
  const fnd::DateFormatter& dateFormat() const { return dateFormat_; }

  const std::shared_ptr<ui::ImageView>& profilePhoto() const { return profilePhoto_; }
  const std::shared_ptr<ui::ImageView>& clockImage() const { return clockImage_; }
  const std::shared_ptr<ui::ImageView>& likesImage() const { return likesImage_; }
  const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }
  const std::shared_ptr<ui::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<ui::Label>& postedLabel() const { return postedLabel_; }
  const std::shared_ptr<ui::Label>& likesLabel() const { return likesLabel_; }
  // Made only for a post with a description.
  const std::shared_ptr<ui::TextView>& descriptionView() const { return descriptionView_; }
  const std::shared_ptr<ui::Button>& likeButton() const { return likeButton_; }
  const std::shared_ptr<ui::Button>& commentButton() const { return commentButton_; }
  const std::shared_ptr<ui::Button>& videoPlayButton() const { return videoPlayButton_; }
  const std::shared_ptr<ui::View>& actionBackgroundView() const { return actionBackgroundView_; }
  const std::shared_ptr<ui::View>& separator() const { return separator_; }
  const std::shared_ptr<ui::TapGestureRecognizer>& playMovieTapGestureRecognizer() const {
    return playMovieTapGestureRecognizer_;
  }

  // Empties the content view (a player's view laid in it goes too) and makes
  // the row's views again where they are missing.
  void setup();
  // Fills the row from a post and lays it out.
  void configureCellWithSocialItem(const DWVinePost& post);
  bool hasDescription() const;
  // Bold system 13, (0, 0, screen width − 20, its height), dark grey.
  static std::shared_ptr<ui::TextView> configureDescriptionView(const std::shared_ptr<ui::TextView>& view);
  // The screen's width + 160, plus the fitted description + 10 when the post has one.
  static double heightForCellWithVinePost(const DWVinePost& post);
  // The still picture, scaled to the screen's width − 20 in points.
  void setImageToPictureView(const std::shared_ptr<gfx::Image>& image);

  // Starts the post's video with a new player of the delegate.
  void playVideo();
  void playVideoAfterTap(ui::GestureRecognizer& recognizer);
  // The tap on the playing video: the delegate's player stops and its view goes.
  void stopPlay() override;
  // The comment button.
  void actionComment();

  // Lays a new player of `owner` over `picture` in `host`'s content view and
  // plays `url` (cut after its last ".mp4"). The player's view carries this
  // row's row number when this row has a delegate, else 103; it stays hidden
  // until the owner reveals it.
  void prepareVideoPlayerForVine(const std::shared_ptr<DWVinePlayerOwner>& owner,
                                 const std::shared_ptr<ui::TableViewCell>& host,
                                 const std::shared_ptr<ui::ImageView>& picture, const std::string& url);
  // A Vine video address without what follows its last ".mp4" (a query, a
  // fragment); an address without ".mp4" as it is.
  static std::string videoAddress(const std::string& url);

  void layoutSubviews() override;
  void setSelected(bool selected, bool animated = false) override;

private:
  void makeViews();
  void makePlayButton();
  std::string relativeAge() const;
  std::string postKind() const;

  std::weak_ptr<DWVinePostCellDelegate> delegate_;
  DWVinePost myVineDict_;
  std::string postId_;
  ui::IndexPath indexPath_;
  fnd::DateFormatter dateFormat_;
  std::shared_ptr<ui::ImageView> profilePhoto_, clockImage_, likesImage_, pictureView_;
  std::shared_ptr<ui::Label> usernameLabel_, postedLabel_, likesLabel_;
  std::shared_ptr<ui::TextView> descriptionView_;
  std::shared_ptr<ui::Button> likeButton_, commentButton_, videoPlayButton_;
  std::shared_ptr<ui::View> actionBackgroundView_, separator_;
  std::shared_ptr<ui::TapGestureRecognizer> playMovieTapGestureRecognizer_;
};

// What an owner's moviePlayerDidFinish does: a notification of another
// player, or one while the player's view lies in no view, is ignored; when
// the player plays, its view is revealed as soon as the player is ready for
// display (at once, or on the player's ready-for-display notification) while
// the owner is still the top screen; in any other state the player plays
// again: the video loops.
void DWLoopVinePlayer(DWVinePlayerOwner& owner, const fnd::Notification& notification);
