/*
 * Shows one tweet and its replies in a table. content_ holds the tweet, and socialItem_ is a
 * feed-item record built lazily from it through feedEntry; the record is kept only while later
 * content is the same tweet. Section 0 is the tweet cell, and section 1 lists the replies that
 * getRetweets fetched, filtered to those answering this tweet. Retweet and favourite update
 * content_, the cell and the delegate's feed copy through storeChangedTweet. The reply box is made
 * once and reads its placeholder and reply target from this screen through weak callbacks.
 */
#include "sdk/ViewControllers/social/DWTweetDetailViewController.h"

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Text.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/social/DWPostVideoPlayback.h"
#include "sdk/Views/social/DWTweetItemViewCell.h"
#include "sdk/Views/social/DWTweetText.h"
#include "social/TwitterClient.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/NavigationItem.h"
#include "ui/OpenOutside.h"
#include "ui/Window.h"

namespace {

// A missing value becomes an empty string.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

// A count moved by `delta`.
DWCount moved(const DWCount& count, int delta) { return DWCount::of(count.integerValue() + delta); }
// Falls back to "0"; the trailing space is part of the label text.
std::string countText(const DWCount& count) { return count.plainText().value_or("0") + " "; }

void putText(nlohmann::json& entry, const char* key, const std::optional<std::string>& value) {
  // An absent value leaves the key out rather than writing null.
  if (value) entry[key] = *value;
}

// The first media entry of a tweet as a feed entry holds it.
nlohmann::json mediaEntry(const DWTweetMedia& media) {
  // Only the values present are written; the image size is stored as a width/height object.
  nlohmann::json entry = nlohmann::json::object();
  putText(entry, "mediaType", media.mediaType);
  putText(entry, "sourceType", media.sourceType);
  putText(entry, "url", media.url);
  putText(entry, "sourceURL", media.sourceURL);
  putText(entry, "thumb", media.thumb);
  putText(entry, "fullImage", media.fullImage);
  putText(entry, "title", media.title);
  putText(entry, "description", media.description);
  if (media.fullImageSize)
    entry["fullImageSize"] = {{"width", media.fullImageSize->width}, {"height", media.fullImageSize->height}};
  return entry;
}

// The tweet as a feed entry, for the feed item record made from it.
nlohmann::json feedEntry(const DWTweet& tweet) {
  // Only the first media entry goes in, and the media array stays empty when there is none.
  nlohmann::json entry = nlohmann::json::object();
  putText(entry, "id", tweet.tweetID());
  putText(entry, "subType", tweet.subType());
  putText(entry, "title", tweet.title());
  putText(entry, "description", tweet.tweetDescription());
  putText(entry, "createdAt", tweet.createdAt());
  nlohmann::json user = nlohmann::json::object();
  putText(user, "user", tweet.userName());
  putText(user, "user_screen_name", tweet.userScreenName());
  putText(user, "profile_thumbnail", tweet.userThumbnail());
  entry["user"] = std::move(user);
  entry["isLiked"] = tweet.isLiked();
  entry["isUserReTweeted"] = tweet.isUserReTweeted();
  nlohmann::json media = nlohmann::json::array();
  if (const auto& first = tweet.firstMedia()) media.push_back(mediaEntry(*first));
  entry["media"] = std::move(media);
  return entry;
}

// A changed copy of the same tweet: the same id and the same feed entry (its
// texts, author, picture and media), whatever its counts and flags say.
bool sameTweet(const DWTweet& a, const DWTweet& b) {
  // A missing or empty id never matches. Example: two copies that differ only in isLiked match;
  // copies with different titles do not.
  if (!a.tweetID() || a.tweetID()->empty() || a.tweetID() != b.tweetID()) return false;
  nlohmann::json entryA = feedEntry(a), entryB = feedEntry(b);
  // The flags are removed so that only the content is compared; the counts are never part of the
  // entry.
  for (const char* flag : {"isLiked", "isUserReTweeted"}) {
    entryA.erase(flag);
    entryB.erase(flag);
  }
  return entryA == entryB;
}

}  // namespace

