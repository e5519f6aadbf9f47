/*
 * Lays out a Vine post row: header, square picture with an inline player, optional caption, likes
 * line, and a bar with like and comment buttons. setup and makeViews create each view only once
 * and add it only when it has no superview, so configureCellWithSocialItem can call setup on every
 * reuse. A tap on the content or a play action builds a new movie player, which the delegate keeps
 * and which is placed hidden over the picture. DWLoopVinePlayer restarts the player whenever it is
 * not playing and reveals it once it can show a frame while its screen is on top. A tap on the
 * playing video calls the row's stopPlay.
 */
#include "sdk/Views/social/DWVinePostCell.h"

#include <algorithm>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/Views/social/DWFeedRow.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "ui/Font.h"

namespace {

constexpr const char* kBandColor = kDWPostRowBandColor;

double screenWidth() { return DWPostRowScreenWidth(); }

std::shared_ptr<ui::Label> makeLabel(const ui::Font& font) { return DWPostRowLabel(font); }

using dw::text;

// A post without a like count shows "0 likes".
std::string likesText(const DWVinePost& post) { return post.likes().numberText().value_or("0") + " likes"; }

// The view's controller, for the owner tests below.
bool isTopContentScreen(const std::shared_ptr<ui::ViewController>& screen) {
  auto container = DWRootContentContainer();
  auto nav = container ? container->contentController() : nullptr;
  // True only when the screen, the container and its navigation controller all exist and the top
  // controller is this screen.
  return screen && nav && nav->topViewController() == screen;
}

}  // namespace

std::shared_ptr<DWVinePostCell> DWVinePostCell::initWithStyle(ui::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier) {
  auto cell = std::make_shared<DWVinePostCell>(style, reuseIdentifier);
  cell->setup();
  return cell;
}

std::shared_ptr<DWVinePostCell> DWVinePostCell::initWithFrame(const gfx::Rect& frame) {
  // Rows made from a frame have an empty reuse identifier.
  auto cell = initWithStyle(ui::TableViewCellStyle::Default, "");
  cell->setFrame(frame);
  return cell;
}

DWVinePostCell::DWVinePostCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {}

std::shared_ptr<DWVinePostCell> DWVinePostCell::cellForSender(ui::View& sender) {
  // Resolves a tapped view to the row that contains it, through DWRowForSender.
  return DWRowForSender<DWVinePostCell>(sender);
}

void DWVinePostCell::setup() {
  // The row is reset first, then its views are built; makeViews keeps views that already exist.
  DWResetFeedRow(*this);
  dateFormat_ = DW_GMTDateFormatter();
  makeViews();
}

