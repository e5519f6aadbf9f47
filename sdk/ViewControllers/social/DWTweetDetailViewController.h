#pragma once
// One tweet of the Twitter feed with the replies to it: the tweet row (author,
// text, picture or video still, counts, reply/retweet/favourite buttons), then
// the replies found by a Twitter search ("to:" and the author's screen name)
// that answer this tweet. Logged out, the tweet row carries "Show replies",
// which asks for the login and searches. The screen replies to the tweet in
// the shared tweet box, retweets and favourites it (writing the changed tweet
// back into the feed's list where the list still holds it), plays the tweet's
// video, and owns the inline player the tweet row plays a Vine link with.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/NotificationCenter.h"
#include "media/MoviePlayerController.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWFeedAccount.h"
#include "sdk/DataObjects/DWTweet.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/Views/social/DWTweetBox.h"
#include "sdk/Views/social/DWTweetDetailViewCell.h"
#include "ui/TableView.h"

class DWSocialItem;

// The feed screen that opened the detail: the list the tweet came from.
class DWTweetDetailViewControllerDelegate {
public:
  virtual ~DWTweetDetailViewControllerDelegate() = default;
  // The place of the first tweet of the list equal to `tweet`.
  virtual std::optional<std::size_t> indexOfTweet(const DWTweet& tweet) const = 0;
  // Replaces the tweet at `index` when the list still holds that tweet there.
  virtual bool replaceTweetAtIndex(std::size_t index, const DWTweet& tweet) = 0;
};

class DWTweetDetailViewController : public DWViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public DWTweetDetailViewCellDelegate {
public:
  static constexpr long kShowRepliesTag = 101;
  static constexpr double kLoggedOutExtraHeight = 35 + 54;
  static constexpr double kBannerRowExtraHeight = 55;
  static constexpr float kActionAlertSeconds = 0.75;

  DWTweetDetailViewController() = default;
  ~DWTweetDetailViewController() override;

  const DWTweet& content() const { return content_; }
  // The replies found by the search, in its order.
  const std::vector<DWTweetReply>& repliesArray() const { return repliesArray_; }
  // Keeps the tweet, clears the title and reloads the table. A changed copy
  // of the tweet shown (a retweet, a favourite) keeps its feed item record.
  void setContent(DWTweet tweet);
  void updateSubViews();
  const DWFeedAccount& feedinfo() const { return feedinfo_; }
  void setFeedinfo(DWFeedAccount info) { feedinfo_ = std::move(info); }
  std::shared_ptr<DWTweetDetailViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWTweetDetailViewControllerDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<ui::TableView> tableView();

  // --- appearance ---
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // The media's picture sizes, when the tweet does not carry them yet.
  void preloadImage();

  // --- table ---
  long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void tableViewWillDisplayCell(ui::TableView& table, ui::TableViewCell& cell, ui::IndexPath ip) override;

  // --- replies ---
  void getRetweets();
  // Keeps the statuses that answer this tweet.
  void reloadRepliesDataWithArray(const std::vector<DWTweetReply>& statuses);

  // --- the reply box ---
  void showCommentsBox();
  // "@author " (the tweet author's screen name), followed by "@account "
  // when the author is not the feed's account.
  std::string replyPlaceholderText() const;
  // The box sends its text as a reply to this screen's tweet.
  const std::shared_ptr<DWTweetBox>& tweetBox();

  // --- the tweet row ---
  void retweet(DWTweetDetailViewCell& cell) override;
  void addToFavorites(DWTweetDetailViewCell& cell) override;
  void didSelectReply(DWTweetDetailViewCell& cell) override;
  void reloadCellWithNewImageSizeValue(gfx::Size size) override;
  void setGoToDetails(bool goToDetails) override { DWViewController::setGoToDetails(goToDetails); }

  // --- video ---
  void playVideo(const fnd::Notification& notification);
  std::shared_ptr<media::MoviePlayerController> moviePlayer() const override { return moviePlayer_; }
  void setMoviePlayer(std::shared_ptr<media::MoviePlayerController> player) override {
    moviePlayer_ = std::move(player);
  }
  void moviePlayerDidFinish(const fnd::Notification& notification) override;
  std::shared_ptr<ui::ViewController> playerOwnerScreen() override { return shared_from_this(); }

private:
  std::shared_ptr<DWTweetDetailViewController> self();
  void addShowRepliesStrip(DWTweetDetailViewCell& cell);
  // The tweet changed by a retweet or favourite: on this screen, the row and
  // the feed's list (at `feedIndex`, when the list still holds it there).
  void storeChangedTweet(const DWTweet& tweet, std::optional<std::size_t> feedIndex);
  // The name a reply mentions the tweet's author by.
  std::string authorScreenName() const;
  // The tweet as a feed item record, made once per tweet (an item measures
  // its text as it is made): the row carries it, its first media entry gives
  // the row's picture address, and the picture preload measures it.
  const std::shared_ptr<DWSocialItem>& socialItem();

  DWTweet content_;
  DWFeedAccount feedinfo_;
  std::vector<DWTweetReply> repliesArray_;
  std::weak_ptr<DWTweetDetailViewControllerDelegate> delegate_;
  std::shared_ptr<media::MoviePlayerController> moviePlayer_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<DWTweetBox> box_;
  std::shared_ptr<DWSocialItem> socialItem_;
  // The item whose picture is being loaded to learn its size.
  std::shared_ptr<DWSocialItem> preloading_;
  // Searches asked before the last one are dropped.
  DWReplyGuard search_;
};
