// The in-list refresh timers and the SDK's process-wide values.
#include "adsdk/DWIOSDK+Refresh.h"

#include <cstdint>
#include <map>

#include "adsdk/DWIOLogging.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"

namespace {

// The params of the latest in-feed reply, the impression flag, and each scheduled refresh keyed by
// a rising token.
struct RefreshState {
  std::optional<DWRefreshParams> params;
  bool impressionIsCalledAlready = false;
  struct Pending {
    fnd::TaskId task = 0;
    DWRefreshParams params;
  };
  std::map<std::uint64_t, Pending> pending;  // by token, in scheduling order
  std::uint64_t nextToken = 0;
};

RefreshState& state() { return *fnd::shared<RefreshState>(); }

void schedule(const DWRefreshParams& params, double delay) {
  auto& s = state();
  // Tokens start at 1 and are never reused, so a fired or cancelled entry is never mistaken for a
  // newer one.
  const std::uint64_t token = ++s.nextToken;
  const fnd::TaskId task = fnd::dispatchAfter(delay, [token] {
    auto& now = state();
    auto it = now.pending.find(token);
    // An entry erased by cancelRefreshAd makes the task do nothing even if it still fires.
    if (it == now.pending.end()) return;
    // Copied before erase, which destroys the stored entry.
    DWRefreshParams due = it->second.params;
    now.pending.erase(it);
    DWIOSDK::refreshAdAfterDelay(due);
  });
  s.pending[token] = RefreshState::Pending{task, params};
}

}  // namespace

bool DWRefreshParams::operator==(const DWRefreshParams& other) const {
  // owner_before compares owners, so two weak pointers to the same view are equal even after the
  // view is gone.
  const bool sameView = !view.owner_before(other.view) && !other.view.owner_before(view);
  return sameView && appID == other.appID && adUnitID == other.adUnitID && gender == other.gender &&
         age == other.age;
}

void dwio_refresh::inFeedReplyArrived(const DWRefreshParams& params) {
  // Each reply replaces the stored params and adds a refresh without cancelling the ones already
  // pending.
  state().params = params;
  schedule(params, kRefreshAfterLoad);
}

void DWIOSDK::refreshAdAfterDelay(const DWRefreshParams& params) {
  auto view = params.view.lock();
  // A view that no longer exists ends the chain: no new refresh is scheduled.
  if (!view) {
    DWIOSafeLog("The in-list view of this refresh is gone: no refresh");
    return;
  }
  refreshInFeedAd(view, params.appID, params.adUnitID, params.gender, params.age,
                  [](const std::shared_ptr<ui::View>&) {}, [](const fnd::Error&) {});
}

void DWIOSDK::cancelRefreshAd() {
  auto& s = state();
  if (!s.params) return;
  const DWRefreshParams current = *s.params;
  for (auto it = s.pending.begin(); it != s.pending.end();) {
    // Every pending refresh with the latest reply's params is cancelled, on the run loop and in
    // the map.
    if (it->second.params == current) {
      fnd::RunLoop::main().cancel(it->second.task);
      it = s.pending.erase(it);
    } else {
      ++it;
    }
  }
  // A refresh after kRefreshAfterImpression then replaces the ones cancelled above.
  schedule(current, dwio_refresh::kRefreshAfterImpression);
}

std::optional<DWRefreshParams> DWIOSDK::_params() { return state().params; }

bool DWIOSDK::impressionIsCalledAlready() { return state().impressionIsCalledAlready; }

void DWIOSDK::setImpressionIsCalledAlready(bool called) { state().impressionIsCalledAlready = called; }
