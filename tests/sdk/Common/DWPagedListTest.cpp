/*
 * Exercises DWPagedList<Item>, a paging state machine driven by tickets: beginNextPage,
 * beginRefresh and beginReload start a request and hand back a DWPageTicket, and only a ticket
 * that is still current may change the list through receive, receiveEnd, receiveFeedPage or fail.
 * A newer request, release or cancelRequests makes older tickets stale, and a used ticket cannot
 * be applied twice. A failed page with items shown makes the list wait until tryAgain, userDragged
 * or a pull, and failsAgain tells whether a failure repeats the one the user saw last. Free
 * helpers for totals, failure comparison, end-of-list actions and repeated first entries are
 * tested by tables.
 */
#include "sdk/Common/DWPagedList.h"

#include <string>

#include <gtest/gtest.h>

#include "sdk/Common/DWConnectionFailure.h"

namespace {

// Numbered so tests can read back which items the list holds and in what order.
struct Item {
  int n;
};
using List = DWPagedList<Item>;

// Builds count items numbered first, first + 1 and so on, each in its own shared_ptr as
// List::Items holds them.
List::Items items(int first, int count) {
  List::Items out;
  for (int i = 0; i < count; ++i) out.push_back(std::make_shared<Item>(Item{first + i}));
  return out;
}

std::vector<int> numbers(const List& list) {
  std::vector<int> out;
  for (const auto& i : list.items()) out.push_back(i->n);
  return out;
}

TEST(DWPagedListTest, PagesAppendAndPageOneReplaces) {
  List list;
  // The first ticket of an empty list asks for page 1 and marks the list loading.
  auto first = list.beginNextPage();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->page, 1);
  EXPECT_TRUE(list.isLoading());
  EXPECT_FALSE(list.beginNextPage()) << "one request at a time";
  // A receive on the current ticket returns true; the total of 30 is kept for hasMore.
  EXPECT_TRUE(list.receive(*first, items(0, 24), 30));
  EXPECT_FALSE(list.isLoading());
  EXPECT_EQ(list.pagesLoaded(), 1);
  EXPECT_EQ(list.total(), 30);

  auto second = list.beginNextPage();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->page, 2);
  EXPECT_TRUE(list.receive(*second, items(24, 6), 30));
  EXPECT_EQ(list.count(), 30u);
  EXPECT_EQ(list.pagesLoaded(), 2);
  EXPECT_EQ(list.itemAt(29)->n, 29);
  // An index at or past count gives null.
  EXPECT_EQ(list.itemAt(30), nullptr);

  // A reload keeps the items until page 1 arrives, then replaces them.
  auto reload = list.beginRefresh();
  ASSERT_TRUE(reload);
  EXPECT_EQ(reload->page, 1);
  EXPECT_TRUE(list.isRefreshing());
  EXPECT_EQ(list.count(), 30u);
  // The reply replaces all items, resets pagesLoaded to 1, and its missing total clears the old
  // one.
  EXPECT_TRUE(list.receive(*reload, items(100, 3), std::nullopt));
  EXPECT_EQ(numbers(list), (std::vector<int>{100, 101, 102}));
  EXPECT_EQ(list.pagesLoaded(), 1);
  EXPECT_FALSE(list.total()) << "a reply without a total clears it";
  EXPECT_FALSE(list.isRefreshing());
}

TEST(DWPagedListTest, HasMoreOnlyBelowTheTotal) {
  struct Row {
    int loaded;
    std::optional<long long> total;
    bool more;
  };
  // Only 24 of 30 leaves more to load; reaching or passing the total ends it, as do a missing,
  // zero or negative total and an empty first page even below a total of 30.
  const Row rows[] = {
      {24, 30, true}, {30, 30, false}, {31, 30, false}, {24, std::nullopt, false},
      {0, 30, false}, {5, 0, false},   {5, -1, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.loaded) + " of " + (r.total ? std::to_string(*r.total) : "none"));
    List list;
    auto t = list.beginNextPage();
    // The result is not checked; each row needs only the state after one page.
    list.receive(*t, items(0, r.loaded), r.total);
    EXPECT_EQ(list.hasMore(), r.more);
  }
}

