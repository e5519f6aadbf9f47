// The information area's tabs and pages: the tab strip's titles, the three
// pages side by side in the content view (the description, the comments
// screen, the MORE VIDEOS list) and which of them is in view for a tab.

#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWKeyboardFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

using dw::config;

}  // namespace

// ===== The pages ==================================================================================

std::shared_ptr<ui::View> DWVideoViewController::contentView() {
  if (!contentView_) {
    contentView_ = ui::make<ui::View>();
    contentView_->setBackgroundColor(config()->videoColorForSpecifier("tab_selected"));
    infoContainerView()->addSubview(contentView_);
    descriptionView();
    if (!video_->isFromYoutubeLink()) {
      if (auto comments = commentController()) {
        comments->view()->setFrame(contentView_->bounds());
        contentView_->addSubview(comments->view());
        reloadComments();
      }
      if (auto more = moreVideosViewController()) contentView_->addSubview(more->view());
    }
  }
  return contentView_;
}

std::shared_ptr<ui::TextView> DWVideoViewController::descriptionView() {
  auto content = contentView();
  if (!descriptionView_) {
    descriptionView_ = ui::make<ui::TextView>(content->bounds());
    descriptionView_->setFont(ui::Font::systemFontOfSize(DWIsPad() ? 17 : 13));
    descriptionView_->setBackgroundColor(gfx::Color::clearColor());
    descriptionView_->setDataDetectorTypes(ui::DataDetectorTypes::Link);
    descriptionView_->setTextColor(config()->videoColorForSpecifier("description"));
    if (auto text = DWStringByStrippingHTML(video_->videoDescription()); !IsEmpty(text)) descriptionView_->setText(*text);
    descriptionView_->setEditable(false);
    content->addSubview(descriptionView_);
  }
  content->sendSubviewToBack(descriptionView_);
  return descriptionView_;
}

// Made again for another video: the description of the new one.
void DWVideoViewController::remakeDescriptionView() {
  if (descriptionView_) descriptionView_->removeFromSuperview();
  descriptionView_.reset();
  descriptionView()->setText(DWStringByStrippingHTML(video_->videoDescription()).value_or(""));
}

std::shared_ptr<DWVideoCommentsViewController> DWVideoViewController::commentController() {
  if (config()->disableLogin()) return nullptr;
  if (!commentController_) {
    commentController_ = makeCommentController();
    commentController_->view()->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                                    ui::Autoresizing::FlexibleHeight);
  }
  return commentController_;
}

// The COMMENTS page's screen, answering to this player.
std::shared_ptr<DWVideoCommentsViewController> DWVideoViewController::makeCommentController() {
  auto screen = ui::make<DWVideoCommentsViewController>();
  screen->setDelegate(std::static_pointer_cast<DWVideoCommentsViewControllerDelegate>(self()));
  return screen;
}

// The COMMENTS page loads the comments of the video shown.
void DWVideoViewController::reloadComments() {
  if (commentController_ && video_ && !video_->isFromYoutubeLink()) commentController_->reloadViewWithVideo(video_);
}

// The tab counts every comment of the video (the backend's total), not only
// the pages loaded so far.
void DWVideoViewController::commentsViewController(DWVideoCommentsViewController& screen,
                                                   const std::vector<std::shared_ptr<DWComment>>&) {
  const long count = screen.commentCount();
  const std::string title = count <= 0 ? "COMMENTS" : "COMMENTS (" + std::to_string(count) + ")";
  tabView()->setTitle(title, static_cast<std::int32_t>(kCommentsTab));
}

void DWVideoViewController::loginToAddComment() {
  if (session_.isWaitingForPreroll() || !customBackButton()->isEnabled()) return;
  promptLoginForAction(0);
}

void DWVideoViewController::loginToDeleteComment() {
  if (session_.isWaitingForPreroll() || !customBackButton()->isEnabled()) return;
  promptLoginForAction(2);
}

std::string DWVideoViewController::loginMessageForAction(long action) {
  switch (action) {
    case 0:
      return "You need to be logged in to post comments. Do you want to log in?";
    case 1:
      return "You need to be logged in to use the Favs feature. Do you want to log in?";
    case 2:
      return "You need to be logged in to delete comment. Do you want to log in?";
    default:
      return "";
  }
}

