/*
 * Runs the paged RSS list for one channel: a table of post cells, a header built from the feed's
 * settings, pull-to-refresh, and loading the next page as the user nears the end. Each request
 * carries a page ticket from rssItems_, and a reply or failure is applied only while rssItems_
 * still takes that ticket as current, so replies from before a refresh or clean-up are dropped.
 * Tapping a row pushes DW_RSSDetailsViewController with this screen as its delegate. Sharing from
 * a cell or from that page tries the system compose sheet first, then falls back to the Facebook
 * login and feed dialog, or to a direct tweet. Callbacks hold weak references, so late replies to
 * a released screen are ignored.
 */
#include "sdk/ViewControllers/social/DW_RSSViewController.h"

#include "facebook/FeedDialog.h"
#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "net/QueryString.h"
#include "net/URL.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/social/DWFeedScreenParts.h"
#include "social/ComposeViewController.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"

namespace {

// The confirmation closes itself after kSharedConfirmationSeconds.
void showShared(const std::string& title, const std::string& message) {
  auto alert = ui::AlertView::make(title, message);
  alert->show();
  showAlertAndDismiss(alert, DW_RSSViewController::kSharedConfirmationSeconds);
}

}  // namespace

void DW_RSSViewController::setChannel(std::shared_ptr<DWChannel> channel) { channel_ = std::move(channel); }

long DW_RSSViewController::pages() const {
  const auto& running = rssItems_.runningRequest();
  // While a request is out this reports that request's page; otherwise it reports the number of
  // pages received.
  return running ? running->page : rssItems_.pagesLoaded();
}

// ---------------------------------------------------------------- screen

std::shared_ptr<ui::TableView> DW_RSSViewController::tableView() {
  if (!tableView_) {
    tableView_ = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(gfx::Color::clearColor());
    tableView_->setSeparatorColor(gfx::Color::grayColor());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    tableView_->setSeparatorInset(gfx::EdgeInsets::zero());
    view()->addSubview(tableView_);
    // The table reaches the controller through self(), and its delegate is held weakly.
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(self())));
  }
  return tableView_;
}

std::shared_ptr<DW_RSSTableHeaderView> DW_RSSViewController::tableHeaderView() {
  if (!tableHeaderView_) {
    // Sized once to the table's width at first use.
    tableHeaderView_ = DW_RSSTableHeaderView::initWithFrame(
        {0, 0, tableView()->frame().width(), DW_RSSTableHeaderView::headerHeight()});
    tableHeaderView_->setBackgroundColor(gfx::Color::whiteColor());
    tableHeaderView_->setAlpha(1);
  }
  return tableHeaderView_;
}

void DW_RSSViewController::loadView() {
  DWViewController::loadView();
  tableView();
}

void DW_RSSViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  firstTime_ = true;
  view()->setBackgroundColor(DWBackgroundColor());
  addPullToRefresh(*tableView(), &DW_RSSViewController::reloadContent);
}

void DW_RSSViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  tableView()->setFrame(view()->bounds());
}

void DW_RSSViewController::viewDidAppear(bool animated) {
  DWViewController::viewDidAppear(animated);
  // Attaches the delegate again, since viewDidDisappear clears it on clean-up.
  tableView()->setDelegate(std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(self())));
  // Back from the article page the list stays as it is; any other return
  // (a login, or the menu after a clean-up) loads the next page, a page that
  // failed before included: the user came back to the list.
  DWFeedAppeared(*this, firstTime_, [this] {
    // Skipped while a request is out, so coming back never starts a second one.
    if (loading()) return;
    rssItems_.tryAgain();
    loadContentShowing(&DW_RSSViewController::showLoading);
  });
}

void DW_RSSViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  // Nothing is released unless DWFeedLeftForAnotherEntry reports that the screen left for another
  // entry.
  if (!DWFeedLeftForAnotherEntry(*this)) return;
  DWLog("!!!! CLEANUP !!!!");
  // With the delegate cleared, scroll callbacks cannot ask for pages while the list is emptied.
  if (tableView_) tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>());
  // The items and pages go (a reply still on its way is dropped); the
  // settings stay for the header.
  rssItems_.release();
  showLoading(false);
  showLoadingMore(false);
}

// ---------------------------------------------------------------- loading

