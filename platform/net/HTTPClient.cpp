/*
 * Builds requests against one base URL and runs them as operations on the client's own queue,
 * which is suspended while the base host is unreachable. Every builder goes through buildRequest:
 * it resolves the path, copies the default headers and timeout, then puts the parameters in the
 * query, the body or both, by method and the changed flag. send picks the builder, wraps the
 * request in an operation of the registered kind and enqueues it. Reachability reaches the client
 * through a weak pointer, so monitoring needs a shared_ptr owner.
 */
#include "net/HTTPClient.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "fnd/RunLoop.h"
#include "fnd/NotificationCenter.h"
#include "net/InfoSettings.h"
#include "net/PropertyList.h"

namespace net {

namespace {

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

fnd::Data bytes(const std::string& s) { return fnd::Data(s.begin(), s.end()); }

}  // namespace

std::shared_ptr<HTTPClient> HTTPClient::clientWithBaseURL(const std::string& baseURL) {
  auto client = std::make_shared<HTTPClient>(baseURL);
  // An invalid client is dropped before monitoring starts, so no reachability handler is
  // registered for it.
  if (!client->isValid()) return nullptr;
  client->startMonitoring();
  return client;
}

HTTPClient::HTTPClient(const std::string& baseURL) {
  // A URL that fails to parse or is not http(s) leaves baseURL_ default and valid_ false, but the
  // default headers are still set.
  if (auto url = URL::parse(baseURL); url && url->isHTTP()) {
    baseURL_ = *url;
    valid_ = true;
  }
  setDefaultHeader("Accept-Language", defaultAcceptLanguage());
  setDefaultHeader("User-Agent", defaultUserAgent());
}

HTTPClient::~HTTPClient() {
  if (reachability_) reachability_->stopNotifier();
}

std::string HTTPClient::defaultUserAgent() {
  std::string name = infoString("CFBundleName").value_or("ChannelApp");
  // Version falls back from the short version to the build version to "0"; with no bundle info at
  // all the agent is "ChannelApp/0 (Linux)".
  std::string version = infoString("CFBundleShortVersionString").value_or(infoString("CFBundleVersion").value_or("0"));
  return name + "/" + version + " (Linux)";
}

std::string HTTPClient::defaultAcceptLanguage() {
  const char* env = std::getenv("LANGUAGE");
  if (!env || !*env) env = std::getenv("LANG");
  std::string lang = env && *env ? env : "en";
  // Drops encoding and modifier suffixes, then turns underscores into hyphens: LANG "pt_BR.UTF-8"
  // becomes "pt-BR", giving "pt-BR;q=1, pt;q=0.9", while "C.UTF-8" becomes "C" and then "en;q=1".
  lang = lang.substr(0, lang.find_first_of(".@:"));
  std::replace(lang.begin(), lang.end(), '_', '-');
  if (lang.empty() || lang == "C" || lang == "POSIX") lang = "en";
  std::string primary = lang.substr(0, lang.find('-'));
  if (primary == lang) return lang + ";q=1";
  return lang + ";q=1, " + primary + ";q=0.9";
}

void HTTPClient::startMonitoring() {
  if (!valid_ || reachability_) return;
  reachability_ = Reachability::forHost(baseURL_.host);
  // weak_from_this is empty unless a shared_ptr owns the client, and then the handler does
  // nothing; the weak capture also lets the client be destroyed while the notifier runs, its
  // destructor stopping it.
  std::weak_ptr<HTTPClient> weak = weak_from_this();
  reachability_->setStatusHandler([weak](ReachabilityStatus status) {
    if (auto self = weak.lock()) self->reachabilityChanged(status);
  });
  reachability_->startNotifier();
}

void HTTPClient::reachabilityChanged(ReachabilityStatus status) {
  status_ = status;
  const bool reachable = status == ReachabilityStatus::ReachableViaWiFi || status == ReachabilityStatus::ReachableViaWWAN;
  // Only the WiFi and WWAN statuses count as reachable; Unknown or any other status suspends the
  // queue, so queued operations wait.
  queue_->setSuspended(!reachable);
  if (statusBlock_) {
    // The block is copied before it runs, so a block that replaces or clears statusBlock_ does not
    // destroy itself mid-call.
    auto block = statusBlock_;
    block(status);
  }
  fnd::Dictionary info;
  info.set(kReachabilityStatusKey, static_cast<int>(status));
  // shared_from_this needs a shared owner; the status is posted as its int value.
  fnd::NotificationCenter::defaultCenter().post(kHTTPClientReachabilityDidChangeNotification, shared_from_this(),
                                                std::move(info));
}

void HTTPClient::setDefaultHeader(const std::string& field, std::optional<std::string> value) {
  setHeaderValue(defaultHeaders_, field, std::move(value));
}

std::optional<std::string> HTTPClient::defaultValueForHeader(const std::string& field) const {
  return headerValue(defaultHeaders_, field);
}

void HTTPClient::appendQueryTo(std::string& url, const std::string& query) {
  url.reserve(url.size() + 1 + query.size());
  // A URL that already has a query gets "&", so "/a?x=1" plus "y=2" gives "/a?x=1&y=2".
  url += url.find('?') != std::string::npos ? '&' : '?';
  url += query;
}

URLRequest HTTPClient::buildRequest(const URL& base, const std::string& method, const std::string& path,
                                    const Parameters& parameters, bool changed) const {
  URLRequest request;
  request.method = upper(method);
  auto resolved = base.resolve(path);
  // When the path does not resolve against the base, the raw path string is used as the URL.
  request.url = resolved ? resolved->absoluteString() : path;
  request.headers = defaultHeaders_;
  request.timeoutInterval = timeout_;
  // Null parameters add no query, no body and no Content-Type.
  if (parameters.is_null()) return request;

  // GET always uses the query; HEAD and DELETE use it only in the changed builder, so
  // oldRequestWithMethod sends their parameters as a body.
  const bool queryOnly = request.method == "GET" || (changed && (request.method == "HEAD" || request.method == "DELETE"));
  if (queryOnly) {
    appendQueryTo(request.url, queryString(parameters));
    return request;
  }

  const std::string charset = stringEncodingName();
  // httpPostBody is honoured only by the changed builder and only when the parameters are an
  // object.
  const bool hasPostBody = changed && parameters.is_object() && parameters.contains("httpPostBody");
  switch (encoding_) {
    case ParameterEncoding::Form: {
      request.setValueForHTTPHeaderField("application/x-www-form-urlencoded; charset=" + charset, "Content-Type");
      if (hasPostBody) {
        const auto& value = parameters.at("httpPostBody");
        if (value.is_object()) request.body = bytes(queryString(value));
        else request.body = bytes(parameterText(value));
      } else {
        request.body = bytes(queryString(parameters));
      }
      break;
    }
    case ParameterEncoding::JSON:
      request.setValueForHTTPHeaderField("application/json; charset=" + charset, "Content-Type");
      request.body = bytes(parameters.dump());
      break;
    case ParameterEncoding::PropertyList:
      request.setValueForHTTPHeaderField("application/x-plist; charset=" + charset, "Content-Type");
      request.body = bytes(xmlPropertyList(parameters));
      break;
  }
  // The old builder stops here, so methods that carry a body get no query.
  if (!changed) return request;
  Parameters inQuery = parameters;
  // The query repeats every body parameter, with httpPostBody kept but emptied: under Form,
  // {"a":1,"httpPostBody":"x"} sends body "x" and a query holding a and an empty httpPostBody.
  if (hasPostBody) inQuery["httpPostBody"] = "";
  appendQueryTo(request.url, queryString(inQuery));
  return request;
}

URLRequest HTTPClient::requestWithMethod(const std::string& method, const std::string& path,
                                         const Parameters& parameters) const {
  return buildRequest(baseURL_, method, path, parameters, true);
}

URLRequest HTTPClient::requestWithMethodRelativeTo(const URL& base, const std::string& method, const std::string& path,
                                                   const Parameters& parameters) const {
  return buildRequest(base, method, path, parameters, true);
}

URLRequest HTTPClient::oldRequestWithMethod(const std::string& method, const std::string& path,
                                            const Parameters& parameters) const {
  return buildRequest(baseURL_, method, path, parameters, false);
}

URLRequest HTTPClient::multipartFormRequestWithMethod(const std::string& method, const std::string& path,
                                                      const Parameters& parameters,
                                                      const std::function<void(MultipartFormData&)>& constructBody) const {
  // Null parameters make buildRequest skip both query and body, leaving URL, method, default
  // headers and timeout for the form to complete.
  URLRequest request = buildRequest(baseURL_, method, path, nullptr, true);
  MultipartFormData form;
  for (const auto& pair : queryPairs(parameters)) {
    fnd::Data value;
    // Binary values go in byte for byte, null values as empty parts, and all others as their
    // parameterText.
    if (pair.value.is_binary()) value.assign(pair.value.get_binary().begin(), pair.value.get_binary().end());
    else if (!pair.value.is_null()) value = bytes(parameterText(pair.value));
    form.appendPartWithFormData(value, pair.name);
  }
  if (constructBody) constructBody(form);
  request.setValueForHTTPHeaderField(form.contentType(), "Content-Type");
  request.body = form.body();
  return request;
}

OperationPtr HTTPClient::HTTPRequestOperationWithRequest(const URLRequest& request, SuccessCallback success,
                                                         FailureCallback failure) const {
  // The kind is read when the operation is made, so changing it later leaves operations already
  // built unchanged.
  OperationPtr op = operationKind_ == OperationKind::JSON ? JSONRequestOperation::make(request)
                                                          : HTTPRequestOperation::make(request);
  op->setCompletionBlockWithSuccess(std::move(success), std::move(failure));
  return op;
}

void HTTPClient::enqueueHTTPRequestOperation(const OperationPtr& operation) { queue_->addOperation(operation); }

void HTTPClient::cancelAllHTTPOperations(const std::string& method, const std::string& path) {
  for (auto& op : queue_->operations()) {
    // An empty method or path matches any; the method is upper-cased to match the form
    // buildRequest stores.
    if (!method.empty() && upper(method) != op->request().method) continue;
    if (!path.empty()) {
      auto url = URL::parse(op->request().url);
      auto wanted = baseURL_.resolve(path);
      // Both paths are resolved and only their path parts compared, so query and host are ignored;
      // a URL that does not parse never matches.
      if (!url || !wanted || url->path != wanted->path) continue;
    }
    op->cancel();
  }
}

OperationPtr HTTPClient::send(const std::string& method, const std::string& path, const Parameters& parameters,
                              SuccessCallback success, FailureCallback failure, bool old) {
  auto request = old ? oldRequestWithMethod(method, path, parameters) : requestWithMethod(method, path, parameters);
  auto op = HTTPRequestOperationWithRequest(request, std::move(success), std::move(failure));
  enqueueHTTPRequestOperation(op);
  return op;
}

OperationPtr HTTPClient::getPath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                                 FailureCallback failure) {
  return send("GET", path, parameters, std::move(success), std::move(failure), false);
}
OperationPtr HTTPClient::postPath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                                  FailureCallback failure) {
  return send("POST", path, parameters, std::move(success), std::move(failure), false);
}
OperationPtr HTTPClient::putPath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                                 FailureCallback failure) {
  return send("PUT", path, parameters, std::move(success), std::move(failure), false);
}
OperationPtr HTTPClient::deletePath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                                    FailureCallback failure) {
  return send("DELETE", path, parameters, std::move(success), std::move(failure), false);
}
OperationPtr HTTPClient::patchPath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                                   FailureCallback failure) {
  return send("PATCH", path, parameters, std::move(success), std::move(failure), false);
}
OperationPtr HTTPClient::oldPostPath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                                     FailureCallback failure) {
  return send("POST", path, parameters, std::move(success), std::move(failure), true);
}

}  // namespace net