void DWVinePostCell::makeViews() {
  auto content = contentView();
  // A view that already has a superview is not added again, which keeps a reused row from stacking
  // copies.
  auto addIfLoose = [&content](const std::shared_ptr<ui::View>& view) {
    if (!view->superview()) content->addSubview(view);
  };
  // Actions capture the cell weakly, so a button or recognizer kept elsewhere never keeps the row
  // alive.
  std::weak_ptr<DWVinePostCell> weak = std::static_pointer_cast<DWVinePostCell>(shared_from_this());

  if (!actionBackgroundView_) {
    actionBackgroundView_ = ui::make<ui::View>();
    actionBackgroundView_->setBackgroundColor(colorWithHexString(kBandColor));
    // The band starts fully transparent.
    actionBackgroundView_->setAlpha(0);
  }
  addIfLoose(actionBackgroundView_);
  if (!commentButton_) {
    commentButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    commentButton_->setFrame(gfx::Rect(0, 0, 40, 40));
    commentButton_->setImage(DWGetImageFromBundle("DWVineComment.png"));
    DWRowAction(*this, *commentButton_, &DWVinePostCell::actionComment);
  }
  addIfLoose(commentButton_);
  if (!likeButton_) {
    likeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    likeButton_->setFrame(gfx::Rect(0, 0, 40, 40));
    likeButton_->setImage(DWGetImageFromBundle("DWVineLike.png"), ui::ControlState::Normal);
    likeButton_->setImage(DWGetImageFromBundle("DWVineLiked.png"), ui::ControlState::Selected);
    // The like action hands the delegate the button itself, not the row.
    likeButton_->addTarget(
        this,
        [weak](ui::Control& sender) {
          auto self = weak.lock();
          auto delegate = self ? self->delegate() : nullptr;
          if (delegate) delegate->actionLike(sender);
        },
        ui::ControlEvents::TouchUpInside);
  }
  addIfLoose(likeButton_);
  if (!profilePhoto_) profilePhoto_ = ui::make<ui::ImageView>();
  addIfLoose(profilePhoto_);
  if (!likesLabel_) likesLabel_ = makeLabel(ui::Font::systemFontOfSize(12));
  addIfLoose(likesLabel_);
  if (!postedLabel_) postedLabel_ = makeLabel(ui::Font::systemFontOfSize(12));
  addIfLoose(postedLabel_);
  if (!clockImage_) clockImage_ = ui::make<ui::ImageView>(DWGetImageFromBundle("DWInstagramPosted.png"));
  addIfLoose(clockImage_);
  if (!likesImage_) likesImage_ = ui::make<ui::ImageView>(DWGetImageFromBundle("DWVineLikes.png"));
  addIfLoose(likesImage_);
  if (!usernameLabel_) usernameLabel_ = DWPostRowNameLabel();
  addIfLoose(usernameLabel_);
  if (!playMovieTapGestureRecognizer_) {
    playMovieTapGestureRecognizer_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
      // Only a recognized tap starts playback; other states are ignored.
      if (g.state() != ui::GestureRecognized) return;
      if (auto self = weak.lock()) self->playVideoAfterTap(g);
    });
    // The row is the recognizer's delegate, converted from the weak pointer made above.
    std::shared_ptr<ui::GestureRecognizerDelegate> self = weak.lock();
    playMovieTapGestureRecognizer_->setDelegate(self);
  }
  // The recognizer is added only once, however often makeViews runs.
  if (std::find(content->gestureRecognizers().begin(), content->gestureRecognizers().end(),
                playMovieTapGestureRecognizer_) == content->gestureRecognizers().end())
    content->addGestureRecognizer(playMovieTapGestureRecognizer_);
}

void DWVinePostCell::makePlayButton() {
  videoPlayButton_ = DWRowPlayButton(*this, &DWVinePostCell::playVideo);
  // Hidden from the start; layoutSubviews also hides it on each pass.
  videoPlayButton_->setHidden(true);
}

std::string DWVinePostCell::relativeAge() const { return DWPostAge(dateFormat_, myVineDict_.createdAt()); }

// The post's kind: its "subType", else its first media entry's type; a Vine
// post that names neither is a video.
std::string DWVinePostCell::postKind() const {
  std::string kind = myVineDict_.subType().value_or("");
  if (kind.empty()) kind = myVineDict_.mediaType().value_or("");
  // For example, no subType and a mediaType of "PICTURE" gives "PICTURE"; with neither, the result
  // is "video".
  return kind.empty() ? "video" : kind;
}

void DWVinePostCell::configureCellWithSocialItem(const DWVinePost& post) {
  setup();
  myVineDict_ = post;
  postId_ = myVineDict_.postID().value_or("");

  usernameLabel_->setText(myVineDict_.userScreenName().value_or(""));
  usernameLabel_->sizeToFit();
  postedLabel_->setText(DWPostedLine(postKind(), relativeAge()));
  likesLabel_->setText(likesText(myVineDict_));
  // The width is fixed at 250 here because layoutSubviews keeps the label's width and sets only
  // its position and height.
  auto likesFrame = likesLabel_->frame();
  likesFrame.size.width = 250;
  likesLabel_->setFrame(likesFrame);

  // The caption view is made on first need and reused. Its fitted size is what layoutSubviews
  // places.
  if (hasDescription()) {
    if (!descriptionView_) descriptionView_ = ui::make<ui::TextView>();
    descriptionView_->setText(myVineDict_.postDescription().value_or(""));
    configureDescriptionView(descriptionView_);
    descriptionView_->sizeToFit();
  }
  likeButton_->setSelected(myVineDict_.isLiked());
  // The row is laid out at once instead of waiting for the next layout pass.
  layoutSubviews();
}

