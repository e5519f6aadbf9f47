#pragma once
// The backend's search over all videos, one at a time: a new search cancels
// the one before, whose reply is then dropped, and so does cancel() or the
// end of the owner. The callbacks run on the main loop, only for the newest
// search.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fnd/Error.h"
#include "net/HTTPRequestOperation.h"
#include "sdk/DataObjects/DWVideo.h"

class DWVideoSearch {
public:
  using Success = std::function<void(const std::vector<std::shared_ptr<DWVideo>>&)>;
  using Failure = std::function<void(const fnd::Error&)>;

  DWVideoSearch();
  ~DWVideoSearch();
  DWVideoSearch(const DWVideoSearch&) = delete;
  DWVideoSearch& operator=(const DWVideoSearch&) = delete;

  // Sends the query as it stands (an empty one included); without a backend
  // client the failure runs at once.
  void start(const std::string& query, Success success, Failure failure);
  void cancel();
  bool isRunning() const;
  // The request under way, when any.
  net::OperationPtr operation() const;

  // The "Search Results" alert of a failed search: a search that failed
  // found nothing out, so it gives the backend's refusal in its own words,
  // or says that the connection failed.
  static void showFailureAlert(const fnd::Error& error);

private:
  struct State;
  std::shared_ptr<State> state_;
};