void DW_RSSViewController::loadContent() {
  auto client = DWBuilderClient::sharedClient();
  // A pull asks for page 1; otherwise the page after the last one received
  // (nothing once the feed has ended, or while a failed page waits for the
  // user).
  std::optional<DWPageTicket> ticket;
  // Without a channel or a client no ticket is made, and the call ends the same way as a pull with
  // nothing to wait for.
  if (channel_ && client)
    ticket = refreshing() && rssItems_.pagesLoaded() == 0 ? rssItems_.beginRefresh() : rssItems_.beginNextPage();
  if (!ticket) {
    // A pull with nothing to wait for ends at once.
    if (refreshing() && !loading()) stopRefresh();
    return;
  }
  std::weak_ptr<DW_RSSViewController> weak = self();
  // The ticket is copied into every callback so the answer can be matched against rssItems_ later.
  const DWPageTicket sent = *ticket;
  client->getRSSContentWithRSSID(
      channel_->channelID().value_or(""), sent.page, kPageSize,
      [weak, sent](const DWRSSContent& reply) {
        if (auto screen = weak.lock()) screen->pageReceived(sent, reply);
      },
      DWAlertingConnectionFailures(
          [weak, sent](const fnd::Error& error) {
            if (auto screen = weak.lock()) screen->pageFailed(sent, error);
          },
          [weak, sent](const fnd::Error& error) {
            auto screen = weak.lock();
            return screen && screen->rssItems_.failsAgain(sent, error);
          }));
}

void DW_RSSViewController::loadContentShowing(void (DWViewController::*show)(bool)) {
  loadContent();
  // The indicator shows only when loadContent really started a request; show is either showLoading
  // or showLoadingMore.
  if (loading()) (this->*show)(true);
}

std::optional<DW_RSSFeedSettings> DW_RSSViewController::getRSSSettings(const DWRSSContent& reply) {
  // Returns nothing for an empty reply or missing or empty settings.
  if (reply.empty() || !reply.settings || IsItemEmpty(&*reply.settings)) return std::nullopt;
  nlohmann::json settings = nlohmann::json::object();
  // Settings may come as a JSON string or as an object. An unparsable string, or any other type,
  // leaves an empty object, which still yields settings.
  if (reply.settings->is_string()) {
    auto parsed = fnd::parseJson(reply.settings->get<std::string>());
    if (parsed && parsed->is_object()) settings = std::move(*parsed);
  } else if (reply.settings->is_object()) {
    settings = *reply.settings;
  }
  const auto assets = fnd::jsonObject(settings, "assets");
  const auto header = assets ? fnd::jsonObject(*assets, "rss_header_background") : std::nullopt;
  // When assets.rss_header_background exists and is non-empty, the entry keyed by this device's
  // size becomes rss_background_image, or an empty string if that key is missing.
  if (assets && !assets->empty() && header && !header->empty()) {
    const auto image = fnd::jsonString(*header, fnd::Device::isPad() ? "1536x240" : "640x100");
    settings["rss_background_image"] = image.value_or("");
  }
  return DW_RSSFeedSettings(settings);
}

void DW_RSSViewController::pageReceived(const DWPageTicket& ticket, const DWRSSContent& reply) {
  // Answers for stale tickets, from before a refresh or clean-up, are dropped here.
  if (!rssItems_.isCurrent(ticket)) return;
  // Only the first page sets up the header.
  if (ticket.page == 1) {
    auto header = tableHeaderView();
    // Without settings the header shows the ones it had (none at first).
    if (reply.settings && !IsItemEmpty(&*reply.settings)) feedInfo_ = getRSSSettings(reply);
    header->configureViewWithData(feedInfo_.value_or(DW_RSSFeedSettings()));
    tableView()->setTableHeaderView(header);
  }
  DWPagedList<DW_RSSItem>::Items page;
  // Non-object entries and ones DW_RSSItem rejects are skipped. A page made only of such entries
  // therefore counts as empty and ends the feed.
  if (reply.content && reply.content->is_array())
    for (const auto& entry : *reply.content) {
      if (!entry.is_object()) continue;
      auto item = DW_RSSItem::initWithInfoDict(entry);
      if (!item) continue;
      item->setChannelName(channel_ ? channel_->name() : std::nullopt);
      page.push_back(std::move(item));
    }
  loadRSSItems(ticket, std::move(page));
}

void DW_RSSViewController::loadRSSItems(const DWPageTicket& ticket, DWPagedList<DW_RSSItem>::Items feedItems) {
  // An empty page ends the feed: the band under the list asks for nothing
  // more until a refresh or a clean-up starts from page 1 again.
  const bool ended = feedItems.empty();
  if (!rssItems_.receiveFeedPage(ticket, std::move(feedItems), "", ended)) return;
  // During a refresh only stopRefresh runs, and the table reload posted below is skipped.
  if (refreshing()) {
    stopRefresh();
    return;
  }
  std::weak_ptr<DW_RSSViewController> weak = self();
  // Posted to the main run loop, so the reload and hiding the indicators happen after this
  // callback returns.
  fnd::RunLoop::main().post([weak] {
    auto screen = weak.lock();
    if (!screen) return;
    if (screen->tableView_) screen->tableView_->reloadData();
    screen->endLoading();
  });
}