bool DWVinePostCell::hasDescription() const { return myVineDict_.hasDescription(); }

std::shared_ptr<ui::TextView> DWVinePostCell::configureDescriptionView(const std::shared_ptr<ui::TextView>& view) {
  DWConfigurePostCaptionView(*view);
  return view;
}

double DWVinePostCell::heightForCellWithVinePost(const DWVinePost& post) {
  // A square picture as wide as the screen, plus the fixed parts, plus the caption's height and 10
  // when there is one. For example, a 320-point screen with a 40-point caption gives 320 +
  // kFixedHeight + 50.
  double height = screenWidth() + kFixedHeight;
  if (post.hasDescription()) height += DWPostCaptionHeight(post.postDescription().value_or("")) + 10;
  return height;
}

void DWVinePostCell::setImageToPictureView(const std::shared_ptr<gfx::Image>& image) {
  // The picture changes only when scaling produced an image and the picture view exists; layout
  // runs either way.
  if (auto scaled = DWPictureAtRowWidth(image); scaled && pictureView_) pictureView_->setImage(scaled);
  layoutSubviews();
}

void DWVinePostCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  auto content = contentView();
  const auto contentFrame = content->frame();
  const double width = screenWidth();

  DWLayOutPostRowHeader(*profilePhoto_, *usernameLabel_, *clockImage_, *postedLabel_, contentFrame);

  // The picture view is made on the first layout, before any image arrives.
  if (!pictureView_) {
    pictureView_ = ui::make<ui::ImageView>();
    pictureView_->setBackgroundColor(colorWithHexString(kBandColor));
  }
  if (!pictureView_->superview()) content->addSubview(pictureView_);
  // Square and screen-wide, 20 points under the avatar, centred on the content view's middle.
  pictureView_->setFrame(gfx::Rect(0, profilePhoto_->frame().maxY() + 20, width, width));
  pictureView_->setCenter(gfx::Point(content->bounds().midX(), pictureView_->center().y));

  if (!videoPlayButton_) makePlayButton();
  if (!videoPlayButton_->superview()) content->addSubview(videoPlayButton_);
  videoPlayButton_->setCenter(pictureView_->center());
  // Brought above the picture it is centred on.
  content->bringSubviewToFront(videoPlayButton_);
  videoPlayButton_->setHidden(true);

  // The next item goes under the picture, or under the avatar when the picture has no height.
  gfx::Rect previous = pictureView_->frame().height() > 0 ? pictureView_->frame() : profilePhoto_->frame();
  if (hasDescription() && descriptionView_) {
    if (!descriptionView_->superview()) content->addSubview(descriptionView_);
    descriptionView_->setDataDetectorTypes(ui::DataDetectorTypes::Link);
    descriptionView_->setEditable(false);
    descriptionView_->setScrollEnabled(false);
    const auto size = descriptionView_->frame().size;
    // The caption keeps its fitted size and the previous item's x, 10 points below it.
    descriptionView_->setFrame(gfx::Rect(previous.minX(), previous.maxY() + 10, size.width, size.height));
    previous = descriptionView_->frame();
  }
  // The likes icon is a kLikesRowHeight square at x 10, with the label right after it; both sit 10
  // points under the previous item.
  likesImage_->setFrame(gfx::Rect(10, previous.maxY() + 10, kLikesRowHeight, kLikesRowHeight));
  likesLabel_->setFrame(gfx::Rect(likesImage_->frame().maxX(), previous.maxY() + 10, likesLabel_->frame().width(),
                                  kLikesRowHeight));
  previous = likesLabel_->frame();

  actionBackgroundView_->setFrame(gfx::Rect(0, previous.maxY() + 10, bounds().width(), kActionBarHeight));
  // Both bar buttons take the like image's size, or 40×40 when there is no image.
  const auto likeSize = likeButton_->currentImage() ? likeButton_->currentImage()->size() : gfx::Size(40, 40);
  likeButton_->setFrame(gfx::Rect(10, actionBackgroundView_->frame().minY(), likeSize.width, likeSize.height));
  commentButton_->setFrame(
      gfx::Rect(likeButton_->frame().maxX() + 30, actionBackgroundView_->frame().minY(), likeSize.width,
                likeSize.height));

  if (!separator_) {
    separator_ = ui::make<ui::View>();
    separator_->setBackgroundColor(gfx::Color::lightGrayColor());
  }
  if (!separator_->superview()) content->addSubview(separator_);
  // The separator is made on the first layout; DWLayOutPostRowSeparator places it.
  DWLayOutPostRowSeparator(*separator_, *content);
}

