#pragma once
// The Twitter feed screen of a menu entry: the account's header row, then its
// tweets, read from the builder backend page by page ("minId" cursor, 12 at a
// time) on the shared paged-list mechanism; pull to refresh, the next page at
// the end of the list, room for the banner once the feed has ended, pictures
// expanded in place. Following the account, tweeting to it, retweeting and
// favouriting go to Twitter through the Twitter session
// (DWTwitterViewController+Actions.cpp).
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/NotificationCenter.h"
#include "gfx/Image.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWTweet.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/social/DWTweetDetailViewController.h"
#include "sdk/Views/social/DWTweetBox.h"
#include "sdk/Views/social/DWTweetInfoViewCell.h"
#include "sdk/Views/social/DWTweetItemViewCell.h"
#include "ui/Button.h"
#include "ui/TableView.h"

class DWTwitterViewController : public DWViewController,
                                public DWFeedInfoViewCellDelegate,
                                public DWTweetItemViewCellDelegate,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public DWTweetDetailViewControllerDelegate {
public:
  using Tweet = DWTweet;
  using Tweets = DWPagedList<Tweet>;

  static constexpr long kPageSize = 12;
  static constexpr const char* kInfoCellIdentifier = "DWTweetInfoViewCell";
  static constexpr double kFadeSeconds = 0.35;

  DWTwitterViewController() = default;

  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  // Keeps a different channel and takes its name as the title.
  void setChannel(std::shared_ptr<DWChannel> channel);

  // --- state ---
  const Tweets& content() const { return content_; }
  bool endOfFeed() const { return content_.atEnd(); }
  bool loading() const { return content_.isLoading(); }
  // The account information; none until loaded.
  const std::optional<DWFeedAccount>& feedInfo() const { return feedInfo_; }
  // The paging cursor: "" for the newest page, then the last reply's "minId".
  const std::string& minId() const { return content_.cursor(); }
  // The rows whose picture is expanded, and the picture height of each
  // (keyed by the row number).
  const std::vector<long>& expandCells() const { return expandCells_; }
  const std::map<std::string, double>& cellsHeight() const { return cellsHeight_; }
  bool firstTime() const { return firstTime_; }
  const std::shared_ptr<gfx::Image>& profileImage() const { return profileImage_; }
  std::shared_ptr<ui::TableView> tableView();

  // --- loading ---
  // A pull or an appearance: the feed information, then the newest page
  // (nothing while a request runs).
  void reloadContent();
  void loadFeedInfo(const DWPageTicket& ticket);
  // The ticket's page: 12 tweets before its cursor.
  void loadContentAfterId(const DWPageTicket& ticket);
  void stopRefresh();

  // --- appearance ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  // --- table ---
  long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The user's drag: a page that failed is asked for again at the next end.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // --- rows ---
  void setProfileImage(const std::shared_ptr<gfx::Image>& image) override;
  void expandAction(DWTweetItemViewCell& cell) override;
  // A row expanded before its picture had loaded grows by the picture's
  // height once it has come.
  void expandedPictureLoaded(DWTweetItemViewCell& cell) override;
  void storeTweetAtIndex(std::size_t index, const DWTweet& tweet) override;
  // Replaces the tweet at `index` of the list when the index is inside the
  // list and names the same tweet (by "id"); false otherwise.
  bool replaceTweetAtIndex(std::size_t index, const DWTweet& tweet) override;
  // The place of the first tweet of the list equal to `tweet`.
  std::optional<std::size_t> indexOfTweet(const DWTweet& tweet) const override;
  // Pushes the tweet's detail screen with a copy of the tweet.
  void openTweetDetail(const DWTweet& tweet);

  // --- actions ---
  void actionFollow(ui::Button& sender) override;
  void didSelectReply(DWTweetInfoViewCell& cell) override;
  void retweet(DWTweetItemViewCell& cell) override;
  void addToFavorites(DWTweetItemViewCell& cell) override;

  // --- the tweet box (to the account) ---
  void showCommentsBox();
  std::string tweetPlaceholderText() const;
  const std::shared_ptr<DWTweetBox>& tweetBox();
  std::shared_ptr<ui::View> newCommentArea() const { return box_ ? box_->area() : nullptr; }
  std::shared_ptr<ui::TextField> newCommentTxt() const { return box_ ? box_->field() : nullptr; }
  std::shared_ptr<ui::Button> sendCommentBtn() const { return box_ ? box_->sendButton() : nullptr; }

private:
  std::shared_ptr<DWTwitterViewController> self();
  // A page of tweets and the reply's cursor (none: no page after this one).
  void pageArrived(const DWPageTicket& ticket, Tweets::Items page, const std::optional<std::string>& cursor);
  // `error`: what failed (none when nothing could be sent).
  void pageFailed(const DWPageTicket& ticket, const fnd::Error& error = {});
  void hideLoadingIndicators();
  void checkEndOfList();
  void cleanUp();
  // The row a tweet row stands for (its index path when the table has not
  // placed it yet).
  long rowOfTweetCell(DWTweetItemViewCell& cell);

  std::shared_ptr<DWChannel> channel_;
  std::optional<DWFeedAccount> feedInfo_;
  Tweets content_;
  std::vector<long> expandCells_;
  std::map<std::string, double> cellsHeight_;
  bool firstTime_ = true;
  std::shared_ptr<gfx::Image> profileImage_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<DWTweetBox> box_;
};