TEST(DWPagedListTest, RepliesNoLongerWantedChangeNothing) {
  // After a newer request.
  List list;
  // beginReload hands back a ticket directly, not an optional, and supersedes the page request
  // already running.
  auto older = list.beginNextPage();
  auto newer = list.beginReload();
  // Both a late receive and a late fail of the superseded ticket are refused and leave the list as
  // it was.
  EXPECT_FALSE(list.receive(*older, items(0, 5), 5));
  EXPECT_FALSE(list.fail(*older));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.isLoading()) << "the newer request still runs";
  EXPECT_TRUE(list.receive(newer, items(10, 2), 2));
  EXPECT_EQ(numbers(list), (std::vector<int>{10, 11}));

  // After the list let its items go.
  auto page2 = list.beginNextPage();
  ASSERT_TRUE(page2);
  // release drops items, pages and the running request together.
  list.release();
  EXPECT_FALSE(list.isLoading());
  EXPECT_EQ(list.pagesLoaded(), 0);
  // The page 2 ticket from before the release is refused, and the next request starts over at page
  // 1.
  EXPECT_FALSE(list.receive(*page2, items(20, 5), 30));
  EXPECT_TRUE(list.empty());
  auto again = list.beginNextPage();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->page, 1);

  // After the requests were cancelled; and a reply never counts twice.
  list.cancelRequests();
  EXPECT_FALSE(list.receive(*again, items(0, 1), 1));
  auto once = list.beginNextPage();
  EXPECT_TRUE(list.receive(*once, items(0, 1), 1));
  // A second receive with the same ticket is refused, so the one item is not added twice.
  EXPECT_FALSE(list.receive(*once, items(0, 1), 1));
  EXPECT_EQ(list.count(), 1u);
}

TEST(DWPagedListTest, AFailureKeepsItemsAndPages) {
  List list;
  auto t = list.beginNextPage();
  list.receive(*t, items(0, 24), 48);
  auto next = list.beginNextPage();
  // fail on the current ticket returns true and keeps the 24 items, one page and the total of 48.
  EXPECT_TRUE(list.fail(*next));
  EXPECT_FALSE(list.isLoading());
  EXPECT_EQ(list.pagesLoaded(), 1);
  EXPECT_EQ(list.count(), 24u);
  EXPECT_EQ(list.total(), 48);
  // After tryAgain the next request repeats page 2, as the failed page was never counted.
  list.tryAgain();
  EXPECT_EQ(list.beginNextPage()->page, 2) << "the same page is asked for again";
}