void DWVinePostCell::setSelected(bool selected, bool animated) { TableViewCell::setSelected(selected, animated); }

// ---- the inline player

void DWVinePostCell::playVideo() {
  // The old play button is thrown away and a fresh hidden one is made.
  if (videoPlayButton_) videoPlayButton_->removeFromSuperview();
  videoPlayButton_.reset();
  makePlayButton();
  auto owner = delegate();
  // The delegate is passed as the player's owner; without a delegate nothing plays.
  if (!owner) return;  // no screen to keep a player
  prepareVideoPlayerForVine(owner, std::static_pointer_cast<DWVinePostCell>(shared_from_this()), pictureView_,
                            myVineDict_.mediaSourceURL().value_or(""));
}

void DWVinePostCell::playVideoAfterTap(ui::GestureRecognizer& /*recognizer*/) { playVideo(); }

void DWVinePostCell::stopPlay() {
  // The delegate's player, if any, is taken off screen and stopped. A play button is rebuilt if
  // missing, and the row is laid out again.
  if (auto owner = delegate()) {
    if (auto player = owner->moviePlayer()) {
      player->view()->removeFromSuperview();
      player->stop();
    }
  }
  if (!videoPlayButton_) makePlayButton();
  layoutSubviews();
}

void DWVinePostCell::actionComment() {
  if (auto delegate = this->delegate()) delegate->actionComment(*this);
}

std::string DWVinePostCell::videoAddress(const std::string& url) {
  // Keeps the address up to the last ".mp4": "a/v.mp4?x=1" gives "a/v.mp4". An address without
  // ".mp4" is returned unchanged.
  const auto at = url.rfind(".mp4");
  return at == std::string::npos ? url : url.substr(0, at + 4);
}