DWTweetDetailViewController::~DWTweetDetailViewController() {
  // The play-video observer added in viewDidLoad is removed here.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<DWTweetDetailViewController> DWTweetDetailViewController::self() {
  return std::static_pointer_cast<DWTweetDetailViewController>(shared_from_this());
}

void DWTweetDetailViewController::setContent(DWTweet tweet) {
  // For the same tweet the record is kept and only its like flag follows; any other tweet drops
  // the record.
  if (socialItem_ && sameTweet(content_, tweet))
    socialItem_->setIsLiked(tweet.isLiked());
  else
    socialItem_.reset();  // made again for this tweet when first needed
  content_ = std::move(tweet);
  updateSubViews();
}

const std::shared_ptr<DWSocialItem>& DWTweetDetailViewController::socialItem() {
  // Built on first use from the current content_, so it matches whatever setContent stored last.
  if (!socialItem_) socialItem_ = DWSocialItem::initWithInfoDict(feedEntry(content_));
  return socialItem_;
}

void DWTweetDetailViewController::updateSubViews() {
  // Every content change clears the navigation title and redraws the table if it exists.
  navigationItem()->setTitle("");
  if (tableView_) tableView_->reloadData();
}

std::shared_ptr<ui::TableView> DWTweetDetailViewController::tableView() {
  if (!tableView_) {
    // Created with the view's current bounds; viewDidLayoutSubviews keeps the frame in step
    // afterwards.
    tableView_ = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    auto me = self();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(me)));
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(DWBackgroundColor());
    view()->addSubview(tableView_);
  }
  return tableView_;
}

// ---- appearance

void DWTweetDetailViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  setTitle("Tweet Detail");
  view()->setBackgroundColor(gfx::Color::whiteColor());
  tableView();
  // The observer holds only a weak pointer and is removed in the destructor.
  std::weak_ptr<DWTweetDetailViewController> weak = self();
  fnd::NotificationCenter::defaultCenter().addObserver(this, kDWTwitterPlayVideoDetail, [weak](const fnd::Notification& n) {
    if (auto s = weak.lock()) s->playVideo(n);
  });
}

void DWTweetDetailViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  if (tableView_) tableView_->setFrame(view()->bounds());
}

void DWTweetDetailViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  // The box watches the keyboard from appearance until viewWillDisappear stops it.
  tweetBox()->observeKeyboard();
  preloadImage();
}

void DWTweetDetailViewController::viewDidAppear(bool animated) {
  DWViewController::viewDidAppear(animated);
  DWConfigManager::sharedManager()->dwioInterstitialIncrementViewCount();
  // Replies are fetched automatically only when authorized; otherwise the cell offers a "Show
  // replies" button.
  if (DWTwitterCore::sharedManager()->isAuthorized()) getRetweets();
}

void DWTweetDetailViewController::viewWillDisappear(bool animated) {
  DWViewController::viewWillDisappear(animated);
  // box_ may not exist, so it is checked rather than made here.
  if (box_) box_->stopObservingKeyboard();
  // The inline clip stops; a video this screen shows full screen goes on.
  if (moviePlayer_ && !moviePlayer_->isFullscreen()) moviePlayer_->stop();
}