void DWVideoViewController::promptLoginForAction(long action) {
  std::weak_ptr<DWVideoViewController> weak = self();
  DWShowLoginRequiredAlert(loginMessageForAction(action), [weak] {
    auto s = weak.lock();
    if (!s) return;
    // The user goes to log in: what plays pauses until the screen is back.
    s->send(DWPlaybackSession::Event::Covered);
    auto container = DWRootContentContainer();
    if (!container) return;
    fnd::Dictionary route{{"video", s->video_}};
    if (s->channel_) route.set("channel", s->channel_);
    container->setTempRoutingInfo(route);
    DWShowLoginScreenReturningHere();
  });
}

// The bar across the player's width, its bottom at the bottom of the
// comments page (above the banner where the banner shows under it), the
// field across it and "Send" just beyond its right edge.
void DWVideoViewController::placeNewCommentBar() {
  auto comments = commentController_;
  if (!comments || comments->isNewComment()) return;
  const double pageHeight = comments->view()->bounds().height();
  double bottom = pageHeight;
  const bool phoneLandscape =
      !DWIsPad() && ui::isLandscape(ui::Application::shared()->statusBarOrientation());
  if (config()->areBannerAdsEnabled() && !phoneLandscape) bottom -= DWRootBannerHeight();
  auto bar = comments->newCommentArea();
  // A keyboard that went away by itself may have left the bar in this view.
  if (bar->superview() != comments->view()) {
    bar->removeFromSuperview();
    comments->view()->addSubview(bar);
  }
  const double barHeight = DWVideoCommentsViewController::kBarHeight;
  bar->setFrame(gfx::Rect(0, bottom - barHeight, view()->bounds().width(), barHeight));
  auto field = comments->newCommentTxt();
  field->setFrame(gfx::Rect(5, 5, bar->bounds().width() - 10, barHeight - 10));
  auto send = comments->sendCommentBtn();
  auto sendFrame = send->frame();
  sendFrame.origin.x = field->frame().maxX() + 15;
  send->setFrame(sendFrame);
  if (auto table = comments->tableView())
    table->setFrame(gfx::Rect(0, 0, table->frame().width(), std::max(0.0, bar->frame().minY())));
}

// Made on first use when the screen has a channel or was opened from the
// home page; it starts loading at once.
std::shared_ptr<DWMoreVideosCollectionViewController> DWVideoViewController::moreVideosViewController() {
  if (!moreVideosViewController_ && (channel_ || videoFrom_ != 0)) {
    const gfx::Rect bounds = contentView_ ? contentView_->bounds() : gfx::Rect();
    moreVideosViewController_ = DWMoreVideosCollectionViewController::initWithLayoutRect(bounds);
    moreVideosViewController_->setChannel(channel_);
    moreVideosViewController_->setVideoFrom(videoFrom_);
    moreVideosViewController_->loadVideos();
  }
  return moreVideosViewController_;
}

// ===== Tabs =======================================================================================

void DWVideoViewController::setUpTabTitles() {
  if (config()->disableLogin())
    tabView()->setupTabViewWithTitles({"DESCRIPTION", "MORE VIDEOS"});
  else
    tabView()->setupTabViewWithTitles({"DESCRIPTION", "COMMENTS", "MORE VIDEOS"});
}

void DWVideoViewController::initializeTabView() {
  lastSelectedTabIndex_ = 999;
  tabView()->selectTabAtIndex(0);
  updateContentViewWithTabIndex(0);
}

// A tab picked in the strip: editing ends and that tab is laid out at once.
void DWVideoViewController::tabView(DWTabView&, std::int32_t index, const std::optional<std::string>&) {
  endNewComment();
  if (isViewLoaded()) view()->endEditing(true);
  selectedTabIndex_ = index;
  updateContentViewWithTabIndex(index);
}

DWVideoViewController::InfoPage DWVideoViewController::pageForTab(long index) {
  if (index == 0) return InfoPage::Description;
  if (index == 1) return config()->disableLogin() ? InfoPage::MoreVideos : InfoPage::Comments;
  return InfoPage::MoreVideos;
}

DWVideoViewController::PagePlacement DWVideoViewController::pagePlacementForTab(long index, double W) {
  switch (pageForTab(index)) {
    case InfoPage::Description:
      return {0, W, 2 * W, 1, 0, 0};
    case InfoPage::Comments:
      return {-W, 0, W, 0, 1, 0};
    case InfoPage::MoreVideos:
      break;
  }
  return {-2 * W, -W, 0, 0, 0, 1};
}