// A page that failed with items shown is not asked for at every end of the
// list: the list waits for the user's "Try again" or a reload.
TEST(DWPagedListTest, AFailedPageWaitsForTryAgainOrAReload) {
  enum Op { Next, Receive, Fail, TryAgain, Refresh, Reload, Release };
  // Each step runs one operation and then checks the shown count, the retry wait, hasMore and
  // hasNextFeedPage.
  struct Step {
    const char* name;
    Op op;
    // Next / Refresh / Reload: the page asked for, 0 when nothing starts.
    long asks;
    // Afterwards.
    std::size_t shown;
    bool waits, more;
  };
  // A failure with nothing shown does not wait, so the next begin asks for page 1 again; a failure
  // with items shown waits, and beginNextPage then starts nothing until tryAgain, a refresh or a
  // reload. Each received page is 24 of 72, so hasMore holds whenever no wait is set and items are
  // shown.
  const Step steps[] = {
      {"page 1", Next, 1, 0, false, false},
      {"a failed first page with nothing shown", Fail, 0, 0, false, false},
      {"is asked for again as the screen loads", Next, 1, 0, false, false},
      {"24 of 72 arrive", Receive, 0, 24, false, true},
      {"page 2", Next, 2, 24, false, true},
      {"fails", Fail, 0, 24, true, false},
      {"the end reached again asks nothing", Next, 0, 24, true, false},
      {"nor again", Next, 0, 24, true, false},
      {"Try again", TryAgain, 0, 24, false, true},
      {"asks for page 2 once more", Next, 2, 24, false, true},
      {"which fails again", Fail, 0, 24, true, false},
      {"Try again while nothing changed", TryAgain, 0, 24, false, true},
      {"page 2 again", Next, 2, 24, false, true},
      {"arrives", Receive, 0, 48, false, true},
      {"page 3", Next, 3, 48, false, true},
      {"fails", Fail, 0, 48, true, false},
      {"a pull asks for page 1", Refresh, 1, 48, false, true},
      {"which fails too, the list shown", Fail, 0, 48, true, false},
      {"nothing at the end", Next, 0, 48, true, false},
      {"a reload asks for page 1", Reload, 1, 48, false, true},
      {"its page replaces the list", Receive, 0, 24, false, true},
      {"page 2", Next, 2, 24, false, true},
      {"fails", Fail, 0, 24, true, false},
      {"leaving lets everything go", Release, 0, 0, false, false},
      {"coming back starts from page 1", Next, 1, 0, false, false},
  };
  List list;
  // Holds the last ticket that started; steps that start nothing leave it, so Receive and Fail
  // always act on the latest request.
  std::optional<DWPageTicket> running;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    switch (s.op) {
      case Next:
      case Refresh:
      case Reload: {
        auto t = s.op == Next ? list.beginNextPage() : s.op == Refresh ? list.beginRefresh()
                                                                       : std::optional(list.beginReload());
        // Page numbers start at 1, so 0 stands for no ticket.
        EXPECT_EQ(t ? t->page : 0, s.asks);
        if (t) running = t;
        break;
      }
      case Receive:
        ASSERT_TRUE(running);
        EXPECT_TRUE(list.receive(*running, items(0, 24), 72));
        break;
      case Fail:
        ASSERT_TRUE(running);
        EXPECT_TRUE(list.fail(*running));
        break;
      case TryAgain:
        list.tryAgain();
        break;
      case Release:
        list.release();
        break;
    }
    EXPECT_EQ(list.count(), s.shown);
    EXPECT_EQ(list.awaitsRetry(), s.waits);
    EXPECT_EQ(list.hasMore(), s.more);
    // Without an end reply, a next feed page exists exactly when items are shown and no retry is
    // awaited.
    EXPECT_EQ(list.hasNextFeedPage(), s.shown > 0 && !s.waits);
  }
}

// Failures as the backend client hands them over.
enum class Failure { Transfer, OtherTransfer, Offline, NoEntry, Busy, NothingSent };

// Builds each failure kind as the client hands it over: the three connection failures carry the
// DWMarkedAsConnectionFailure mark, refusals are plain errors, and NothingSent is a
// default-constructed error.
fnd::Error errorOf(Failure failure) {
  switch (failure) {
    case Failure::Transfer:
      return DWMarkedAsConnectionFailure(fnd::Error("NSURLErrorDomain", -1004, "Could not connect to the server."));
    case Failure::OtherTransfer:
      return DWMarkedAsConnectionFailure(fnd::Error("NSURLErrorDomain", -1001, "The request timed out."));
    case Failure::Offline:
      return DWMarkedAsConnectionFailure(
          fnd::Error("com.rodidiv.builderapierror", 3, "Please reconnect to the internet to use this application."));
    case Failure::NoEntry:
      return fnd::Error("com.rodidiv.builderapierror", 0, "No Entry Found");
    case Failure::Busy:
      return fnd::Error("com.rodidiv.builderapierror", 0, "Busy");
    case Failure::NothingSent:
      break;
  }
  return fnd::Error{};
}