void DWTweetDetailViewController::preloadImage() {
  const auto& media = content_.firstMedia();
  // Nothing to do without media, or when the picture's size is already known.
  if (!media || media->fullImageSize) return;
  const auto& tweetItem = socialItem();
  if (preloading_ == tweetItem) return;  // its picture is already on the way
  preloading_ = tweetItem;
  std::weak_ptr<DWTweetDetailViewController> weak = self();
  std::weak_ptr<DWSocialItem> item = tweetItem;
  tweetItem->preloadImagesWithComplitionHandler([weak, item] {
    auto s = weak.lock();
    auto i = item.lock();
    // The result applies only if the controller and record are alive, this is still the awaited
    // item, and it is still the current record (the content has not become another tweet).
    if (!s || !i || s->preloading_ != i || s->socialItem_ != i) return;
    // The address that answered and the picture's size.
    const DWPostMedia* loaded = i->firstMedia();
    // Copies the answering addresses and the size back into content_, so height calculations see
    // the real picture size.
    if (auto& media = s->content_.firstMedia(); media && loaded) {
      if (!loaded->thumb.empty()) media->thumb = loaded->thumb;
      if (!loaded->fullImage.empty()) media->fullImage = loaded->fullImage;
      media->fullImageSize = loaded->fullImageSize;
    }
    // Cleared before the reload, so a later preloadImage can start again.
    s->preloading_.reset();
    s->tableView()->reloadData();
  });
}

// ---- table

long DWTweetDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  // Section 1 has one row per reply.
  return section == 0 ? 1 : static_cast<long>(repliesArray_.size());
}

void DWTweetDetailViewController::addShowRepliesStrip(DWTweetDetailViewCell& cell) {
  // The strip spans the device's screen width, while H is measured against the table's width.
  const double screenWidth = fnd::Device::current().screenBounds.width;
  const double H = DWTweetDetailViewCell::heightForTweetCellWithData(content_, tableView()->bounds().width());
  auto content = cell.contentView();
  // The strip starts 1 point above the tweet's bottom edge and is 90 points high; the button sits
  // at H on top of it.
  auto strip = ui::make<ui::View>(gfx::Rect(0, H - 1, screenWidth, 90));
  strip->setTag(kShowRepliesTag);
  strip->setBackgroundColor(DWBackgroundColor());
  content->addSubview(strip);
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setTag(kShowRepliesTag);
  // Example: on a 320-point screen the 150-point button runs from x 85 to 235.
  button->setFrame({screenWidth / 2 - 75, H, 150, 34});
  button->layer().setCornerRadius(4);
  button->layer().setBorderWidth(1);
  button->layer().setBorderColor(gfx::Color::grayColor());
  button->setTitle("Show replies", ui::ControlState::Normal);
  button->setTitleColor(gfx::Color::blackColor(), ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  button->setBackgroundColor(gfx::Color::whiteColor());
  std::weak_ptr<DWTweetDetailViewController> weak = self();
  button->addTarget(
      this,
      [weak](ui::Control&) {
        // A tap fetches the replies, whether or not the user has logged in.
        if (auto s = weak.lock()) s->getRetweets();
      },
      ui::ControlEvents::TouchUpInside);
  content->addSubview(button);
}

std::shared_ptr<ui::TableViewCell> DWTweetDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                              ui::IndexPath ip) {
  if (ip.section == 0) {
    auto cell = std::dynamic_pointer_cast<DWTweetDetailViewCell>(
        table.dequeueReusableCellWithIdentifier(DWTweetDetailViewCell::kReuseIdentifier));
    if (!cell) {
      cell = DWTweetDetailViewCell::initWithStyle(ui::TableViewCellStyle::Default, DWTweetDetailViewCell::kReuseIdentifier);
      cell->setDelegate(std::static_pointer_cast<DWTweetDetailViewCellDelegate>(self()));
    }
    cell->setMySocialItem(socialItem());
    cell->configureTweetCellWithData(content_);
    // The record just set on the cell supplies the picture address.
    const DWPostMedia* media = cell->mySocialItem()->firstMedia();
    const std::string picture = media ? media->pictureAddress() : std::string();
    if (!picture.empty()) {
      std::weak_ptr<DWTweetDetailViewCell> weakCell = cell;
      std::weak_ptr<DWTweetDetailViewController> weak = self();
      net::setImageWithURLRequest(
          cell->thumbnailView(), net::imageRequestWithURL(picture), nullptr,
          [weakCell, weak](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                           std::shared_ptr<gfx::Image> image) {
            auto c = weakCell.lock();
            auto s = weak.lock();
            // The picture applies only if both the cell and the controller are still alive.
            if (c && s) c->setImageToPictureView(image, s->content_);
          },
          nullptr);
    }
    // The subviews are copied first because removing views changes the list. Both the strip and
    // the button carry the tag, so a reused cell loses both.
    const auto subviews = cell->contentView()->subviews();
    for (const auto& view : subviews)
      if (view && view->tag() == kShowRepliesTag) view->removeFromSuperview();
    // Added again only for logged-out users, matching the extra height in the height method.
    if (!DWTwitterCore::sharedManager()->isAuthorized()) addShowRepliesStrip(*cell);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<DWTweetItemViewCell>(
      table.dequeueReusableCellWithIdentifier(DWTweetItemViewCell::kReuseIdentifier));
  if (!cell) cell = DWTweetItemViewCell::initWithStyle(ui::TableViewCellStyle::Default, DWTweetItemViewCell::kReuseIdentifier);
  // An out-of-range row returns the cell unconfigured.
  if (ip.row >= 0 && static_cast<std::size_t>(ip.row) < repliesArray_.size())
    cell->configureCellForReplyWithData(repliesArray_[static_cast<std::size_t>(ip.row)]);
  return cell;
}

double DWTweetDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) {
  const double width = table.bounds().width();
  if (ip.section == 0) {
    const double H = DWTweetDetailViewCell::heightForTweetCellWithData(content_, width);
    // Logged out, the row grows by kLoggedOutExtraHeight to hold the replies strip.
    return H + (DWTwitterCore::sharedManager()->isAuthorized() ? 0 : kLoggedOutExtraHeight);
  }
  if (ip.row < 0 || static_cast<std::size_t>(ip.row) >= repliesArray_.size()) return 0;
  double height =
      DWTweetItemViewCell::heightForCellForReplyWithData(repliesArray_[static_cast<std::size_t>(ip.row)], width);
  // Only the last reply row grows, and only when banner ads are enabled.
  if (static_cast<std::size_t>(ip.row) + 1 == repliesArray_.size() &&
      DWConfigManager::sharedManager()->areBannerAdsEnabled())
    height += kBannerRowExtraHeight;
  return height;
}

