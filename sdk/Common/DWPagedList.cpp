/*
 * Each begin call issues a ticket with a fresh serial and makes it the running one. The finish
 * calls act only on that current ticket, recording the pages loaded, the total, the feed cursor,
 * the feed's end and the last failed later page. Also turns reply JSON into objects and list
 * geometry into an end-of-list action.
 */
#include "sdk/Common/DWPagedList.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "fnd/Json.h"
#include "sdk/Common/DWConnectionFailure.h"

// A connection failure and any other failure are never alike; two connection failures always are,
// whatever their domain, code or text.
bool DWFailuresToldAlike(const fnd::Error& a, const fnd::Error& b) {
  const bool connection = DWIsConnectionFailure(a);
  if (connection != DWIsConnectionFailure(b)) return false;
  return connection ||
         (a.domain == b.domain && a.code == b.code && a.localizedDescription == b.localizedDescription);
}

DWPageTicket DWPageRequests::begin(long page, bool refresh) {
  // The serial grows with every ticket, so an older ticket stops matching running_. Page 1 sends
  // an empty cursor and clears the end and the retry wait.
  DWPageTicket ticket{++serial_, page, refresh, page <= 1 ? std::string() : cursor_};
  if (page <= 1) {
    ended_ = false;
    awaitsRetry_ = false;
  }
  running_ = ticket;
  return ticket;
}

std::optional<DWPageTicket> DWPageRequests::beginNextPage() {
  if (running_ || ended_ || awaitsRetry_) return std::nullopt;
  return begin(pages_ + 1, false);
}

std::optional<DWPageTicket> DWPageRequests::beginRefresh() {
  if (running_) return std::nullopt;
  return begin(1, true);
}

DWPageTicket DWPageRequests::beginReload(bool refresh, long span) {
  DWPageTicket ticket = begin(1, refresh);
  ticket.span = span > 1 ? span : 1;
  // Set again because begin stored the ticket before its span changed; a span of 0 or less becomes
  // 1.
  running_ = ticket;
  return ticket;
}

void DWPageRequests::cancelRequests() { running_.reset(); }

void DWPageRequests::forget() {
  running_.reset();
  pages_ = 0;
  cursor_.clear();
  ended_ = false;
  awaitsRetry_ = false;
  failed_.reset();
}

bool DWPageRequests::finish(const DWPageTicket& ticket, bool succeeded, std::optional<long long> total) {
  if (!isCurrent(ticket)) return false;
  running_.reset();
  if (succeeded) {
    // A span of n covers pages page to page + n - 1: a reload spanning 3 leaves 3 pages, so the
    // next is 4. The total is replaced even when absent.
    pages_ = ticket.page + ticket.span - 1;
    total_ = total;
    awaitsRetry_ = false;
    failed_.reset();
  }
  return true;
}

bool DWPageRequests::finishFailed(const DWPageTicket& ticket, bool itemsShown, const fnd::Error& error) {
  if (!finish(ticket, false, std::nullopt)) return false;
  if (itemsShown) awaitsRetry_ = true;
  // Only later pages are remembered, so a failing page 1 never counts as a repeat.
  if (ticket.page > 1) failed_ = FailedPage{ticket.page, ticket.cursor, error};
  return true;
}

bool DWPageRequests::failsAgain(const DWPageTicket& ticket, const fnd::Error& error) const {
  return isCurrent(ticket) && ticket.page > 1 && failed_ && failed_->page == ticket.page &&
         failed_->cursor == ticket.cursor && DWFailuresToldAlike(failed_->error, error);
}

bool DWPageRequests::finishFeedPage(const DWPageTicket& ticket, std::string nextCursor, bool ended) {
  if (!finish(ticket, true, std::nullopt)) return false;
  cursor_ = std::move(nextCursor);
  ended_ = ended;
  return true;
}

bool DWPageRequests::finishAtEnd(const DWPageTicket& ticket) {
  if (!finish(ticket, false, std::nullopt)) return false;
  ended_ = true;
  failed_.reset();
  return true;
}

bool DWPageRequests::hasMore(std::size_t count) const {
  // Count 20 with total 45 has more; count 45 does not. No total, or one of zero or less, stops
  // paging.
  if (awaitsRetry_ || count == 0 || !total_ || *total_ <= 0) return false;
  return static_cast<unsigned long long>(count) < static_cast<unsigned long long>(*total_);
}

std::optional<long long> DWPageRequests::totalFrom(const std::optional<nlohmann::json>& value) {
  if (!value) return std::nullopt;
  if (value->is_number_integer()) return value->get<long long>();
  if (value->is_number_float()) {
    const double d = value->get<double>();
    // Truncates toward zero (12.9 gives 12); the 9.0e18 bound keeps the cast inside long long's
    // range.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return std::nullopt;
    return static_cast<long long>(d);
  }
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    // At most 18 digits keeps n below 10^18, so it cannot overflow; a sign or any non-digit
    // rejects the text.
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long n = 0;
    for (char c : text) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      n = n * 10 + (c - '0');
    }
    return n;
  }
  return std::nullopt;
}

std::vector<nlohmann::json> DWReplyObjects(const nlohmann::json& reply) {
  std::vector<nlohmann::json> objects;
  const nlohmann::json* result = fnd::jsonValue(reply, "result");
  if (!result || !result->is_array()) return objects;
  for (const auto& entry : *result)
    if (entry.is_object()) objects.push_back(entry);
  return objects;
}

bool DWListAtEndBand(const DWListEndState& s) {
  // With content 1000 and bounds from 420 to 1020, the band from 1000 to 1040 is met.
  return s.contentHeight > 0 &&
         !s.visibleBounds.intersection(gfx::Rect(0, s.contentHeight, s.bandWidth, kDWListEndBandHeight)).isNull();
}

DWListEndAction DWListEndActionFor(const DWListEndState& s) {
  if (s.contentHeight <= 0) return DWListEndAction::None;
  if (DWListAtEndBand(s)) {
    if (s.loading) return DWListEndAction::None;
    if (s.hasMore) return DWListEndAction::LoadNextPage;
    // Room is made only while the list has its full height, so it shrinks once.
    if (s.bannerAdsEnabled && s.listHeight == s.fullHeight) return DWListEndAction::MakeRoomForBanner;
    return DWListEndAction::None;
  }
  // Needs the view's bottom 80 points above the content's end: with content 1000, a bottom at 900
  // restores, and one between 920 and the band changes nothing.
  if (s.visibleBounds.maxY() < s.contentHeight - kDWListEndRestoreDistance && s.listHeight < s.fullHeight)
    return DWListEndAction::RestoreHeight;
  return DWListEndAction::None;
}
