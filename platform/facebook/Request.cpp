/*
 * Builds Graph requests against the host named in the main bundle's Info settings and runs them as
 * HTTP operations on one shared queue. A path's own query and the parameters become either the URL
 * query (GET, DELETE, sendPlain) or a form body. start ties each operation's completion to a
 * callback that the owning RequestConnection's cancelled flag silences. startWithCompletionHandler
 * adds the session token and turns status and body into a JSON result or a makeHTTPError error.
 * With no host configured, the handler still runs later on the main run loop with a status-0
 * error.
 */
#include "facebook/Request.h"

#include <utility>
#include <vector>

#include "facebook/Errors.h"
#include "facebook/Session.h"
#include "fnd/Bundle.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "net/HTTPRequestOperation.h"
#include "net/OperationQueue.h"
#include "net/QueryString.h"

namespace fb {

namespace {

struct GraphQueue {
  std::shared_ptr<net::OperationQueue> queue = net::OperationQueue::make(4);
};

std::shared_ptr<net::OperationQueue> graphQueue() { return fnd::shared<GraphQueue>()->queue; }

// Parameter values as text: strings as they are, booleans as true/false, numbers in decimal or
// JSON form, and objects and arrays as JSON text. A null gives nothing, so that parameter is
// dropped.
std::optional<std::string> valueText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? std::string("true") : std::string("false");
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number_unsigned()) return std::to_string(value.get<unsigned long long>());
  if (value.is_number_float()) return value.dump();
  if (value.is_object() || value.is_array()) return value.dump();
  return std::nullopt;
}

// The path without its query, and the query's items followed by the parameters.
std::pair<std::string, std::vector<std::pair<std::string, std::string>>> splitPath(const std::string& graphPath,
                                                                                   const nlohmann::json& parameters) {
  std::vector<std::pair<std::string, std::string>> items;
  std::string path = graphPath;
  // For example, "me?fields=id" with {"limit": 5} gives path "/me" and items fields=id then
  // limit=5; a key present in both places is sent twice.
  if (auto q = path.find('?'); q != std::string::npos) {
    items = net::parseQuery(std::string_view(path).substr(q + 1));
    path.resize(q);
  }
  if (parameters.is_object()) {
    for (const auto& [key, value] : parameters.items()) {
      if (auto text = valueText(value)) items.emplace_back(key, *text);
    }
  }
  // A missing leading slash is added so that host + path forms an address.
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  return {path, items};
}

using Done = std::function<void(const std::shared_ptr<RequestConnection>&, int, const fnd::Data&,
                                 const std::optional<fnd::Error>&)>;

std::shared_ptr<RequestConnection> start(net::URLRequest request, Done done) {
  auto operation = net::HTTPRequestOperation::make(std::move(request));
  operation->setAcceptableStatusCodes(100, 599);  // Graph errors come with their status; we read them ourselves
  auto connection = std::make_shared<RequestConnection>(operation);
  // The callbacks hold the connection weakly: the operation belongs to it.
  std::weak_ptr<RequestConnection> weak = connection;
  auto cancelled = connection->cancelledFlag();
  operation->setCompletionBlockWithSuccess(
      [weak, cancelled, done](const net::OperationPtr& op, const nlohmann::json&) {
        // A cancelled connection never reports; if the connection itself is gone, the handler
        // receives a null connection.
        if (*cancelled) return;
        auto response = op->response();
        // No response object reads as status 0.
        done(weak.lock(), response ? response->statusCode : 0, op->responseData(), std::nullopt);
      },
      [weak, cancelled, done](const net::OperationPtr&, const fnd::Error& error) {
        if (*cancelled) return;
        done(weak.lock(), 0, {}, error);
      });
  graphQueue()->addOperation(operation);
  return connection;
}

std::shared_ptr<RequestConnection> failSoon(std::function<void()> report) {
  // Posting defers the report, so the caller holds the returned connection, which has no
  // operation, before the handler runs.
  fnd::RunLoop::main().post(std::move(report));
  return std::make_shared<RequestConnection>(nullptr);
}

}  // namespace

Request::Request(std::shared_ptr<Session> session, std::string graphPath, nlohmann::json parameters,
                 std::string httpMethod)
    : session_(std::move(session)),
      graphPath_(std::move(graphPath)),
      parameters_(parameters.is_object() ? std::move(parameters) : nlohmann::json::object()),
      httpMethod_(std::move(httpMethod)) {}

Request Request::requestForMe() {
  auto session = Session::activeSession();
  // A closed active session is not attached, so the request goes out without a token.
  return Request(session->isOpen() ? session : nullptr, "me");
}

