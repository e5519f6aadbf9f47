#pragma once
// Tells the reply to the latest request from replies that went stale: a
// request made before it, or for something the owner has let go of since (a
// reused row configured again, a screen that dropped its list). The owner
// takes a ticket when it asks and checks it when the reply comes; a reply
// whose ticket is no longer current is dropped before it touches anything.
//
// Lists paged from the backend have their own tickets (`DWPageTicket` in
// DWPagedList.h), which carry the page as well.
#include <cstdint>

class DWReplyGuard {
public:
  using Ticket = std::uint64_t;

  // The ticket of a new request: every earlier ticket goes stale.
  Ticket next() { return ++current_; }
  // Every ticket given so far goes stale (the owner let go of what they
  // were asked for).
  void invalidate() { ++current_; }
  // The newest ticket, for a request that belongs with it (the pictures of
  // one configuring of a row).
  Ticket current() const { return current_; }
  bool isCurrent(Ticket ticket) const { return ticket == current_; }

private:
  Ticket current_ = 0;
};
