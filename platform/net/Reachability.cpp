/*
 * Reports whether the internet, a host or the local Wi-Fi can be reached. makeReachabilityMonitor
 * picks a monitor: a fixed status from the "DWNetworkStatus" setting, otherwise one made by an
 * installed factory, otherwise LinuxReachabilityMonitor, which polls the route tables and
 * interface states on the main run loop. Reachability wraps one monitor, keeps the last reported
 * status, and on each report calls its handler and posts kReachabilityChangedNotification.
 * ManualReachability installs a factory whose monitors share one status, which setStatus pushes to
 * all of them.
 */
#include "net/Reachability.h"

#include <fstream>
#include <sstream>

#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "net/InfoSettings.h"
#include "net/URL.h"

namespace net {

namespace {

constexpr double kPollInterval = 5.0;

std::mutex& factoryMutex() {
  static std::mutex m;
  return m;
}
ReachabilityMonitorFactory& factory() {
  static ReachabilityMonitorFactory f;
  return f;
}
void registerFactoryReset() {
  // The static initializer runs once, so repeated factory installs register a single reset
  // handler. That handler clears the factory under the same mutex used to install and read it.
  static bool done = [] {
    fnd::registerResetHandler([] {
      std::lock_guard lock(factoryMutex());
      factory() = nullptr;
    });
    return true;
  }();
  (void)done;
}

// A monitor that reports one fixed status.
class PinnedMonitor : public ReachabilityMonitor {
public:
  explicit PinnedMonitor(ReachabilityStatus status) : status_(status) {}
  // The status is posted, not reported at once, so the callback comes on a later main run loop
  // turn. The posted task shares `alive`, so a stop before then suppresses the report even if the
  // monitor is gone.
  void start(std::function<void(ReachabilityStatus)> report) override {
    auto alive = alive_;
    auto status = status_;
    *alive_ = true;
    fnd::RunLoop::main().post([alive, report, status] {
      if (*alive) report(status);
    });
  }
  void stop() override { *alive_ = false; }
  std::optional<ReachabilityStatus> statusNow() const override { return status_; }

private:
  ReachabilityStatus status_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(false);
};

// ---- manual monitors (tests)

class ManualMonitor;
struct ManualState {
  std::mutex mutex;
  ReachabilityStatus status = ReachabilityStatus::Unknown;
  // Weak references let monitors die with their owners; setStatus skips the expired ones.
  std::vector<std::weak_ptr<ManualMonitor>> monitors;
};
ManualState& manual() {
  static ManualState s;
  return s;
}

class ManualMonitor : public ReachabilityMonitor, public std::enable_shared_from_this<ManualMonitor> {
public:
  void start(std::function<void(ReachabilityStatus)> report) override {
    report_ = std::move(report);
    started_ = true;
    ReachabilityStatus s;
    {
      std::lock_guard lock(manual().mutex);
      s = manual().status;
    }
    // An Unknown status is not reported at start. The post holds only a weak pointer, so nothing
    // is reported if the monitor is destroyed or stopped before the task runs.
    if (s != ReachabilityStatus::Unknown) {
      // shared_from_this needs the monitor to be owned by a shared_ptr, as the factory set up in
      // install makes it.
      std::weak_ptr<ManualMonitor> weak = shared_from_this();
      fnd::RunLoop::main().post([weak, s] {
        if (auto self = weak.lock(); self && self->started_ && self->report_) self->report_(s);
      });
    }
  }
  void stop() override { started_ = false; }
  std::optional<ReachabilityStatus> statusNow() const override {
    auto s = ManualReachability::status();
    if (s == ReachabilityStatus::Unknown) return std::nullopt;
    return s;
  }
  void deliver(ReachabilityStatus s) {
    if (started_ && report_) report_(s);
  }

private:
  std::function<void(ReachabilityStatus)> report_;
  bool started_ = false;
};

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// Names starting with these prefixes count as cellular; every other interface except "lo" counts
// as Wi-Fi.
bool isCellularInterface(const std::string& name) {
  return name.rfind("wwan", 0) == 0 || name.rfind("ppp", 0) == 0 || name.rfind("rmnet", 0) == 0 ||
         name.rfind("wwp", 0) == 0;
}

}  // namespace

void setReachabilityMonitorFactory(ReachabilityMonitorFactory f) {
  registerFactoryReset();
  std::lock_guard lock(factoryMutex());
  factory() = std::move(f);
}

std::optional<ReachabilityStatus> pinnedReachabilityStatus() {
  auto value = infoString("DWNetworkStatus");
  if (!value) return std::nullopt;
  if (*value == "wifi") return ReachabilityStatus::ReachableViaWiFi;
  if (*value == "cellular") return ReachabilityStatus::ReachableViaWWAN;
  if (*value == "none") return ReachabilityStatus::NotReachable;
  return std::nullopt;
}

std::shared_ptr<ReachabilityMonitor> makeReachabilityMonitor(ReachabilityTarget target, const std::string& host) {
  if (auto pinned = pinnedReachabilityStatus()) return std::make_shared<PinnedMonitor>(*pinned);
  ReachabilityMonitorFactory f;
  {
    std::lock_guard lock(factoryMutex());
    f = factory();
  }
  if (f) {
    if (auto m = f(target, host)) return m;
  }
  return std::make_shared<LinuxReachabilityMonitor>(target, host);
}

// ---- LinuxReachabilityMonitor

LinuxReachabilityMonitor::LinuxReachabilityMonitor(ReachabilityTarget target, std::string host, std::string procRoot,
                                                   std::string sysRoot)
    : target_(target), host_(std::move(host)), procRoot_(std::move(procRoot)), sysRoot_(std::move(sysRoot)) {}

ReachabilityStatus LinuxReachabilityMonitor::currentStatus() const {
  // A loopback host counts as reachable via Wi-Fi without reading any file.
  if (target_ == ReachabilityTarget::Host && isLoopbackHost(host_)) return ReachabilityStatus::ReachableViaWiFi;

  auto interfaceUp = [&](const std::string& name) {
    std::string state;
    if (!readFile(sysRoot_ + "/class/net/" + name + "/operstate", state)) return false;
    state = trim(state);
    // A missing operstate file counts as down; "unknown" is accepted as up along with "up".
    return state == "up" || state == "unknown";
  };

  if (target_ == ReachabilityTarget::LocalWiFi) {
    std::string routes;
    // Local Wi-Fi needs any route, not only a default one, through an interface that is up and is
    // neither loopback nor cellular. An unreadable route table means not reachable.
    if (!readFile(procRoot_ + "/net/route", routes)) return ReachabilityStatus::NotReachable;
    std::istringstream lines(routes);
    std::string line;
    // The first line of the table holds the column headings.
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string iface;
      fields >> iface;
      if (iface.empty() || iface == "lo" || isCellularInterface(iface)) continue;
      if (interfaceUp(iface)) return ReachabilityStatus::ReachableViaWiFi;
    }
    return ReachabilityStatus::NotReachable;
  }