// The user is told the same of every connection failure ("Connection
// Error"), and of other failures when their domain, code and text agree.
TEST(DWPagedListTest, FailuresAreToldAlikeWhenTheUserIsToldTheSame) {
  struct Case {
    const char* name;
    fnd::Error a, b;
    bool alike;
  };
  // The reference refusal, built apart from errorOf so equal fields rather than one object are
  // compared.
  const fnd::Error refusal("com.rodidiv.builderapierror", 0, "No Entry Found");
  // The mark counts on its own: a refusal and the same fields marked as a connection failure
  // differ, while any two marked failures agree whatever their domain, code or text. Two default
  // errors agree with each other but not with a refusal.
  const Case cases[] = {
      {"the same transfer failure", errorOf(Failure::Transfer), errorOf(Failure::Transfer), true},
      {"another transfer failure", errorOf(Failure::Transfer), errorOf(Failure::OtherTransfer), true},
      {"offline and a transfer failure", errorOf(Failure::Offline), errorOf(Failure::Transfer), true},
      {"the same refusal", refusal, errorOf(Failure::NoEntry), true},
      {"a refusal in other words", refusal, errorOf(Failure::Busy), false},
      {"a refusal and a transfer failure", refusal, errorOf(Failure::Transfer), false},
      {"a transfer failure and a refusal", errorOf(Failure::Transfer), refusal, false},
      {"the same words, another code", refusal, fnd::Error("com.rodidiv.builderapierror", 2, "No Entry Found"), false},
      {"the same words, another domain", refusal, fnd::Error("other", 0, "No Entry Found"), false},
      {"the refusal's fields, marked as a connection failure", refusal, DWMarkedAsConnectionFailure(refusal), false},
      {"nothing sent, twice", fnd::Error{}, fnd::Error{}, true},
      {"nothing sent and a refusal", fnd::Error{}, refusal, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DWFailuresToldAlike(c.a, c.b), c.alike) << c.name;
    // Every case is also checked with the arguments swapped, so the relation must be symmetric.
    EXPECT_EQ(DWFailuresToldAlike(c.b, c.a), c.alike) << c.name << ", the other way round";
  }
}