void DWVinePostCell::prepareVideoPlayerForVine(const std::shared_ptr<DWVinePlayerOwner>& owner,
                                               const std::shared_ptr<ui::TableViewCell>& host,
                                               const std::shared_ptr<ui::ImageView>& picture,
                                               const std::string& url) {
  auto& center = fnd::NotificationCenter::defaultCenter();
  // The owner's earlier playback observer is removed first, so a previous player no longer reaches
  // it.
  if (owner) center.removeObserver(owner.get(), media::kMoviePlayerPlaybackStateDidChangeNotification);

  auto player = std::make_shared<media::MoviePlayerController>();
  player->setShouldAutoplay(true);
  player->view()->setTag(DWVinePlayerOwner::kPlayerViewTag);
  player->setControlStyle(media::MovieControlStyle::None);
  // The owner keeps the new player; this function holds only local references to it.
  if (owner) owner->setMoviePlayer(player);

  // Playback changes are observed only when the owner's screen is the top content screen, and only
  // from this player.
  if (owner && isTopContentScreen(owner->playerOwnerScreen())) {
    std::weak_ptr<DWVinePlayerOwner> weakOwner = owner;
    center.addObserver(
        owner.get(), media::kMoviePlayerPlaybackStateDidChangeNotification,
        [weakOwner](const fnd::Notification& n) {
          if (auto o = weakOwner.lock()) o->moviePlayerDidFinish(n);
        },
        player.get());
  }

  player->setContentURL(videoAddress(url));
  // The delegate's player view takes the row number as its tag.
  if (auto d = delegate(); d && d->moviePlayer()) d->moviePlayer()->view()->setTag(indexPath_.row);

  auto playerView = player->view();
  // The player view is taken off any superview and the player stopped before the view is placed
  // hidden over the picture; DWLoopVinePlayer reveals it later.
  playerView->removeFromSuperview();
  player->stop();
  if (host && picture) {
    playerView->setBackgroundColor(gfx::Color::clearColor());
    playerView->setHidden(true);
    playerView->setFrame(picture->frame());
    host->contentView()->addSubview(playerView);
  }
  player->prepareToPlay();
  player->play();

  // The whole video takes the tap that stops it.
  auto tapArea = ui::make<ui::View>(playerView->bounds());
  tapArea->setBackgroundColor(gfx::Color::clearColor());
  std::weak_ptr<ui::TableViewCell> weakHost = host;
  auto tap = std::make_shared<ui::TapGestureRecognizer>([weakHost](ui::GestureRecognizer& g) {
    if (g.state() != ui::GestureRecognized) return;
    // Only a host that is a DWVinePlayerHost can stop playback; for any other host the tap does
    // nothing.
    if (auto h = std::dynamic_pointer_cast<DWVinePlayerHost>(weakHost.lock())) h->stopPlay();
  });
  if (auto hostDelegate = std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(host)) tap->setDelegate(hostDelegate);
  tapArea->addGestureRecognizer(tap);
  playerView->addSubview(tapArea);
}

void DWLoopVinePlayer(DWVinePlayerOwner& owner, const fnd::Notification& notification) {
  auto player = owner.moviePlayer();
  // Only the owner's current player counts; notifications from other players are ignored.
  if (!player || notification.sender != player.get()) return;
  auto view = player->view();
  // A player view that is not in any view is left alone.
  if (!view->superview()) return;
  // Any state other than playing restarts the video, which makes it loop.
  if (player->playbackState() != media::MoviePlaybackState::Playing) {
    player->play();
    return;
  }
  // A view that is already shown needs nothing more.
  if (!view->isHidden()) return;
  std::weak_ptr<media::MoviePlayerController> weakPlayer = player;
  auto screen = owner.playerOwnerScreen();
  std::weak_ptr<ui::ViewController> weakScreen = screen;
  auto reveal = [weakPlayer, weakScreen] {
    auto p = weakPlayer.lock();
    // The view is shown only while the owner's screen is still the top content screen.
    if (p && isTopContentScreen(weakScreen.lock())) p->view()->setHidden(false);
  };
  if (player->isReadyForDisplay()) {
    reveal();
    return;
  }
  // Revealed once, when the player says it can show a picture.
  auto& center = fnd::NotificationCenter::defaultCenter();
  // The id lives in a shared_ptr because it is known only after addObserver returns, and the block
  // needs it to remove itself.
  auto id = std::make_shared<fnd::ObserverId>(0);
  *id = center.addObserver(
      player.get(), media::kMoviePlayerReadyForDisplayDidChangeNotification,
      [reveal, id, weakPlayer](const fnd::Notification&) {
        auto p = weakPlayer.lock();
        // A change to not ready keeps the observer waiting. Once the player is ready, or gone, the
        // observer removes itself.
        if (p && !p->isReadyForDisplay()) return;
        fnd::NotificationCenter::defaultCenter().removeObserver(*id);
        if (p) reveal();
      },
      player.get());
}