  // Any internet route: a default route (IPv4 or IPv6) through an interface that is up.
  bool wifi = false, cellular = false;
  auto consider = [&](const std::string& iface) {
    if (iface.empty() || iface == "lo" || !interfaceUp(iface)) return;
    if (isCellularInterface(iface)) cellular = true;
    else wifi = true;
  };
  std::string routes;
  if (readFile(procRoot_ + "/net/route", routes)) {
    std::istringstream lines(routes);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string iface, dest, gateway, flags;
      fields >> iface >> dest >> gateway >> flags;
      unsigned long f = 0;
      // Flags are hexadecimal; a line whose flags field does not parse, such as an empty one, is
      // skipped.
      try {
        f = std::stoul(flags, nullptr, 16);
      } catch (...) {
        continue;
      }
      // Destination 00000000 is the IPv4 default route, and flag bit 0x1 (RTF_UP) marks the route
      // as up.
      if (dest == "00000000" && (f & 0x1)) consider(iface);
    }
  }
  std::string routes6;
  if (readFile(procRoot_ + "/net/ipv6_route", routes6)) {
    std::istringstream lines(routes6);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::vector<std::string> f;
      std::string x;
      while (fields >> x) f.push_back(x);
      // Each ipv6_route line starts with the destination as 32 hex digits and its prefix length in
      // hex, so 32 zeros with "00" is the default route ::/0. The tenth field is the interface
      // name.
      if (f.size() >= 10 && f[0] == std::string(32, '0') && f[1] == "00") consider(f[9]);
    }
  }
  // Wi-Fi wins when both kinds of interface carry a default route.
  if (wifi) return ReachabilityStatus::ReachableViaWiFi;
  if (cellular) return ReachabilityStatus::ReachableViaWWAN;
  return ReachabilityStatus::NotReachable;
}

void LinuxReachabilityMonitor::start(std::function<void(ReachabilityStatus)> report) {
  report_ = std::move(report);
  running_ = true;
  // currentStatus never returns Unknown, so resetting last_ makes the first poll after every start
  // report.
  last_ = ReachabilityStatus::Unknown;
  std::weak_ptr<LinuxReachabilityMonitor> weak = shared_from_this();
  // The first poll is posted instead of run here, so the report arrives later. The weak pointer
  // makes a queued poll do nothing once the monitor is destroyed.
  pending_ = fnd::RunLoop::main().post([weak] {
    if (auto self = weak.lock()) self->poll();
  });
}