void DW_RSSViewController::pageFailed(const DWPageTicket& ticket, const fnd::Error& error) {
  // A failure for a stale ticket changes nothing.
  if (!rssItems_.fail(ticket, error)) return;
  endLoading();
  if (refreshing()) stopRefresh();
}

void DW_RSSViewController::endLoading() {
  showLoadingMore(false);
  showLoading(false);
}

void DW_RSSViewController::reloadContent() {
  // A second pull while one is running, or while a page is loading, does nothing.
  if (refreshing() || loading()) return;
  setRefreshing(true);
  rssItems_.resetPages();
  loadContentShowing(&DW_RSSViewController::showLoading);
}

void DW_RSSViewController::stopRefresh() { DWEndFeedRefreshSoon(*this, &DW_RSSViewController::tableView_); }

// ---------------------------------------------------------------- table

long DW_RSSViewController::tableViewNumberOfRowsInSection(ui::TableView&, long) {
  return static_cast<long>(rssItems_.count());
}

std::shared_ptr<ui::TableViewCell> DW_RSSViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath ip) {
  // Reused cells keep the delegate set when they were made; only new cells get it here.
  auto cell = std::dynamic_pointer_cast<DW_RSSPostCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = DW_RSSPostCell::initWithStyle(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setDelegate(std::static_pointer_cast<DW_RSSPostCellDelegate>(self()));
  }
  cell->configureCellWithRSSItem(rssItems_.itemAt(static_cast<std::size_t>(ip.row)));
  return cell;
}

double DW_RSSViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  auto item = rssItems_.itemAt(static_cast<std::size_t>(ip.row));
  // A row with no item is given a height of 0.
  return item ? DW_RSSPostCell::heightForCellWithRSSItem(*item) : 0;
}

void DW_RSSViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  auto item = rssItems_.itemAt(static_cast<std::size_t>(ip.row));
  auto nav = navigationController();
  // Without an item or a navigation controller, a tap does nothing.
  if (!item || !nav) return;
  auto page = DW_RSSDetailsViewController::init();
  page->setRssItem(item);
  page->setFeedInfo(feedInfo_.value_or(DW_RSSFeedSettings()));
  page->setTitle(title());
  page->setDelegate(std::static_pointer_cast<DW_RSSDetailsViewControllerDelegate>(self()));
  // The screen is flagged before the push, so its appearance logic can tell a return from the
  // article page.
  setGoToDetails(true);
  nav->pushViewController(page, false);
}

void DW_RSSViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // The end-of-list state starts from the table and the view, then takes the bounds and content
  // height of the view that scrolled. It also records whether a request or refresh is running and
  // whether more pages exist; a page loads only when DWListEndActionFor answers LoadNextPage.
  DWListEndState end = DWFeedListEndState(*tableView(), *view());
  end.visibleBounds = scrollView.bounds();
  end.contentHeight = scrollView.contentSize().height;
  end.loading = loading() || refreshing();
  end.hasMore = rssItems_.hasNextFeedPage();
  if (DWListEndActionFor(end) != DWListEndAction::LoadNextPage) return;
  loadContentShowing(&DW_RSSViewController::showLoadingMore);
}

void DW_RSSViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  // Only drags of this screen's table reach rssItems_.
  if (tableView_ && &scrollView == tableView_.get()) rssItems_.userDragged();
}

// ---------------------------------------------------------------- sharing

std::shared_ptr<DW_RSSItem> DW_RSSViewController::associatedRSSItemForSender(ui::View& sender) {
  auto cell = DW_RSSPostCell::cellForSender(sender);
  // A sender outside a post cell yields null, and the share functions then do nothing.
  return cell ? cell->item() : nullptr;
}

void DW_RSSViewController::actionShareFacebook(ui::View& sender) {
  // Only cell shares set this flag on the root container; actionShareRSS, used by the article
  // page, does not.
  if (auto container = DWRootContentContainer()) container->setNeedToBackToLastController(true);
  shareRSSonFacebook(associatedRSSItemForSender(sender));
}

void DW_RSSViewController::actionShareTwitter(ui::View& sender) {
  if (auto container = DWRootContentContainer()) container->setNeedToBackToLastController(true);
  shareRSSonTwitter(associatedRSSItemForSender(sender));
}

void DW_RSSViewController::actionShareRSS(const std::shared_ptr<DW_RSSItem>& item, const std::string& social) {
  if (social == "facebook")
    shareRSSonFacebook(item);
  else if (social == "twitter")
    shareRSSonTwitter(item);
}

