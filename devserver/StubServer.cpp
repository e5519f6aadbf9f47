/*
 * Runs a loopback HTTP server on a free port. Every request, whatever its method, becomes a
 * RecordedRequest that is logged, checked against the app or preview key, optionally held at a
 * per-path gate, and answered by the handler registered for its exact path. Handlers, gates, keys
 * and the log share mutex_, while handlers run outside it. stop opens every gate before stopping
 * the server so that no server thread stays blocked.
 */
#include "StubServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "fnd/Crypto.h"
#include "fnd/Text.h"
#include "net/QueryString.h"

namespace devserver {

// Single quotes pass through unchanged, so the output belongs in text or in double-quoted
// attributes.
std::string escapeHTML(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ---- Reply

Reply Reply::json(const nlohmann::json& value, int status) {
  Reply r;
  r.status = status;
  r.body = value.dump();
  return r;
}

Reply Reply::text(std::string body, int status, std::string contentType) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

Reply Reply::redirect(std::string location, int status) {
  Reply r;
  r.status = status;
  r.contentType = "text/plain";
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

// ---- RecordedRequest

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
  // Names compare case-insensitively, and the first match wins.
  for (const auto& [k, v] : headers)
    if (lower(k) == lower(name)) return v;
  return std::nullopt;
}

std::vector<std::string> RecordedRequest::queryKeys(bool withoutSignature) const {
  std::vector<std::string> keys;
  for (const auto& [k, v] : queryItems)
    if (!(withoutSignature && k == "access_key")) keys.push_back(k);
  return keys;
}

// ---- HeldReplies

struct HeldReplies::Gate {
  mutable std::mutex mutex;
  std::condition_variable cv;
  std::size_t arrived = 0;
  std::size_t released = 0;
  bool open = false;

  // On a server thread: waits until this request is let through.
  void pass() {
    std::unique_lock lock(mutex);
    // Tickets number arrivals from 1. Request n passes once released reaches n, or once the gate
    // is open for good. With three held requests, one releaseOne raises released to 1 and frees
    // only the first.
    const std::size_t ticket = ++arrived;
    cv.wait(lock, [&] { return open || ticket <= released; });
  }
  void openAll() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    cv.notify_all();
  }
};

// Destroying the handle opens its gate, so no request stays held after it.
HeldReplies::~HeldReplies() { open(); }

std::size_t HeldReplies::heldCount() const {
  std::lock_guard lock(gate_->mutex);
  // Counts arrivals not yet released. The min keeps the unsigned difference from wrapping.
  return gate_->open ? 0 : gate_->arrived - std::min(gate_->released, gate_->arrived);
}

std::size_t HeldReplies::arrivedCount() const {
  std::lock_guard lock(gate_->mutex);
  return gate_->arrived;
}

bool HeldReplies::releaseOne() {
  {
    std::lock_guard lock(gate_->mutex);
    // Returns false once the gate is open, or when every arrival has already been released.
    if (gate_->open || gate_->released >= gate_->arrived) return false;
    ++gate_->released;
  }
  gate_->cv.notify_all();
  return true;
}

void HeldReplies::releaseAll() {
  {
    std::lock_guard lock(gate_->mutex);
    // Only requests that have already arrived are released, and later arrivals wait again.
    gate_->released = gate_->arrived;
  }
  gate_->cv.notify_all();
}

void HeldReplies::open() { gate_->openAll(); }

// ---- StubServer

struct StubServer::Impl {
  httplib::Server server;
};

StubServer::StubServer() : impl_(std::make_unique<Impl>()) {}

StubServer::~StubServer() { stop(); }

std::string StubServer::signature(const std::string& key, const std::string& query) {
  // The key is prefixed to the query before hashing, and the base64 result is percent-escaped so
  // that it can stand as a query value.
  return fnd::percentEscapeQuery(fnd::base64Encode(fnd::sha256(key + query)));
}

bool StubServer::start() {
  if (isRunning()) return true;
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    auto q = req.target.find('?');
    r.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
    r.body = req.body;
    r.queryItems = net::parseQuery(r.query);
    // queryItems keeps every pair in order, while params keeps the last value of a repeated name.
    r.params = net::queryValues(r.queryItems, net::RepeatedName::KeepLast);
    auto type = lower(req.get_header_value("Content-Type"));
    if (startsWith(type, "application/x-www-form-urlencoded")) {
      r.form = net::queryValues(net::parseQuery(r.body), net::RepeatedName::KeepLast);
    } else if (startsWith(type, "multipart/form-data")) {
      for (const auto& [name, part] : req.files) {
        // Multipart parts without a filename count as form fields, and parts with one go to files.
        if (part.filename.empty()) r.form[name] = part.content;
        else r.files.push_back(FilePart{part.name, part.filename, part.content_type, part.content});
      }
    }
    // Replies go out as they are: on the loopback compression gains nothing,
    // and the server library's brotli, at its highest quality, cost the demo's
    // launch more CPU than the rest of the backend. (The request is this
    // server's own, handed over as const; what it asked for is recorded above.)
    const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
    Reply reply = answer(r);
    if (reply.delaySeconds > 0) {
      auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(reply.delaySeconds);
      // The delay sleeps in 10 ms steps and ends early once the server stops, so stop is not held
      // up for the whole delay.
      while (std::chrono::steady_clock::now() < until && impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    res.set_content(reply.body, reply.contentType.c_str());
  };
  auto& s = impl_->server;
  s.Get(".*", handle);
  s.Post(".*", handle);
  s.Put(".*", handle);
  s.Delete(".*", handle);
  s.Patch(".*", handle);
  s.Options(".*", handle);
  s.set_keep_alive_max_count(100);
  port_ = s.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    port_ = 0;
    return false;
  }
  thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
  // stop() only ends a loop that has started: wait for it.
  for (int i = 0; i < 5000 && !s.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return s.is_running();
}

void StubServer::stop() {
  std::map<std::string, std::shared_ptr<HeldReplies::Gate>> gates;
  {
    std::lock_guard lock(mutex_);
    gates.swap(gates_);
  }
  // The gates leave the map under the lock and are opened outside it, before the server stops.
  // Held server threads can then finish, and join does not wait on them.
  for (auto& [path, gate] : gates) gate->openAll();
  if (impl_->server.is_running() || thread_.joinable()) impl_->server.stop();
  if (thread_.joinable()) thread_.join();
}

// True from a start that launched the thread until stop joins it.
bool StubServer::isRunning() const { return thread_.joinable(); }

std::string StubServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

void StubServer::setAppKey(std::string key) {
  std::lock_guard lock(mutex_);
  appKey_ = std::move(key);
}

void StubServer::setPreviewKey(std::string key) {
  std::lock_guard lock(mutex_);
  previewKey_ = std::move(key);
}

void StubServer::setRejectInvalidSignatures(bool reject) {
  std::lock_guard lock(mutex_);
  reject_ = reject;
}

void StubServer::setReply(const std::string& path, Reply reply) {
  setHandler(path, [reply](const RecordedRequest&) { return reply; });
}

void StubServer::setJSONReply(const std::string& path, const nlohmann::json& value, int status) {
  setReply(path, Reply::json(value, status));
}

void StubServer::setHandler(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  // Paths match exactly, without the query, and a later handler for the same path replaces the
  // earlier one.
  handlers_[path] = std::move(handler);
}

Handler StubServer::handlerFor(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = handlers_.find(path);
  return it == handlers_.end() ? Handler() : it->second;
}

void StubServer::removeReply(const std::string& path) {
  std::lock_guard lock(mutex_);
  handlers_.erase(path);
}

std::shared_ptr<HeldReplies> StubServer::holdReplies(const std::string& path) {
  auto gate = std::make_shared<HeldReplies::Gate>();
  std::shared_ptr<HeldReplies::Gate> replaced;
  {
    std::lock_guard lock(mutex_);
    auto& slot = gates_[path];
    replaced = std::move(slot);
    slot = gate;
  }
  // The replaced gate is opened so that requests waiting at it are not left behind.
  if (replaced) replaced->openAll();
  return std::make_shared<HeldReplies>(gate);
}

void StubServer::loadFixtures(const nlohmann::json& table) {
  if (!table.is_object()) return;
  for (auto it = table.begin(); it != table.end(); ++it) {
    const auto& v = it.value();
    if (v.is_object() && v.contains("_reply")) {
      const auto& spec = v["_reply"];
      Reply r;
      if (spec.contains("status") && spec["status"].is_number_integer()) r.status = spec["status"].get<int>();
      if (spec.contains("contentType") && spec["contentType"].is_string()) r.contentType = spec["contentType"];
      // A non-string body is sent as its JSON text, and an entry without _reply is served whole as
      // JSON. {"/a": {"_reply": {"status": 500, "body": {"x": 1}}}} answers /a with 500 and
      // {"x":1}.
      if (spec.contains("body")) r.body = spec["body"].is_string() ? spec["body"].get<std::string>() : spec["body"].dump();
      setReply(it.key(), r);
    } else {
      setJSONReply(it.key(), v);
    }
  }
}

bool StubServer::loadFixtureFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  // Parses without exceptions. Invalid JSON gives a discarded value and returns false, as an
  // unreadable file or a non-object table does.
  auto table = nlohmann::json::parse(ss.str(), nullptr, false);
  if (table.is_discarded() || !table.is_object()) return false;
  loadFixtures(table);
  return true;
}

std::vector<RecordedRequest> StubServer::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<RecordedRequest> StubServer::requestsForPath(const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> out;
  for (const auto& r : log_)
    if (r.path == path) out.push_back(r);
  return out;
}

std::optional<RecordedRequest> StubServer::lastRequest() const {
  std::lock_guard lock(mutex_);
  if (log_.empty()) return std::nullopt;
  return log_.back();
}

std::size_t StubServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

void StubServer::clearRequests() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

SignatureCheck StubServer::checkSignature(const RecordedRequest& r) const {
  std::string key;
  // The clientadmin prefix is tested first because it also lies under /dwbbuilder/client/. Paths
  // outside both prefixes count as not signed.
  if (startsWith(r.path, "/dwbbuilder/client/clientadmin/")) key = previewKey_;
  else if (startsWith(r.path, "/dwbbuilder/client/") || startsWith(r.path, "/analytics/metric/")) key = appKey_;
  else return SignatureCheck::NotSigned;
  const std::string marker = "&access_key=";
  // Everything before the last "&access_key=" is what was signed: a=1&b=2&access_key=XYZ signs
  // a=1&b=2 and gives XYZ. A query that starts with access_key has no leading & and counts as
  // Invalid.
  auto at = r.query.rfind(marker);
  if (at == std::string::npos) return SignatureCheck::Invalid;
  std::string signedQuery = r.query.substr(0, at);
  std::string given = r.query.substr(at + marker.size());
  return given == signature(key, signedQuery) ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

Reply StubServer::answer(RecordedRequest& r) {
  std::shared_ptr<HeldReplies::Gate> gate;
  {
    std::lock_guard lock(mutex_);
    // This runs under mutex_, which guards the keys checkSignature reads. The request is logged
    // before any gate, so held requests already show in requests().
    r.signature = checkSignature(r);
    log_.push_back(r);
    if (auto it = gates_.find(r.path); it != gates_.end()) gate = it->second;
  }
  if (gate) gate->pass();
  Handler handler;
  bool reject;
  {
    // The handler and the reject flag are read after the gate, so a handler set while a request
    // was held is the one that answers it.
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(r.path);
    if (it != handlers_.end()) handler = it->second;
    reject = reject_;
  }
  if (r.signature == SignatureCheck::Invalid && reject)
    return Reply::json({{"status", "ERROR"}, {"error_details", "Invalid signature"}}, 401);
  if (!handler) return Reply::json({{"status", "ERROR"}, {"error_details", "Unknown path " + r.path}}, 404);
  // The handler runs outside mutex_, so it may itself register handlers or read the log.
  return handler(r);
}

}  // namespace devserver