void DWTweetDetailViewController::tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath) {
  // Every row is given a white background just before it shows.
  cell.setBackgroundColor(gfx::Color::whiteColor());
}

void DWTweetDetailViewController::reloadCellWithNewImageSizeValue(gfx::Size size) {
  auto& media = content_.firstMedia();
  if (!media) return;
  // Sets the size in content_ and in the record's first media entry, so the two stay in step.
  media->fullImageSize = size;
  if (socialItem_ && !socialItem_->mediaInfoArray().empty())
    socialItem_->mediaInfoArray().front().fullImageSize = size;
  tableView()->reloadData();
}

// ---- replies

void DWTweetDetailViewController::getRetweets() {
  // Each call takes a new search generation; only the latest call's reply is applied.
  const auto asked = search_.next();
  std::weak_ptr<DWTweetDetailViewController> weak = self();
  DWTwitterCore::sharedManager()->getRetweetsAsyncForUser(
      text(content_.userScreenName()),
      [weak, asked](const social::TwitterClient::Result& result) {
        auto s = weak.lock();
        if (!s || !s->search_.isCurrent(asked)) return;
        const auto* reply = std::get_if<nlohmann::json>(&result);
        // An error, a non-object reply or no statuses keeps the current replies; an empty answer
        // never clears them.
        if (!reply || !reply->is_object()) return;
        auto statuses = fnd::jsonArray(*reply, "statuses");
        if (!statuses || statuses->empty()) return;
        std::vector<DWTweetReply> replies;
        for (const auto& status : *statuses)
          if (status.is_object()) replies.emplace_back(status);
        s->reloadRepliesDataWithArray(replies);
      });
}