// The user's drag ends the wait: the next end of the list asks for the
// failed page again. A failure of the same later page, the same way and with
// nothing received since, repeats the last one (the user was told then); a
// different failure of that page does not, and page 1 never does.
TEST(DWPagedListTest, ADragAsksForTheFailedPageAgainAndARepeatedFailureIsToldOnce) {
  enum Op { Next, Receive, Fail, Drag, Refresh, Release };
  struct Step {
    const char* name;
    Op op;
    // Next / Refresh: the page asked for, 0 when nothing starts.
    long asks;
    // Fail: whether failsAgain said the failure repeats the last one.
    bool repeats;
    // Afterwards.
    bool waits;
    // Fail: how.
    Failure failure = Failure::Transfer;
  };
  // failsAgain is true only when the same later page fails the same way as the last failure the
  // user saw, with nothing received since. Page 1 failures never repeat and do not clear the
  // remembered failure of page 3; release or a received page clears it. userDragged ends the wait
  // the way tryAgain does.
  const Step steps[] = {
      {"page 1", Next, 1, false, false},
      {"arrives", Receive, 0, false, false},
      {"page 2", Next, 2, false, false},
      {"fails: the user is told", Fail, 0, false, true},
      {"the end, a layout pass: nothing", Next, 0, false, true},
      {"the user drags the list", Drag, 0, false, false},
      {"its end asks for page 2 again", Next, 2, false, false},
      {"which fails again: told before", Fail, 0, true, true},
      {"nothing until the next drag", Next, 0, false, true},
      {"a drag", Drag, 0, false, false},
      {"page 2 once more", Next, 2, false, false},
      {"arrives", Receive, 0, false, false},
      {"page 3", Next, 3, false, false},
      {"fails: another page, told", Fail, 0, false, true},
      {"a drag", Drag, 0, false, false},
      {"page 3 again", Next, 3, false, false},
      {"fails again: told before", Fail, 0, true, true},
      {"a pull asks for page 1", Refresh, 1, false, false},
      {"whose failure is always told", Fail, 0, false, true},
      {"a drag", Drag, 0, false, false},
      {"page 3 still", Next, 3, false, false},
      {"fails again: told before the pull", Fail, 0, true, true},
      {"leaving lets everything go", Release, 0, false, false},
      {"page 1", Next, 1, false, false},
      {"arrives", Receive, 0, false, false},
      {"page 2", Next, 2, false, false},
      {"fails: told again after leaving", Fail, 0, false, true},
      {"a drag", Drag, 0, false, false},
      {"page 2 again", Next, 2, false, false},
      {"refused: another failure, told", Fail, 0, false, true, Failure::NoEntry},
      {"a drag", Drag, 0, false, false},
      {"page 2 again", Next, 2, false, false},
      {"refused the same way: told before", Fail, 0, true, true, Failure::NoEntry},
      {"a drag", Drag, 0, false, false},
      {"page 2 again", Next, 2, false, false},
      {"refused in other words: told", Fail, 0, false, true, Failure::Busy},
      {"a drag", Drag, 0, false, false},
      {"page 2 again", Next, 2, false, false},
      {"a transfer failure after the refusal: told", Fail, 0, false, true, Failure::Transfer},
      {"a drag", Drag, 0, false, false},
      {"page 2 again", Next, 2, false, false},
      {"another transfer failure, the same Connection Error: told before", Fail, 0, true, true,
       Failure::OtherTransfer},
      {"a drag", Drag, 0, false, false},
      {"page 2 again", Next, 2, false, false},
      {"offline: told before", Fail, 0, true, true, Failure::Offline},
      {"a drag", Drag, 0, false, false},
      {"page 2 again", Next, 2, false, false},
      {"nothing could be sent: told", Fail, 0, false, true, Failure::NothingSent},
      {"a drag", Drag, 0, false, false},
      {"page 2 again", Next, 2, false, false},
      {"nothing could be sent again: told before", Fail, 0, true, true, Failure::NothingSent},
      {"a drag", Drag, 0, false, false},
      {"page 2 again", Next, 2, false, false},
      {"arrives", Receive, 0, false, false},
      {"a pull asks for page 1", Refresh, 1, false, false},
      {"arrives", Receive, 0, false, false},
      {"page 2 after the pull", Next, 2, false, false},
      {"fails as before it arrived: told again", Fail, 0, false, true, Failure::NothingSent},
  };
  List list;
  // Holds the last started ticket, as in the step test above.
  std::optional<DWPageTicket> running;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    switch (s.op) {
      case Next:
      case Refresh: {
        auto t = s.op == Next ? list.beginNextPage() : list.beginRefresh();
        EXPECT_EQ(t ? t->page : 0, s.asks);
        if (t) running = t;
        break;
      }
      case Receive:
        ASSERT_TRUE(running);
        EXPECT_TRUE(list.receive(*running, items(0, 24), 72));
        break;
      case Fail:
        ASSERT_TRUE(running);
        // Asked before fail, while the ticket is still current.
        EXPECT_EQ(list.failsAgain(*running, errorOf(s.failure)), s.repeats);
        EXPECT_TRUE(list.fail(*running, errorOf(s.failure)));
        EXPECT_FALSE(list.failsAgain(*running, errorOf(s.failure))) << "a ticket that ended is no longer asked about";
        break;
      case Drag:
        // Ends the wait, so the next Next step asks for the failed page again.
        list.userDragged();
        break;
      case Release:
        list.release();
        break;
    }
    EXPECT_EQ(list.awaitsRetry(), s.waits);
  }
}

TEST(DWPagedListTest, AnEmptyReplyEndsTheListUntilAReload) {
  List list;
  auto t = list.beginNextPage();
  // With no total hasMore is false, yet beginNextPage still starts page 2 here.
  list.receive(*t, items(0, 25), std::nullopt);
  auto empty = list.beginNextPage();
  ASSERT_TRUE(empty);
  // receiveEnd marks the end without adding a page or items.
  EXPECT_TRUE(list.receiveEnd(*empty));
  EXPECT_FALSE(list.isLoading());
  EXPECT_EQ(list.pagesLoaded(), 1) << "the empty page is not counted";
  EXPECT_EQ(list.count(), 25u);
  EXPECT_FALSE(list.hasNextFeedPage());
  EXPECT_FALSE(list.beginNextPage()) << "nothing is asked for past the end";
  EXPECT_FALSE(list.receiveEnd(*empty)) << "a stale ticket";
  // A reload starts again from page 1 and may page past the old end.
  auto reload = list.beginRefresh();
  ASSERT_TRUE(reload);
  list.receive(*reload, items(0, 25), std::nullopt);
  EXPECT_EQ(list.beginNextPage()->page, 2);
}

