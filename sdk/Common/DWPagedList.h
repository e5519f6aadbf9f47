#pragma once
// The list mechanism of the paged screens (the channel pages and the likes
// list, the home page's recent videos, the player's MORE VIDEOS and
// comments, the preview project list and its search, the feeds and the
// Facebook post's comments, the Tumblr post's notes): the items loaded so far,
// page by page, a reload from page 1 that keeps the old items until the new
// page 1 arrives, and replies that are no longer wanted dropped.
//
// A screen asks for a request (beginNextPage, beginRefresh, beginReload),
// sends it for the ticket's page and hands the outcome back with the ticket
// (receive, fail). Only the newest request's reply counts: a reply that comes
// after a newer request started, or after the list let its items go
// (release), changes nothing and says so, so the screen leaves its views
// alone. At most one request counts as running; beginNextPage and
// beginRefresh send nothing while one runs, beginReload takes over from it.
// Whatever the outcome (a page, an empty page, a failure), receive or fail
// ends the request, so isLoading and isRefreshing never stay set.
//
// A page that fails while items are shown is asked for again at the user's
// next end of the list, not at once: the list waits (beginNextPage asks
// nothing, hasMore and hasNextFeedPage say no) until the user acts. A drag
// of the list (userDragged, which the screen calls from its
// scrollViewWillBeginDragging) lets the next end of the list ask for the
// page again; so do "Try again" (tryAgain) and a reload from page 1
// (beginRefresh, beginReload). A layout pass, a scroll from code or a list
// merely staying at its end asks nothing, so an offline list sends one
// request per drag.
// While the same page keeps failing the same way the user is told once:
// failsAgain(ticket, error) says, before fail(ticket, error), that the
// failure repeats the last one (the screen then shows no alert;
// DWAlertingConnectionFailures takes the check). Two failures are the same
// when the user is told the same of them (DWFailuresToldAlike): any two
// connection failures (the "Connection Error" alert, whatever the transfer
// said), or else the same error domain, code and text (a refusal in the
// backend's words). A different failure of the same page is told, and
// becomes the one a later failure is compared with.
//
// Feeds page by a cursor instead of a page number: the reply names where the
// next page starts ("before" = the last reply's "minId", Instagram's
// "maxId"), and some replies say the feed has ended. A feed screen:
//   - holds a DWPagedList<Record> and takes isLoading / isRefreshing as its
//     loading and refreshing flags (no flags of its own);
//   - on a pull or an appearance that reloads: beginRefresh() (nothing while
//     a request runs) or beginReload(); the ticket's cursor is "" for page 1;
//     the shown items stay until that page's reply arrives;
//   - at the load-more band: DWListEndActionFor with hasMore = hasNextFeedPage(),
//     then beginNextPage(), which sends ticket.cursor (the last reply's
//     cursor) and asks nothing once the feed has ended;
//   - on a reply: where the feed repeats the last shown entry at the top of
//     the next page, DWDropOverlappingFirst on the reply's entries; then
//     receiveFeedPage(ticket, records, reply cursor, ended), which page 1
//     makes the whole list and a later page appends to; a false return (the
//     screen was left, or a newer load started) means: touch nothing;
//   - on a failure: fail(ticket, error): items, cursor and end stay as they
//     were; the same page is asked for again at the end of the list after
//     the user's next drag (userDragged()), after tryAgain() or a reload; no
//     alert when failsAgain(ticket, error) said the same page failed the
//     same way before;
//   - when the user starts to drag the list: userDragged();
//   - on leaving: release(), which drops the reply of a running request.
// Feeds paging by offset use pagesLoaded() or count() for the offset.
// A reload (beginReload, beginRefresh) clears the end of the feed.
//
// The end of a list (the load-more band under the content, and the room made
// for a banner ad once everything is loaded) is decided by DWListEndAction.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Error.h"
#include "gfx/Geometry.h"

// Whether the user is told the same of both failures: any two connection
// failures (DWIsConnectionFailure) alike, anything else when its domain,
// code and text are the same.
bool DWFailuresToldAlike(const fnd::Error& a, const fnd::Error& b);

// One request of a paged list.
struct DWPageTicket {
  std::uint64_t serial = 0;
  long page = 0;
  // A reload from page 1 started by a pull (or another refresh).
  bool refresh = false;
  // For a feed paged by cursor: where the page starts ("" for page 1).
  std::string cursor;
  // Pages of the usual size the request covers: a reload that asks for
  // every page loaded so far in one reply spans that many.
  long span = 1;
};

