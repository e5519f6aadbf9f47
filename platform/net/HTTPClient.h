#pragma once
// An HTTP client bound to a base URL: default headers, parameter encodings,
// request builders, JSON and raw-data request operations on its own operation
// queue, and reachability monitoring of its base host.
//
// Request builders: requestWithMethod() puts the parameters of GET, HEAD and
// DELETE into the URL query; every other method gets them both as the body
// (by the parameter encoding) and in the URL query. A "httpPostBody"
// parameter is the body itself (a text as UTF-8, an object as its query text)
// and is sent with an empty value in the query. oldRequestWithMethod() is the
// plain builder: only GET uses the query, every other method the body alone.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/HTTPRequestOperation.h"
#include "net/MultipartFormData.h"
#include "net/OperationQueue.h"
#include "net/QueryString.h"
#include "net/Reachability.h"
#include "net/URL.h"
#include "net/URLRequest.h"

namespace net {

enum class ParameterEncoding { Form, JSON, PropertyList };
enum class OperationKind { Raw, JSON };

// Posted on the main loop (object: the client) whenever the reachability of a
// client's base host changes; userInfo "status" holds the int status.
inline constexpr const char* kHTTPClientReachabilityDidChangeNotification = "net.httpclient.reachability.change";

class HTTPClient : public std::enable_shared_from_this<HTTPClient> {
public:
  // A client for the base URL, monitoring its host; nullptr when the URL is not
  // an absolute http(s) URL.
  static std::shared_ptr<HTTPClient> clientWithBaseURL(const std::string& baseURL);
  explicit HTTPClient(const std::string& baseURL);
  virtual ~HTTPClient();
  HTTPClient(const HTTPClient&) = delete;
  HTTPClient& operator=(const HTTPClient&) = delete;

  // False when the base URL could not be read.
  bool isValid() const { return valid_; }
  // Starts watching the base host; subclasses made with make_shared call it
  // once after construction (clientWithBaseURL does it).
  void startMonitoring();

  const URL& baseURL() const { return baseURL_; }
  const HeaderFields& defaultHeaders() const { return defaultHeaders_; }
  void setDefaultHeader(const std::string& field, std::optional<std::string> value);
  std::optional<std::string> defaultValueForHeader(const std::string& field) const;
  ParameterEncoding parameterEncoding() const { return encoding_; }
  void setParameterEncoding(ParameterEncoding e) { encoding_ = e; }
  // The IANA name of the string encoding (always UTF-8).
  std::string stringEncodingName() const { return "utf-8"; }
  OperationKind operationKind() const { return operationKind_; }
  void registerOperationKind(OperationKind kind) { operationKind_ = kind; }
  double timeoutInterval() const { return timeout_; }
  void setTimeoutInterval(double seconds) { timeout_ = seconds; }

  const std::shared_ptr<OperationQueue>& operationQueue() const { return queue_; }
  ReachabilityStatus networkReachabilityStatus() const { return status_; }
  // Runs after the client has recorded a new status and (un)suspended its queue.
  void setReachabilityStatusChangeBlock(std::function<void(ReachabilityStatus)> block) {
    statusBlock_ = std::move(block);
  }

  // Parameters: a JSON object, or null for none.
  URLRequest requestWithMethod(const std::string& method, const std::string& path,
                               const Parameters& parameters = nullptr) const;
  // The same builder on another base (an absolute URL).
  URLRequest requestWithMethodRelativeTo(const URL& base, const std::string& method, const std::string& path,
                                         const Parameters& parameters) const;
  URLRequest oldRequestWithMethod(const std::string& method, const std::string& path,
                                  const Parameters& parameters = nullptr) const;
  // Multipart body: every parameter becomes a form field (query order,
  // unescaped names), then `constructBody` adds its parts. No query is added.
  URLRequest multipartFormRequestWithMethod(const std::string& method, const std::string& path,
                                            const Parameters& parameters,
                                            const std::function<void(MultipartFormData&)>& constructBody) const;

  // An operation of the registered kind with the two callbacks.
  OperationPtr HTTPRequestOperationWithRequest(const URLRequest& request, SuccessCallback success,
                                               FailureCallback failure) const;
  void enqueueHTTPRequestOperation(const OperationPtr& operation);
  // Cancels queued operations whose method and URL path match (empty: any).
  void cancelAllHTTPOperations(const std::string& method = {}, const std::string& path = {});

  // Convenience sends through requestWithMethod().
  OperationPtr getPath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                       FailureCallback failure);
  OperationPtr postPath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                        FailureCallback failure);
  OperationPtr putPath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                       FailureCallback failure);
  OperationPtr deletePath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                          FailureCallback failure);
  OperationPtr patchPath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                         FailureCallback failure);
  // A POST built with oldRequestWithMethod().
  OperationPtr oldPostPath(const std::string& path, const Parameters& parameters, SuccessCallback success,
                           FailureCallback failure);

  // The default "User-Agent" and "Accept-Language" values of new clients.
  static std::string defaultUserAgent();
  static std::string defaultAcceptLanguage();

protected:
  // Appends the query text to the URL after "?", or "&" when it has one.
  static void appendQueryTo(std::string& url, const std::string& query);

private:
  URLRequest buildRequest(const URL& base, const std::string& method, const std::string& path,
                          const Parameters& parameters, bool changed) const;
  OperationPtr send(const std::string& method, const std::string& path, const Parameters& parameters,
                    SuccessCallback success, FailureCallback failure, bool old);
  void reachabilityChanged(ReachabilityStatus status);

  bool valid_ = false;
  URL baseURL_;
  HeaderFields defaultHeaders_;
  ParameterEncoding encoding_ = ParameterEncoding::Form;
  OperationKind operationKind_ = OperationKind::Raw;
  double timeout_ = 60;
  std::shared_ptr<OperationQueue> queue_ = OperationQueue::make();
  std::shared_ptr<Reachability> reachability_;
  ReachabilityStatus status_ = ReachabilityStatus::Unknown;
  std::function<void(ReachabilityStatus)> statusBlock_;
};

}  // namespace net