void DWTweetDetailViewController::reloadRepliesDataWithArray(const std::vector<DWTweetReply>& statuses) {
  const auto tweetID = content_.numericID();
  std::vector<DWTweetReply> replies;
  for (const auto& status : statuses)
    if (tweetID && status.inReplyToStatusID() == tweetID) replies.push_back(status);
  repliesArray_ = std::move(replies);
  tableView()->reloadData();
}

// ---- the reply box

std::string DWTweetDetailViewController::authorScreenName() const {
  // The mention a reply starts with is the author's screen name; the display
  // name stands in only for a tweet that names none.
  const std::string screenName = text(content_.userScreenName());
  // Falls back to the display name only when the screen name is empty.
  return screenName.empty() ? text(content_.userName()) : screenName;
}

std::string DWTweetDetailViewController::replyPlaceholderText() const {
  const std::string author = authorScreenName();
  const std::string account = feedinfo_.name().value_or("");
  // Compared ignoring ASCII case. Example: author "Foo", account "foo" gives "@Foo "; with account
  // "bar" it gives "@Foo @bar ".
  return fnd::asciiLowercase(author) == fnd::asciiLowercase(account) ? "@" + author + " "
                                                                     : "@" + author + " @" + account + " ";
}

const std::shared_ptr<DWTweetBox>& DWTweetDetailViewController::tweetBox() {
  // Made once, and holds only weak pointers back to the controller.
  if (!box_) {
    std::weak_ptr<DWTweetDetailViewController> weak = self();
    box_ = std::make_shared<DWTweetBox>(
        [weak] {
          auto s = weak.lock();
          return s ? s->replyPlaceholderText() : std::string();
        },
        // The box answers this screen's tweet.
        [weak]() -> std::optional<DWTweetBox::ReplyTarget> {
          auto s = weak.lock();
          // No reply target is offered when the tweet has no id.
          if (!s || text(s->content_.tweetID()).empty()) return std::nullopt;
          return DWTweetBox::ReplyTarget{text(s->content_.tweetID()), s->authorScreenName()};
        });
  }
  return box_;
}

void DWTweetDetailViewController::showCommentsBox() { tweetBox()->show(view()); }

void DWTweetDetailViewController::didSelectReply(DWTweetDetailViewCell&) {
  std::weak_ptr<DWTweetDetailViewController> weak = self();
  // The box opens whatever the login callback's flag says.
  DWTwitterCore::sharedManager()->loginIfRequiredWithSuccess([weak](bool) {
    if (auto s = weak.lock()) s->showCommentsBox();
  });
}

// ---- retweet and favourite

void DWTweetDetailViewController::storeChangedTweet(const DWTweet& tweet, std::optional<std::size_t> feedIndex) {
  // content_ is updated first; the delegate's copy is replaced only when the tweet was found in
  // its feed.
  setContent(tweet);
  if (auto d = delegate(); d && feedIndex) d->replaceTweetAtIndex(*feedIndex, tweet);
}

