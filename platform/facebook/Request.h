#pragma once
// Graph API requests over the HTTP client.
//
// The Graph host is the Info setting "DWFacebookGraphHost" (scheme, host and
// optional port, e.g. "http://127.0.0.1:8080"); without it no request is sent
// and the completion gets an error. Every parameter, the access token
// included, is percent-escaped into the query (GET, DELETE) or the form body
// (POST); a graph path may carry its own query ("me?fields=picture"), whose
// items join the parameters.
//
// The completion runs once on the main loop with the connection, the reply
// (a JSON object, or {"FACEBOOK_NON_JSON_RESULT": text} for a reply that is
// not JSON) and, for a failure, an error of code kErrorHTTPError carrying the
// HTTP status and the parsed reply (see ErrorUtility). A cancelled request
// never completes.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "facebook/RequestConnection.h"
#include "fnd/Data.h"
#include "fnd/Error.h"

namespace fb {

class Session;

inline constexpr const char* kGraphHostInfoKey = "DWFacebookGraphHost";

class Request {
  friend class RequestTestPeer;
public:
  using Handler = std::function<void(const std::shared_ptr<RequestConnection>&, const nlohmann::json& result,
                                     const std::optional<fnd::Error>& error)>;
  // A plain exchange: the reply body and status whatever the status, or the
  // transport error.
  using PlainHandler =
      std::function<void(int statusCode, const fnd::Data& body, const std::optional<fnd::Error>& error)>;

  // A request on `session` (may be null: no access token is added; an open
  // session adds its token unless the parameters carry one).
  Request(std::shared_ptr<Session> session, std::string graphPath, nlohmann::json parameters = nlohmann::json::object(),
          std::string httpMethod = "GET");

  // "me" on the active session when it is open, without a session otherwise.
  static Request requestForMe();
  static std::shared_ptr<RequestConnection> startForMeWithCompletionHandler(Handler handler);
  // A GET of `graphPath` on the active session (when open).
  static std::shared_ptr<RequestConnection> startWithGraphPath(const std::string& graphPath, Handler handler);

  std::shared_ptr<RequestConnection> startWithCompletionHandler(Handler handler) const;

  const std::string& graphPath() const { return graphPath_; }
  const std::string& httpMethod() const { return httpMethod_; }

  // The Graph host setting, without a trailing "/"; nullopt when unset.
  static std::optional<std::string> graphHost();
  // Host + "/" + path + "?" + escaped query of the path's own items and
  // `parameters` (texts, numbers, booleans). nullopt without a host.
  static std::optional<std::string> graphURL(const std::string& graphPath, const nlohmann::json& parameters);
  // Sends `method` to graphURL(path, parameters) with an empty body and hands
  // back whatever reply comes (the direct calls of the backend client).
  static std::shared_ptr<RequestConnection> sendPlain(const std::string& method, const std::string& graphPath,
                                                      const nlohmann::json& parameters, PlainHandler handler);

private:
  std::shared_ptr<Session> session_;
  std::string graphPath_;
  nlohmann::json parameters_;
  std::string httpMethod_;
};

}  // namespace fb
