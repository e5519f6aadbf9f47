#pragma once
// The RSS feed screen of a menu entry: the feed header, then the items of one
// RSS source, twenty a page from the builder backend (which reads the feed
// and sends ready-made items with the header's settings) on the shared
// paged-list mechanism. A row opens the item's article page; the rows and the
// article page share an item on Facebook or Twitter.
//
// The list is loaded when the screen appears, except when it comes back from
// the article page; it is let go when the user leaves for another menu entry
// (not for a login screen). The loading views show only while a page is on
// its way, and go when its reply or failure comes: an appearance that asks
// for nothing (the feed has ended) shows none.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DW_RSSFeedSettings.h"
#include "sdk/DataObjects/DW_RSSItem.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/ViewControllers/social/DW_RSSDetailsViewController.h"
#include "sdk/Views/social/DW_RSSPostCell.h"
#include "sdk/Views/social/DW_RSSTableHeaderView.h"
#include "social/ComposeViewController.h"
#include "ui/TableView.h"

class DW_RSSViewController : public DWViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public DW_RSSPostCellDelegate,
                             public DW_RSSDetailsViewControllerDelegate {
public:
  static constexpr long kPageSize = 20;
  static constexpr const char* kCellIdentifier = "DW_RSSCell";
  static constexpr float kSharedConfirmationSeconds = 0.75f;

  DW_RSSViewController() = default;

  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  // Stores the channel only.
  void setChannel(std::shared_ptr<DWChannel> channel);

  // The number of the page asked for last (0: none since the list started).
  long pages() const;
  // A page is being asked for.
  bool loading() const { return rssItems_.isLoading(); }
  const DWPagedList<DW_RSSItem>& rssItems() const { return rssItems_; }
  // The feed settings (none until some arrived); kept across pages and
  // reloads.
  const std::optional<DW_RSSFeedSettings>& feedInfo() const { return feedInfo_; }
  bool firstTime() const { return firstTime_; }
  std::shared_ptr<ui::TableView> tableView();
  std::shared_ptr<DW_RSSTableHeaderView> tableHeaderView();

  // ---- screen
  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // ---- loading
  // The next page (page 1 after a clean-up or a pull).
  void loadContent();
  // The header settings of a reply, the cover picture for this device's size
  // taken from its "assets"; none when the reply has no settings.
  static std::optional<DW_RSSFeedSettings> getRSSSettings(const DWRSSContent& reply);
  // The pull to refresh: page 1 again; ignored while anything loads.
  void reloadContent();
  void stopRefresh();

  // ---- table
  long numberOfSectionsInTableView(ui::TableView&) override { return 1; }
  long tableViewNumberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override;
  // Opens the row's article page.
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override;
  // The next page once the band under the content comes into view.
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // The user's drag: a page that failed is asked for again at the next end.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // ---- sharing
  // A row's buttons: the menu keeps this screen on its next rebuild.
  void actionShareFacebook(ui::View& sender) override;
  void actionShareTwitter(ui::View& sender) override;
  // The item of a row's button.
  static std::shared_ptr<DW_RSSItem> associatedRSSItemForSender(ui::View& sender);
  // The article page's buttons ("facebook" or "twitter").
  void actionShareRSS(const std::shared_ptr<DW_RSSItem>& item, const std::string& social) override;
  void shareRSSonFacebook(const std::shared_ptr<DW_RSSItem>& item);
  void openGraphShareWithParams(const std::map<std::string, std::string>& params);
  // "a=1&b=x%20y" → {"a": "1", "b": "x y"}; a pair without "=" is skipped.
  static std::map<std::string, std::string> parseURLParams(const std::string& query);
  void shareRSSonTwitter(const std::shared_ptr<DW_RSSItem>& item);

private:
  std::shared_ptr<DW_RSSViewController> self() {
    return std::static_pointer_cast<DW_RSSViewController>(shared_from_this());
  }
  void pageReceived(const DWPageTicket& ticket, const DWRSSContent& reply);
  void loadRSSItems(const DWPageTicket& ticket, DWPagedList<DW_RSSItem>::Items feedItems);
  // `error`: what failed (none when nothing could be sent).
  void pageFailed(const DWPageTicket& ticket, const fnd::Error& error = {});
  void endLoading();
  // loadContent, with the loading view `show` once a request is on its way
  // (a request refused at once has ended already).
  void loadContentShowing(void (DWViewController::*show)(bool));
  void publishOnFacebook(const std::shared_ptr<DW_RSSItem>& item);
  // The device's share sheet of the service with the item's address; false
  // when the device has none.
  bool presentShareSheet(social::ComposeService service, const std::shared_ptr<DW_RSSItem>& item);

  std::shared_ptr<DWChannel> channel_;
  DWPagedList<DW_RSSItem> rssItems_;
  std::optional<DW_RSSFeedSettings> feedInfo_;
  bool firstTime_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<DW_RSSTableHeaderView> tableHeaderView_;
};