void DWTweetDetailViewController::retweet(DWTweetDetailViewCell& cell) {
  // A tweet already retweeted is left alone.
  if (content_.isUserReTweeted()) return;
  const auto d = delegate();
  // The feed index is looked up before the request, so the entry updated later is the one found at
  // the time of the tap.
  const std::optional<std::size_t> feedIndex = d ? d->indexOfTweet(content_) : std::nullopt;
  std::weak_ptr<DWTweetDetailViewController> weak = self();
  std::weak_ptr<DWTweetDetailViewCell> weakCell = std::static_pointer_cast<DWTweetDetailViewCell>(cell.shared_from_this());
  DWTwitterCore::sharedManager()->retweetMessage(text(content_.tweetID()), weak, [weak, weakCell, feedIndex](bool ok) {
    if (!ok) {
      // The failure is shown even if the screen has already gone.
      DWShowRetweetFailed();
      return;
    }
    auto s = weak.lock();
    auto c = weakCell.lock();
    if (!s || !c) return;
    const bool retweeted = s->content_.isUserReTweeted();
    // Built from the cell's data, not from content_. Example: with 4 retweets, success stores 5
    // and the label reads "5 ".
    DWTweet tweet = c->data();
    tweet.setIsUserReTweeted(!retweeted);
    tweet.setReTweets(moved(tweet.reTweets(), retweeted ? -1 : 1));
    s->storeChangedTweet(tweet, feedIndex);
    c->setData(tweet);
    // After a success the button always shows the retweeted state.
    DWShowTweetRetweeted(*c->retweetBtn(), true);
    c->retweetValueLbl()->setText(countText(tweet.reTweets()));
    DWShowSelfDismissingAlert("", "Retweet Successful", kActionAlertSeconds);
  });
}

void DWTweetDetailViewController::addToFavorites(DWTweetDetailViewCell& cell) {
  const auto d = delegate();
  const std::optional<std::size_t> feedIndex = d ? d->indexOfTweet(content_) : std::nullopt;
  std::weak_ptr<DWTweetDetailViewController> weak = self();
  std::weak_ptr<DWTweetDetailViewCell> weakCell = std::static_pointer_cast<DWTweetDetailViewCell>(cell.shared_from_this());
  DWTwitterCore::sharedManager()->loginIfRequiredWithSuccess([weak, weakCell, feedIndex](bool) {
    auto s = weak.lock();
    if (!s) return;
    // The like state is read only after login, and the request sets the opposite state.
    const bool liked = s->content_.isLiked();
    social::TwitterClient::sharedInstance()->favorite(
        text(s->content_.tweetID()), !liked,
        [weak, weakCell, feedIndex, liked](const social::TwitterClient::Result& result) {
          // An error reports which way the failed change went.
          if (std::holds_alternative<fnd::Error>(result)) {
            DWShowFavoriteFailed(liked);
            return;
          }
          auto s = weak.lock();
          auto c = weakCell.lock();
          if (!s || !c) return;
          DWTweet tweet = c->data();
          tweet.setIsLiked(!liked);
          // Example: a liked tweet with 10 favourites drops to 9, and the alert reads "Remove from
          // Favorites Successful".
          tweet.setFavourites(moved(tweet.favourites(), liked ? -1 : 1));
          s->storeChangedTweet(tweet, feedIndex);
          c->setData(tweet);
          DWShowTweetLiked(*c->favoriteBtn(), !liked);
          c->favValueLbl()->setText(countText(tweet.favourites()));
          DWShowSelfDismissingAlert("", std::string(liked ? "Remove from" : "Add to") + " Favorites Successful",
                                    kActionAlertSeconds);
        });
  });
}

// ---- video

void DWTweetDetailViewController::playVideo(const fnd::Notification& notification) {
  const std::string url = DWEscapedVideoAddress(notification.userInfo.value<std::string>("url").value_or(""));
  // A video file plays in this screen's player when its address can be opened; any other address
  // opens its source page outside, with no alert on failure.
  if (DWIsVideoFileAddress(url)) {
    if (!DWCanOpenWebAddress(url)) {
      ui::AlertView::make("Error", "Could not open video", std::string("OK"))->show();
      return;
    }
    // The previous player is passed in along with the new address.
    moviePlayer_ = DWStartMoviePlayer(url, *this, moviePlayer_);
    return;
  }
  const std::string source = notification.userInfo.value<std::string>("sourceURL").value_or("");
  ui::openOutsideAddress(source);
}

void DWTweetDetailViewController::moviePlayerDidFinish(const fnd::Notification& notification) {
  // Finished players are handed to DWLoopVinePlayer together with this screen.
  DWLoopVinePlayer(*this, notification);
}