TEST(DWPagedListTest, ARefreshWaitsForTheRunningRequest) {
  List list;
  auto t = list.beginNextPage();
  // A refresh cannot start while a page request runs; it waits for that reply.
  EXPECT_FALSE(list.beginRefresh());
  list.receive(*t, items(0, 3), 3);
  auto r = list.beginRefresh();
  ASSERT_TRUE(r);
  EXPECT_FALSE(list.beginRefresh()) << "a second pull while the first runs";
  // Nor does a next page start while the refresh runs.
  EXPECT_FALSE(list.beginNextPage());
}

TEST(DWPagedListTest, TotalsFromTheBackend) {
  using nlohmann::json;
  struct Row {
    std::optional<json> value;
    std::optional<long long> total;
  };
  // Numbers are taken whole, so 30.9 gives 30; a numeric string parses, while an empty or partly
  // numeric string, null, an array or a missing value gives no total. A negative number passes
  // through, and hasMore treats it as nothing more.
  const Row rows[] = {
      {json(30), 30},          {json(30.9), 30},        {json("30"), 30},   {json(""), std::nullopt},
      {json("3x"), std::nullopt}, {json(nullptr), std::nullopt}, {json::array(), std::nullopt},
      {std::nullopt, std::nullopt}, {json(-2), -2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value ? r.value->dump() : "missing");
    EXPECT_EQ(DWPageRequests::totalFrom(r.value), r.total);
  }
}

TEST(DWPagedListTest, EndOfListActions) {
  // A list 480 high over 1000 points of content, 320 wide.
  struct Row {
    const char* name;
    double offset;
    double listHeight;
    bool loading, more, banner;
    DWListEndAction action;
  };
  using A = DWListEndAction;
  // The end is reached when the bottom edge is at or past 1000 (519 + 480 = 999 is not). There, a
  // page loads unless one is loading; with all loaded and banners on, the list is shortened to 430
  // once, and at 570 + 430 = 1000 nothing more happens. A shortened list regains full height once
  // its bottom is more than 80 points above the end: 489 + 430 = 919 is 81 points and restores,
  // 490 is 80 and does not.
  const Row rows[] = {
      {"in the band, more to load", 530, 480, false, true, false, A::LoadNextPage},
      {"exactly at the end", 520, 480, false, true, false, A::LoadNextPage},
      {"in the band, loading", 540, 480, true, true, false, A::None},
      {"in the band, all loaded, no banner", 540, 480, false, false, false, A::None},
      {"in the band, all loaded, banner", 540, 480, false, false, true, A::MakeRoomForBanner},
      {"in the band, banner room already made", 570, 430, false, false, true, A::None},
      {"just above the end", 519, 480, false, true, false, A::None},
      {"scrolled back 81 points, shortened", 489, 430, false, false, true, A::RestoreHeight},
      {"scrolled back 80 points, shortened", 490, 430, false, false, true, A::None},
      {"scrolled back, full height", 0, 480, false, false, true, A::None},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    DWListEndState s;
    // The visible rect starts at the scroll offset and is listHeight tall, so its bottom edge is
    // offset + listHeight: 520 + 480 = 1000 meets the content exactly.
    s.visibleBounds = gfx::Rect(0, r.offset, 320, r.listHeight);
    s.contentHeight = 1000;
    s.bandWidth = 320;
    s.listHeight = r.listHeight;
    s.fullHeight = 480;
    s.loading = r.loading;
    s.hasMore = r.more;
    s.bannerAdsEnabled = r.banner;
    EXPECT_EQ(DWListEndActionFor(s), r.action);
  }
  // Other fields keep their defaults; with no content no action is expected even with more to
  // load.
  DWListEndState empty;
  empty.visibleBounds = gfx::Rect(0, 0, 320, 480);
  empty.hasMore = true;
  EXPECT_EQ(DWListEndActionFor(empty), A::None) << "no content, no band";
}