std::shared_ptr<RequestConnection> Request::startForMeWithCompletionHandler(Handler handler) {
  return requestForMe().startWithCompletionHandler(std::move(handler));
}

std::shared_ptr<RequestConnection> Request::startWithGraphPath(const std::string& graphPath, Handler handler) {
  auto session = Session::activeSession();
  return Request(session->isOpen() ? session : nullptr, graphPath).startWithCompletionHandler(std::move(handler));
}

std::optional<std::string> Request::graphHost() {
  auto host = fnd::Bundle::main()->infoString(kGraphHostInfoKey);
  if (!host || host->empty()) return std::nullopt;
  std::string text = *host;
  while (!text.empty() && text.back() == '/') text.pop_back();
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> Request::graphURL(const std::string& graphPath, const nlohmann::json& parameters) {
  auto host = graphHost();
  if (!host) return std::nullopt;
  auto [path, items] = splitPath(graphPath, parameters);
  std::string url = *host + path;
  if (!items.empty()) url += "?" + net::formText(items);
  return url;
}

std::shared_ptr<RequestConnection> Request::startWithCompletionHandler(Handler handler) const {
  nlohmann::json parameters = parameters_;
  // The token is added only for an open session with a non-empty token, and only when the caller
  // has not set access_token.
  if (session_ && session_->isOpen() && !session_->accessToken().empty() && !parameters.contains("access_token"))
    parameters["access_token"] = session_->accessToken();

  auto host = graphHost();
  if (!host) {
    DWLog("No Graph host is configured (%s)", kGraphHostInfoKey);
    return failSoon([handler] {
      if (handler) handler(nullptr, nullptr, makeHTTPError(0, nullptr, {}, nullptr));
    });
  }

  net::URLRequest request;
  request.method = httpMethod_;
  if (httpMethod_ == "GET" || httpMethod_ == "DELETE") {
    // GET and DELETE carry everything in the query.
    request.url = *graphURL(graphPath_, parameters);
  } else {
    // Other methods post the items, including those from the path's own query, as a form body to
    // the bare path.
    auto [path, items] = splitPath(graphPath_, parameters);
    request.url = *host + path;
    std::string body = net::formText(items);
    request.body.assign(body.begin(), body.end());
    request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
  }
  // Kept for error reports; makeHTTPError drops its query, which carries the token.
  const std::string url = request.url;

  return start(std::move(request), [handler, url](const std::shared_ptr<RequestConnection>& connection, int status,
                                                 const fnd::Data& body, const std::optional<fnd::Error>& transport) {
    if (!handler) return;
    if (transport) {
      handler(connection, nullptr, makeHTTPError(0, nullptr, url, &*transport));
      return;
    }
    // A body that is not JSON parses to null.
    nlohmann::json parsed = fnd::parseJson(body).value_or(nullptr);
    const bool graphError = parsed.is_object() && parsed.contains("error");
    // Any status outside 200-299, or a 2xx reply whose object has "error", fails, and the parsed
    // body (possibly null) is still passed along.
    if (status < 200 || status > 299 || graphError) {
      handler(connection, parsed, makeHTTPError(status, parsed, url));
      return;
    }
    if (!parsed.is_object() && !parsed.is_array()) {
      // A scalar or non-JSON reply, e.g. a body of true, is wrapped as
      // {"FACEBOOK_NON_JSON_RESULT": "true"} with the raw body text.
      parsed = {{"FACEBOOK_NON_JSON_RESULT", std::string(body.begin(), body.end())}};
    }
    handler(connection, parsed, std::nullopt);
  });
}

std::shared_ptr<RequestConnection> Request::sendPlain(const std::string& method, const std::string& graphPath,
                                                      const nlohmann::json& parameters, PlainHandler handler) {
  auto url = graphURL(graphPath, parameters);
  if (!url) {
    DWLog("No Graph host is configured (%s)", kGraphHostInfoKey);
    return failSoon([handler] {
      if (handler) handler(0, {}, makeHTTPError(0, nullptr, {}, nullptr));
    });
  }
  net::URLRequest request;
  request.method = method;
  request.url = *url;
  return start(std::move(request), [handler](const std::shared_ptr<RequestConnection>&, int status, const fnd::Data& body,
                                             const std::optional<fnd::Error>& error) {
    // Status and body pass through unchecked: no token, no Graph error detection, and a transport
    // failure arrives as status 0 with empty data.
    if (handler) handler(status, body, error);
  });
}

}  // namespace fb