void LinuxReachabilityMonitor::stop() {
  running_ = false;
  // A pending_ of 0 means no poll is queued.
  if (pending_) fnd::RunLoop::main().cancel(pending_);
  pending_ = 0;
}

void LinuxReachabilityMonitor::poll() {
  // This task has already run, so its id is cleared before anything can call stop and cancel it.
  pending_ = 0;
  if (!running_) return;
  auto status = currentStatus();
  if (status != last_) {
    last_ = status;
    if (report_) report_(status);
  }
  // running_ is checked again because report_ may have called stop.
  if (!running_) return;
  std::weak_ptr<LinuxReachabilityMonitor> weak = shared_from_this();
  // Polls every five seconds while running, but reports only when the status changes.
  pending_ = fnd::RunLoop::main().postAfter(kPollInterval, [weak] {
    if (auto self = weak.lock()) self->poll();
  });
}

// ---- ManualReachability

void ManualReachability::install(ReachabilityStatus initial) {
  {
    std::lock_guard lock(manual().mutex);
    manual().status = initial;
    // Monitors from an earlier install are forgotten, so setStatus no longer reaches them.
    manual().monitors.clear();
  }
  setReachabilityMonitorFactory([](ReachabilityTarget, const std::string&) {
    auto m = std::make_shared<ManualMonitor>();
    std::lock_guard lock(manual().mutex);
    manual().monitors.push_back(m);
    return std::shared_ptr<ReachabilityMonitor>(m);
  });
}

void ManualReachability::setStatus(ReachabilityStatus status) {
  std::vector<std::shared_ptr<ManualMonitor>> live;
  {
    std::lock_guard lock(manual().mutex);
    manual().status = status;
    for (auto& w : manual().monitors)
      if (auto m = w.lock()) live.push_back(m);
  }
  // Reports are delivered on the caller's thread after the mutex is released, so a report may call
  // back into ManualReachability without deadlock.
  for (auto& m : live) m->deliver(status);
}

ReachabilityStatus ManualReachability::status() {
  std::lock_guard lock(manual().mutex);
  return manual().status;
}

// ---- Reachability

std::shared_ptr<Reachability> Reachability::forHost(const std::string& host) {
  return std::make_shared<Reachability>(makeReachabilityMonitor(ReachabilityTarget::Host, host));
}
std::shared_ptr<Reachability> Reachability::forInternetConnection() {
  return std::make_shared<Reachability>(makeReachabilityMonitor(ReachabilityTarget::Internet, ""));
}
std::shared_ptr<Reachability> Reachability::forLocalWiFi() {
  return std::make_shared<Reachability>(makeReachabilityMonitor(ReachabilityTarget::LocalWiFi, ""));
}

Reachability::~Reachability() {
  // The monitor is stopped only if this object started it.
  if (started_ && monitor_) monitor_->stop();
}

ReachabilityStatus Reachability::currentReachabilityStatus() const {
  // Until a report arrives, the monitor is asked directly; after that the last reported status is
  // returned.
  if (status_ != ReachabilityStatus::Unknown || !monitor_) return status_;
  return monitor_->statusNow().value_or(ReachabilityStatus::Unknown);
}

void Reachability::startNotifier() {
  // Repeated starts do nothing, and without a monitor no reports ever come.
  if (started_ || !monitor_) return;
  started_ = true;
  std::weak_ptr<Reachability> weak = shared_from_this();
  // The callback holds only a weak pointer, so the monitor keeping its callback does not keep this
  // object alive.
  monitor_->start([weak](ReachabilityStatus s) {
    if (auto self = weak.lock()) self->receive(s);
  });
}

void Reachability::stopNotifier() {
  if (!started_) return;
  started_ = false;
  if (monitor_) monitor_->stop();
}

void Reachability::receive(ReachabilityStatus status) {
  // Reports that arrive after stopNotifier are dropped.
  if (!started_) return;
  status_ = status;
  // `self` keeps this object alive while the handler and observers run, even if they release the
  // last outside reference. The copy of the handler survives its own replacement during the call.
  auto self = shared_from_this();
  if (handler_) {
    auto h = handler_;
    h(status);
  }
  fnd::Dictionary info;
  // The status travels in the notification as its integer value under kReachabilityStatusKey.
  info.set(kReachabilityStatusKey, static_cast<int>(status));
  fnd::NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, self, std::move(info));
}

}  // namespace net
