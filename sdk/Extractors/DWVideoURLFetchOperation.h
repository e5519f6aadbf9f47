#pragma once
// A video's stream address asked of the builder backend, in two signed
// requests: "urlapi/generate" for the video, whose reply body (a page) is
// kept as it comes, then "urlapi/fetchURL" with those bytes as its body,
// whose JSON reply names the address. The requests are built and signed by
// DWBuilderClient but sent here: the client's offline alert and reply
// envelope do not apply.
//
// Whatever the outcome, the caller gets the generate reply's bytes when that
// request succeeded, so that it can extract the address on the device.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fnd/Data.h"
#include "fnd/Error.h"
#include "net/HTTPRequestOperation.h"

class DWVideo;

class DWVideoURLFetchOperation : public net::HTTPRequestOperation {
public:
  using Success = std::function<void(const std::string& url, const fnd::Data& htmlData)>;
  using Failure = std::function<void(const fnd::Error& error, const std::optional<fnd::Data>& htmlData)>;

  DWVideoURLFetchOperation(net::URLRequest request, std::shared_ptr<DWVideo> video);

  // Makes the operation for the video and starts it at once; exactly one of
  // the callbacks runs, on the main loop. Failure gets the generate reply's
  // bytes unless the generate request itself failed. Without a backend client
  // (or a video) failure runs with an error of the builder domain and null
  // is returned.
  static std::shared_ptr<DWVideoURLFetchOperation> startURLFetchOperationWithDWVideo(
      const std::shared_ptr<DWVideo>& video, Success success, Failure failure);
  // The generate request of the shared backend client for the video, not
  // started; null without a client or a video.
  static std::shared_ptr<DWVideoURLFetchOperation> initWithVideo(const std::shared_ptr<DWVideo>& video);

  const std::shared_ptr<DWVideo>& video() const { return video_; }
  void setVideo(std::shared_ptr<DWVideo> video) { video_ = std::move(video); }

  // The address a "urlapi/fetchURL" reply names, or the error it stands for
  // (builder domain: 2 for a reply that is no object or an address that is no
  // http(s) URL, 0 for a refusal or anything else).
  struct Evaluation {
    std::optional<std::string> url;
    std::optional<fnd::Error> error;
  };
  static Evaluation evaluateFetchReply(const nlohmann::json& reply);

  // Success runs with the stream address (a JSON text); the fetch request
  // goes out from the generate request's success, with the same callback
  // queues.
  void setCompletionBlockWithSuccess(net::SuccessCallback success, net::FailureCallback failure) override;

private:
  std::shared_ptr<DWVideo> video_;
};