// A feed paged by cursor, step by step: what each step sends and leaves.
TEST(DWPagedListTest, FeedPagesByCursor) {
  enum Op { Next, Refresh, Reload, Receive, Fail, ReceiveStale, Release, TryAgain };
  struct Step {
    const char* name;
    Op op;
    // Next / Refresh / Reload: whether a request starts, and the cursor it sends.
    bool starts;
    const char* sends;
    // Receive: the page's first number and size, the reply's cursor, its end.
    int first, size;
    const char* replyCursor;
    bool replyEnds;
    // Afterwards.
    std::vector<int> shown;
    const char* cursor;
    bool atEnd, loading, refreshing;
  };
  // Each reply's cursor becomes the list's cursor and is sent with the next page; an empty page
  // still moves it, a reply marked as the end appends and sets atEnd, and a pull or reload sends
  // an empty cursor and clears atEnd. A failure keeps cursor and items and waits for tryAgain,
  // though a pull still starts. isRefreshing holds only for beginRefresh, a reload keeps the old
  // cursor until its page arrives, and release clears items and cursor.
  const Step steps[] = {
      {"first page asks with an empty cursor", Next, true, "", 0, 0, "", false, {}, "", false, true, false},
      {"no second request while one runs", Next, false, "", 0, 0, "", false, {}, "", false, true, false},
      {"a pull while loading starts nothing", Refresh, false, "", 0, 0, "", false, {}, "", false, true, false},
      {"first page shown, cursor kept", Receive, false, "", 1, 3, "c1", false, {1, 2, 3}, "c1", false, false, false},
      {"next page sends the reply's cursor", Next, true, "c1", 0, 0, "", false, {1, 2, 3}, "c1", false, true, false},
      {"a failed page keeps cursor and items", Fail, false, "", 0, 0, "", false, {1, 2, 3}, "c1", false, false, false},
      {"which waits for Try again", Next, false, "", 0, 0, "", false, {1, 2, 3}, "c1", false, false, false},
      {"Try again: the same page", TryAgain, true, "c1", 0, 0, "", false, {1, 2, 3}, "c1", false, true, false},
      {"an empty page ends the request", Receive, false, "", 0, 0, "c2", false, {1, 2, 3}, "c2", false, false, false},
      {"then the cursor of that reply", Next, true, "c2", 0, 0, "", false, {1, 2, 3}, "c2", false, true, false},
      {"a page appended; the feed ends", Receive, false, "", 4, 2, "", true, {1, 2, 3, 4, 5}, "", true, false, false},
      {"after the end nothing is asked", Next, false, "", 0, 0, "", false, {1, 2, 3, 4, 5}, "", true, false, false},
      {"a pull reloads from the start", Refresh, true, "", 0, 0, "", false, {1, 2, 3, 4, 5}, "", false, true, true},
      {"a failed reload keeps the list", Fail, false, "", 0, 0, "", false, {1, 2, 3, 4, 5}, "", false, false, false},
      {"a pull again", Refresh, true, "", 0, 0, "", false, {1, 2, 3, 4, 5}, "", false, true, true},
      {"its page replaces the list", Receive, false, "", 9, 2, "c9", false, {9, 10}, "c9", false, false, false},
      {"next page", Next, true, "c9", 0, 0, "", false, {9, 10}, "c9", false, true, false},
      {"a reload takes over", Reload, true, "", 0, 0, "", false, {9, 10}, "c9", false, true, false},
      {"the older reply is dropped", ReceiveStale, false, "", 50, 3, "x", false, {9, 10}, "c9", false, true, false},
      {"the reload's page", Receive, false, "", 20, 1, "c20", false, {20}, "c20", false, false, false},
      {"next page, then the screen is left", Next, true, "c20", 0, 0, "", false, {20}, "c20", false, true, false},
      {"leaving lets everything go", Release, false, "", 0, 0, "", false, {}, "", false, false, false},
      {"the page arriving after leaving is dropped", ReceiveStale, false, "", 30, 2, "x", false, {}, "", false, false,
       false},
      {"coming back starts from the first page", Next, true, "", 0, 0, "", false, {}, "", false, true, false},
  };
  List list;
  // older keeps the ticket current before the latest start, so a stale reply can be sent with a
  // ticket that was superseded.
  std::optional<DWPageTicket> running, older;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    switch (s.op) {
      case Next:
      case TryAgain:
      case Refresh:
      case Reload: {
        if (s.op == TryAgain) list.tryAgain();
        // A TryAgain step clears the wait first and then starts the next page.
        auto t = s.op == Next || s.op == TryAgain ? list.beginNextPage()
                 : s.op == Refresh                ? list.beginRefresh()
                                                  : std::optional(list.beginReload());
        EXPECT_EQ(t.has_value(), s.starts);
        if (t) {
          EXPECT_EQ(t->cursor, s.sends);
          // Shifted before running moves on, so older is always the request just replaced.
          older = running;
          running = t;
        }
        break;
      }
      case Receive:
        ASSERT_TRUE(running);
        EXPECT_TRUE(list.receiveFeedPage(*running, items(s.first, s.size), s.replyCursor, s.replyEnds));
        break;
      case Fail:
        ASSERT_TRUE(running);
        EXPECT_TRUE(list.fail(*running));
        break;
      case ReceiveStale: {
        ASSERT_TRUE(running);
        // While running is still current, after a reload took over, the stale ticket is the
        // superseded one; after release running itself is stale.
        const DWPageTicket stale = list.isCurrent(*running) ? older.value() : *running;
        // Even marked as the end, a stale reply changes nothing, and neither does a stale failure.
        EXPECT_FALSE(list.receiveFeedPage(stale, items(s.first, s.size), s.replyCursor, true));
        EXPECT_FALSE(list.fail(stale));
        break;
      }
      case Release:
        list.release();
        break;
    }
    EXPECT_EQ(numbers(list), s.shown);
    EXPECT_EQ(list.cursor(), s.cursor);
    EXPECT_EQ(list.atEnd(), s.atEnd);
    EXPECT_EQ(list.isLoading(), s.loading);
    EXPECT_EQ(list.isRefreshing(), s.refreshing);
  }
}