// The request side of a paged list: pages loaded, the total the backend
// named, and which request is the wanted one.
class DWPageRequests {
public:
  long pagesLoaded() const { return pages_; }
  // The total number of items the last reply named; none until a reply
  // carries one (a reply without it clears it, which stops paging).
  std::optional<long long> total() const { return total_; }
  bool isLoading() const { return running_.has_value(); }
  bool isRefreshing() const { return running_ && running_->refresh; }
  const std::optional<DWPageTicket>& runningRequest() const { return running_; }

  // The next page is page 1 again (the items stay until it arrives).
  void resetPages() { pages_ = 0; }

  // A feed's cursor for the next page: "" until a reply named one.
  const std::string& cursor() const { return cursor_; }
  // The feed said it has nothing after the last page (beginNextPage then
  // asks nothing); a reload clears it.
  bool atEnd() const { return ended_; }
  // A page failed while items were shown: nothing more is asked for until
  // the user drags the list, taps "Try again" or the list reloads.
  bool awaitsRetry() const { return awaitsRetry_; }
  // The user asks for the failed page again: the next beginNextPage sends it.
  void tryAgain() { awaitsRetry_ = false; }
  // The user starts to drag the list: the next end of the list asks for a
  // failed page again.
  void userDragged() { awaitsRetry_ = false; }
  // Whether the ticket's failure with `error` would repeat the last one:
  // the ticket is current and asks for the same later page (number and
  // cursor) that failed last, in the same way (see above), with no page
  // received since. The user was told then. A failure with no error of its
  // own (nothing could be sent) passes none.
  bool failsAgain(const DWPageTicket& ticket, const fnd::Error& error = {}) const;

  // The next page (pages loaded + 1, from the feed's cursor); nothing while
  // a request runs, once the feed has ended, or while a failed page waits
  // for the user (awaitsRetry).
  std::optional<DWPageTicket> beginNextPage();
  // Page 1 for a refresh; nothing while a request runs.
  std::optional<DWPageTicket> beginRefresh();
  // Page 1 at once: a running request is forgotten (its reply is dropped).
  // With a span of n the one reply stands for pages 1 to n (the next page
  // is then n + 1).
  DWPageTicket beginReload(bool refresh = false, long span = 1);
  // Forgets the running request: its reply will be dropped.
  void cancelRequests();
  // Whether the ticket's reply is still wanted.
  bool isCurrent(const DWPageTicket& ticket) const { return running_ && running_->serial == ticket.serial; }

  // Whether reaching the end asks for more: 0 < count < total, and no
  // failed page waiting for the user (awaitsRetry).
  bool hasMore(std::size_t count) const;

  // The backend's "total": a number (cut to a whole number) or a text of
  // digits; none for anything else.
  static std::optional<long long> totalFrom(const std::optional<nlohmann::json>& value);

protected:
  // Ends the ticket's request; false (and nothing changed) when it is stale.
  bool finish(const DWPageTicket& ticket, bool succeeded, std::optional<long long> total);
  // Ends a feed page's request with the cursor of the page after it.
  bool finishFeedPage(const DWPageTicket& ticket, std::string nextCursor, bool ended);
  // Ends the ticket's request with nothing received, and the list.
  bool finishAtEnd(const DWPageTicket& ticket);
  // Ends the ticket's failed request; with items shown the list then waits
  // for the user (awaitsRetry).
  bool finishFailed(const DWPageTicket& ticket, bool itemsShown, const fnd::Error& error);
  void forget();

private:
  DWPageTicket begin(long page, bool refresh);
  long pages_ = 0;
  std::optional<long long> total_;
  std::optional<DWPageTicket> running_;
  std::uint64_t serial_ = 0;
  std::string cursor_;
  bool ended_ = false;
  bool awaitsRetry_ = false;
  // The later page that failed last (its number and cursor) and how, until
  // a page arrives.
  struct FailedPage {
    long page = 0;
    std::string cursor;
    fnd::Error error;
  };
  std::optional<FailedPage> failed_;
};

template <class T>
class DWPagedList : public DWPageRequests {
public:
  using Items = std::vector<std::shared_ptr<T>>;

