#pragma once
// A small local stand-in for the builder, analytics and outside-service
// backends: an HTTP server on 127.0.0.1 (ephemeral port) that answers from
// fixture JSON, checks every request signature, and records every request.
//
// Signed paths: "/dwbbuilder/client/clientadmin/..." with the preview key,
// every other "/dwbbuilder/client/..." and "/analytics/metric/..." with the
// application key. A signed request ends its URL with "&access_key=" and the
// escaped Base64 SHA-256 of the key followed by the query before it; one that
// fails the check gets 401 and {"status":"ERROR","error_details":"Invalid
// signature"}. Other paths are not checked.
//
// The tests start one per fixture; the application uses one as its embedded
// demo backend.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

struct Reply {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // extra headers (e.g. Location)
  // Real time before answering: only for transport timeouts. To order a reply
  // against other events, hold it (StubServer::holdReplies).
  double delaySeconds = 0;

  static Reply json(const nlohmann::json& value, int status = 200);
  static Reply text(std::string body, int status = 200, std::string contentType = "text/plain");
  static Reply redirect(std::string location, int status = 302);
};

// Text made safe inside an HTML page or attribute (& < > ").
std::string escapeHTML(const std::string& text);

enum class SignatureCheck { NotSigned, Valid, Invalid };

struct FilePart {
  std::string name, fileName, contentType, content;
};

struct RecordedRequest {
  std::string method;
  std::string path;    // decoded path
  std::string query;   // raw query text (without "?")
  std::string target;  // raw request target
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Decoded query items in order, and the same as a map (last value wins).
  std::vector<std::pair<std::string, std::string>> queryItems;
  std::map<std::string, std::string> params;
  // Form fields of an urlencoded or multipart body (decoded), and file parts.
  std::map<std::string, std::string> form;
  std::vector<FilePart> files;
  SignatureCheck signature = SignatureCheck::NotSigned;

  std::optional<std::string> header(const std::string& name) const;
  // The query's keys in order (without "access_key" when `withoutSignature`).
  std::vector<std::string> queryKeys(bool withoutSignature = true) const;
  bool has(const std::string& key) const { return params.count(key) != 0; }
  std::string param(const std::string& key) const {
    auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
  }
};

using Handler = std::function<Reply(const RecordedRequest&)>;

// Requests to one path that the server holds until the test lets them go: a
// held request is recorded at once, then waits with its connection open (so
// the client's transfer stays in flight and a test's virtual clock stays
// still) and is answered, by the path's reply at the time, once released.
// Dropping the last handle or stopping the server releases every request.
class HeldReplies {
public:
  ~HeldReplies();
  HeldReplies(const HeldReplies&) = delete;
  HeldReplies& operator=(const HeldReplies&) = delete;

  // Requests that arrived and wait.
  std::size_t heldCount() const;
  // Requests that arrived since holding began (held or released).
  std::size_t arrivedCount() const;
  // Lets the oldest held request through; false when none waits.
  bool releaseOne();
  // Lets every waiting request through; later ones are held again.
  void releaseAll();
  // Lets every request through and holds no more.
  void open();

  struct Gate;
  explicit HeldReplies(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}

private:
  std::shared_ptr<Gate> gate_;
};

class StubServer {
public:
  StubServer();
  ~StubServer();
  StubServer(const StubServer&) = delete;
  StubServer& operator=(const StubServer&) = delete;

  // Binds 127.0.0.1 on an ephemeral port and starts serving; false on failure.
  bool start();
  void stop();
  bool isRunning() const;
  int port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string baseURL() const;

  void setAppKey(std::string key);
  void setPreviewKey(std::string key);
  // When false, signatures are still checked and recorded but never refused.
  void setRejectInvalidSignatures(bool reject);

  // Replies by exact decoded path (any method). Later calls replace earlier ones.
  void setReply(const std::string& path, Reply reply);
  void setJSONReply(const std::string& path, const nlohmann::json& value, int status = 200);
  void setHandler(const std::string& path, Handler handler);
  // The path's handler now (a reply set with setReply included); null for none.
  Handler handlerFor(const std::string& path) const;
  void removeReply(const std::string& path);
  // Holds every later request to the path (see HeldReplies). Holding a path
  // again replaces the earlier hold, which lets its requests go.
  std::shared_ptr<HeldReplies> holdReplies(const std::string& path);
  // A table of path -> reply. A value that is an object with "_reply" holds
  // {"status", "contentType", "body" (text or JSON)}; any other value is the
  // JSON body of a 200 reply.
  void loadFixtures(const nlohmann::json& table);
  // The same table read from a file; false when it cannot be read.
  bool loadFixtureFile(const std::string& path);

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requestsForPath(const std::string& path) const;
  std::optional<RecordedRequest> lastRequest() const;
  std::size_t requestCount() const;
  void clearRequests();

  // Signing as the clients do it (for fixtures and tests).
  static std::string signature(const std::string& key, const std::string& query);

private:
  Reply answer(RecordedRequest& request);
  SignatureCheck checkSignature(const RecordedRequest& request) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::string appKey_, previewKey_;
  bool reject_ = true;
  std::map<std::string, Handler> handlers_;
  std::map<std::string, std::shared_ptr<HeldReplies::Gate>> gates_;
  std::vector<RecordedRequest> log_;
  std::thread thread_;
};

}  // namespace devserver