TEST(DWPagedListTest, FeedHasANextPageOnlyWithItemsBeforeItsEnd) {
  List list;
  EXPECT_FALSE(list.hasNextFeedPage()) << "nothing shown";
  auto t = list.beginNextPage();
  // A page with a cursor leaves a next page to ask for.
  list.receiveFeedPage(*t, items(0, 2), "c");
  EXPECT_TRUE(list.hasNextFeedPage());
  t = list.beginNextPage();
  // An empty reply marked as the end stops further pages but keeps the two items.
  list.receiveFeedPage(*t, {}, "", true);
  EXPECT_FALSE(list.hasNextFeedPage()) << "the feed ended";
  EXPECT_EQ(list.count(), 2u);
}

TEST(DWPagedListTest, OverlappingFirstEntries) {
  struct Row {
    const char* name;
    std::vector<std::string> page;
    std::optional<std::string> last;
    DWPageOverlap overlap;
    std::vector<std::string> left;
  };
  using O = DWPageOverlap;
  // Only the first entry is compared with the last key shown: if equal it is dropped, giving
  // FirstDropped, or OnlyOverlap when it was the whole page; a repeat further down, no last key or
  // an empty page leaves the page as it is.
  const Row rows[] = {
      {"first entry repeats the last shown", {"7", "6", "5"}, "7", O::FirstDropped, {"6", "5"}},
      {"a lone repeated entry", {"7"}, "7", O::OnlyOverlap, {}},
      {"no repeat", {"6", "5"}, "7", O::None, {"6", "5"}},
      {"a repeat further down is kept", {"6", "7"}, "7", O::None, {"6", "7"}},
      {"nothing shown yet", {"7", "6"}, std::nullopt, O::None, {"7", "6"}},
      {"an empty page", {}, "7", O::None, {}},
      {"an entry without a key never matches", {"", "6"}, "", O::None, {"", "6"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto page = r.page;
    // Empty strings stand for entries without a key, and such entries are never dropped.
    auto keyOf = [](const std::string& e) { return e.empty() ? std::nullopt : std::optional<std::string>(e); };
    // The page is edited in place, so the copy is then compared with the expected remainder.
    EXPECT_EQ(DWDropOverlappingFirst(page, r.last, keyOf), r.overlap);
    EXPECT_EQ(page, r.left);
  }
}

}  // namespace