bool DW_RSSViewController::presentShareSheet(social::ComposeService service, const std::shared_ptr<DW_RSSItem>& item) {
  auto sheet = social::ComposeViewController::composeViewControllerForServiceType(service);
  // A false result lets the caller fall back to its own sharing path.
  if (!sheet) return false;
  const bool facebook = service == social::ComposeService::Facebook;
  // The item must be non-null; both callers check this before getting here.
  sheet->addURL(item->url());
  sheet->setCompletionHandler([facebook](social::ComposeResult result) {
    if (result == social::ComposeResult::Done) {
      DWLog("%s", facebook ? "FB post Sucessful" : "Tweet Sucessful");
      showShared("Shared", facebook ? "Shared content on Facebook!" : "Shared content on Twitter!");
    } else {
      DWLog("%s", facebook ? "FB post Canceled" : "Tweet Canceled");
    }
  });
  presentViewController(sheet, true);
  return true;
}

// Tries the system sheet first, then publishes directly if a Facebook session is open, and
// otherwise asks to log in, publishing after a successful login.
void DW_RSSViewController::shareRSSonFacebook(const std::shared_ptr<DW_RSSItem>& item) {
  if (!item) return;
  if (presentShareSheet(social::ComposeService::Facebook, item)) return;
  auto users = DWUserManager::sharedManager();
  if (users->facebookSessionIsOpen()) {
    publishOnFacebook(item);
    return;
  }
  std::weak_ptr<DW_RSSViewController> weak = self();
  ui::AlertView::make("Login Required",
                      "You need to be logged in Facebook to do this action. Do you want to log in now?",
                      std::string("Cancel"), {"Log in"},
                      [weak, item](ui::AlertView& alert, long index) {
                        // Cancel ends here without logging in.
                        if (index == alert.cancelButtonIndex()) return;
                        auto manager = DWUserManager::sharedManager();
                        manager->setIsUIDisallowed(false);
                        manager->facebookLoginWithSuccess(
                            [weak, item](const std::optional<fnd::Dictionary>&) {
                              if (auto screen = weak.lock()) screen->publishOnFacebook(item);
                            },
                            [](const std::optional<fnd::Dictionary>&) { DWLog("Facebook login failed"); });
                      })
      ->show();
}

void DW_RSSViewController::publishOnFacebook(const std::shared_ptr<DW_RSSItem>& item) {
  std::weak_ptr<DW_RSSViewController> weak = self();
  // Publish permission comes first; only when it is granted does the feed dialog open with the
  // token, link and title.
  DWUserManager::sharedManager()->facebookRequestPublishPermissionWithSuccess(
      [weak, item](const std::optional<fnd::Dictionary>&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->openGraphShareWithParams({{"access_token", DWUserManager::sharedManager()->facebookAccessToken()},
                                          {"link", item->url()},
                                          {"name", item->title()}});
      },
      [](const std::optional<fnd::Dictionary>&) { DWLog("Facebook publish permission not granted"); });
}

void DW_RSSViewController::openGraphShareWithParams(const std::map<std::string, std::string>& params) {
  // Success is read from the dialog's result address: the part after '?' and before '#' is parsed,
  // and a post_id parameter shows the confirmation. For example, 'x?post_id=12#frag' gives
  // 'post_id=12'. An error, or an address without '?', shows nothing.
  facebook::FeedDialog::presentFeedDialogModally(
      nlohmann::json(params), [](const std::string& resultURL, const std::optional<fnd::Error>& error) {
        if (error) return;
        const auto query = resultURL.find('?');
        if (query == std::string::npos) return;
        std::string text = resultURL.substr(query + 1);
        if (auto fragment = text.find('#'); fragment != std::string::npos) text.resize(fragment);
        if (parseURLParams(text).count("post_id")) showShared("Shared", "Shared content on Facebook!");
      });
}

// Values are percent-unescaped and names kept as they are. A repeated name keeps its last value,
// so 'a=1&a=2' gives a=2.
std::map<std::string, std::string> DW_RSSViewController::parseURLParams(const std::string& query) {
  std::map<std::string, std::string> params;
  net::forEachQueryPiece(query, "&", [&](std::string_view name, std::optional<std::string_view> value) {
    // A pair without "=" names no value: it is left out.
    if (value) params.insert_or_assign(std::string(name), fnd::percentUnescapeLenient(*value));
  });
  return params;
}

void DW_RSSViewController::shareRSSonTwitter(const std::shared_ptr<DW_RSSItem>& item) {
  if (!item) return;
  if (presentShareSheet(social::ComposeService::Twitter, item)) return;
  // The fallback tweet is the title, one space, then the item's address.
  const std::string text = item->title() + " " + item->url();
  DWTwitterCore::sharedManager()->postTweet(text, [](bool success, const std::optional<fnd::Error>& error) {
    if (success && !error) {
      showShared("Shared", "Shared content on Twitter!");
    } else if (error && error->code == 204) {
      showShared("Share", "Duplicate Content rejected on Twitter.");
    } else {
      // Without an error object the message reports code 0 with no description.
      const long code = error ? error->code : 0;
      const std::string description = error ? error->localizedDescription : "";
      showShared("Share", "Error " + std::to_string(code) + " occurs. " + description);
    }
  });
}