  const Items& items() const { return items_; }
  std::size_t count() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // The item at the index; null past the end.
  std::shared_ptr<T> itemAt(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
  bool hasMore() const { return DWPageRequests::hasMore(items_.size()); }
  // Replaces the items outside of a request (pages and requests unchanged).
  void setItems(Items items) { items_ = std::move(items); }

  // A reply for the ticket: page 1 replaces the items (with nothing when the
  // reply has none), a later page is appended; the pages loaded grow by one
  // and the total is the reply's. False, and nothing changed, for a reply
  // that is no longer wanted.
  bool receive(const DWPageTicket& ticket, Items page, std::optional<long long> total) {
    if (!finish(ticket, true, total)) return false;
    place(ticket, std::move(page));
    return true;
  }
  // A feed page for the ticket: page 1 replaces the items, a later page is
  // appended (an empty page appends nothing and ends the request all the
  // same); the cursor becomes the reply's and the feed ends when the reply
  // says so. False, and nothing changed, for a reply no longer wanted.
  bool receiveFeedPage(const DWPageTicket& ticket, Items page, std::string nextCursor, bool ended = false) {
    if (!finishFeedPage(ticket, std::move(nextCursor), ended)) return false;
    place(ticket, std::move(page));
    return true;
  }
  // Items shown, the feed not ended and no failed page waiting: reaching
  // the end asks for more.
  bool hasNextFeedPage() const { return !items_.empty() && !atEnd() && !awaitsRetry(); }

  // A failed request: the items, pages and cursor stay; with items shown, no
  // next page is asked for until the user drags the list, taps "Try again"
  // or the list reloads. `error` is what failed (none when nothing could be
  // sent), for failsAgain. False for a stale ticket.
  bool fail(const DWPageTicket& ticket, const fnd::Error& error = {}) {
    return finishFailed(ticket, !items_.empty(), error);
  }
  // A reply with nothing in it that ends the list: the items and the pages
  // loaded stay (the empty page is not counted), and nothing more is asked
  // for (beginNextPage, hasNextFeedPage) until a reload. False for a stale
  // ticket.
  bool receiveEnd(const DWPageTicket& ticket) { return finishAtEnd(ticket); }

  // Lets the items go: no items, no pages, no cursor, and the reply of a
  // running request is dropped.
  void release() {
    forget();
    items_.clear();
  }

private:
  void place(const DWPageTicket& ticket, Items page) {
    if (ticket.page <= 1) {
      items_ = std::move(page);
    } else {
      items_.insert(items_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    }
  }
  Items items_;
};

// Feeds whose next page starts with the last entry already shown.
enum class DWPageOverlap {
  // The page does not start with the last shown entry (or nothing is shown).
  None,
  // It did: that first entry was dropped, the rest is new.
  FirstDropped,
  // The page held only the last shown entry: nothing new (it is emptied).
  OnlyOverlap,
};

// Drops the page's first entry when its key equals lastKey (the key of the
// last entry shown; none when nothing is shown). keyOf gives an entry's key,
// or none when it has none (which never matches).
template <class Entry, class KeyOf>
DWPageOverlap DWDropOverlappingFirst(std::vector<Entry>& page, const std::optional<std::string>& lastKey,
                                     KeyOf&& keyOf) {
  if (page.empty() || !lastKey) return DWPageOverlap::None;
  const std::optional<std::string> first = keyOf(page.front());
  if (!first || *first != *lastKey) return DWPageOverlap::None;
  page.erase(page.begin());
  return page.empty() ? DWPageOverlap::OnlyOverlap : DWPageOverlap::FirstDropped;
}

// What reaching (or leaving) the end of a list asks for.
// The objects of a page reply's "result" list, in their order; entries of
// any other kind are skipped, and a reply without the list gives none.
std::vector<nlohmann::json> DWReplyObjects(const nlohmann::json& reply);

// The same objects as a page of records, each made from its object.
template <class T>
typename DWPagedList<T>::Items DWReplyItems(const nlohmann::json& reply) {
  typename DWPagedList<T>::Items items;
  for (auto& entry : DWReplyObjects(reply)) items.push_back(std::make_shared<T>(std::move(entry)));
  return items;
}

enum class DWListEndAction {
  None,
  // Show the loading-more strip and ask for the next page.
  LoadNextPage,
  // Everything is loaded: shorten the list by the banner's height.
  MakeRoomForBanner,
  // Scrolled back up: the list takes its full height again.
  RestoreHeight,
};

struct DWListEndState {
  // The list's bounds (its content offset and size).
  gfx::Rect visibleBounds;
  double contentHeight = 0;
  // Width of the band under the content (the screen's width).
  double bandWidth = 0;
  // The list's height now, and its full height (without room for a banner).
  double listHeight = 0;
  double fullHeight = 0;
  bool loading = false;
  bool hasMore = false;
  bool bannerAdsEnabled = false;
};

inline constexpr double kDWListEndBandHeight = 40;
// How far above the end the list must be scrolled to take its full height again.
inline constexpr double kDWListEndRestoreDistance = 80;

// The band is the strip (0, content height, band width, 40); the list
// reaches it when its bounds meet it (touching counts: a list scrolled to
// its very end has reached it).
// Whether the band under the content is in sight (a list with content only).
bool DWListAtEndBand(const DWListEndState& state);
DWListEndAction DWListEndActionFor(const DWListEndState& state);