// The pages of the tab side by side, the banner's height left free under
// the description and the MORE VIDEOS list.
void DWVideoViewController::updateContentViewWithTabIndex(long index) {
  endNewComment();
  auto content = contentView();
  const gfx::Rect frame = content->frame();
  const double W = frame.width();
  const double H = frame.height();
  const double B = DWRootBannerHeight();
  const PagePlacement place = pagePlacementForTab(index, W);
  auto description = descriptionView();
  description->setFrame(gfx::Rect(place.descriptionX, 0, W, std::max(0.0, H - B)));
  auto comments = commentController_;
  if (comments) {
    comments->view()->setFrame(gfx::Rect(place.commentsX, 0, W, H));
    placeNewCommentBar();
  }
  auto more = moreVideosViewController_;
  if (more) {
    const gfx::Rect bounds = content->bounds();
    // The list's view is its grid: it is given its whole frame, so that it
    // keeps its place beside the other pages.
    more->relayoutCollectionView(
        gfx::Rect(place.moreVideosX, 0, bounds.width(), std::max(0.0, bounds.height() - 5 - B)));
  }
  description->setAlpha(place.descriptionAlpha);
  if (comments) comments->view()->setAlpha(place.commentsAlpha);
  if (more) more->collectionView()->setAlpha(place.moreVideosAlpha);
  lastSelectedTabIndex_ = index;
}

void DWVideoViewController::resetToDescription() {
  tabView()->selectTabAtIndex(0);
  auto content = contentView();
  ui::View::animate(kResetFadeDuration, [content] { content->setAlpha(1); });
}

// ===== The keyboard ===============================================================================

void DWVideoViewController::addKeyboardNotifications() {
  removeKeyboardNotifications();
  observe(ui::kTextFieldTextDidBeginEditingNotification, &DWVideoViewController::responderDidBecomeActive);
  observe(ui::kKeyboardWillShowNotification, &DWVideoViewController::keyboardWillShow);
  observe(ui::kKeyboardWillHideNotification, &DWVideoViewController::keyboardWillHide);
}

void DWVideoViewController::removeKeyboardNotifications() {
  auto& center = fnd::NotificationCenter::defaultCenter();
  for (const char* name :
       {ui::kTextFieldTextDidBeginEditingNotification, ui::kKeyboardWillShowNotification, ui::kKeyboardWillHideNotification})
    center.removeObserver(this, name);
}

void DWVideoViewController::responderDidBecomeActive(const fnd::Notification& notification) {
  activeInput_ = notification.objectAs<ui::TextField>();
}

// A focused field the keyboard would cover lifts the whole information area
// by the covered height and 17 points more.
void DWVideoViewController::keyboardWillShow(const fnd::Notification& notification) {
  if (isSearchActive_ || !isViewLoaded()) return;
  auto v = view();
  const auto keyboard = DWKeyboardFrameInView(notification, *v);
  const double duration = notification.userInfo.value<double>(ui::kKeyboardAnimationDurationKey).value_or(0.25);
  if (!keyboard || !activeInput_) return;
  const gfx::Rect field = activeInput_->convertRectToView(activeInput_->bounds(), v.get());
  const double overlap = keyboardOverlap(field, *keyboard);
  const bool newComment = commentsInNewCommentMode();
  auto container = infoContainerView();
  if (!newComment) v->bringSubviewToFront(container);
  if (overlap <= 0 || newComment) return;
  ui::View::animate(duration, 0, ui::AnimationOptions::BeginFromCurrentState, [container, overlap] {
    auto frame = container->frame();
    frame.origin.y -= overlap;
    container->setFrame(frame);
  });
}

double DWVideoViewController::keyboardOverlap(const gfx::Rect& field, const gfx::Rect& keyboard) {
  return field.maxY() - keyboard.minY() + kKeyboardClearance;
}

// The information area goes back down, its bottom at the view's bottom.
void DWVideoViewController::keyboardWillHide(const fnd::Notification& notification) {
  activeInput_.reset();
  if (!isViewLoaded()) return;
  endNewComment();
  const double duration = notification.userInfo.value<double>(ui::kKeyboardAnimationDurationKey).value_or(0.25);
  auto container = infoContainerView();
  const double bottom = view()->bounds().height();
  ui::View::animate(duration, 0, ui::AnimationOptions::BeginFromCurrentState, [container, bottom] {
    auto frame = container->frame();
    frame.origin.y = bottom - frame.height();
    container->setFrame(frame);
  });
}

// The new-comment mode of the comments page (its bar above the keyboard).
bool DWVideoViewController::commentsInNewCommentMode() {
  return commentController_ && commentController_->isNewComment();
}

// Ends the new-comment mode without posting; what was typed stays in the
// field for later, as in the player's other fields.
void DWVideoViewController::endNewComment() {
  if (!commentsInNewCommentMode()) return;
  commentController_->endNewComment();
}
