#pragma once
// The Facebook client's feed dialog: a web dialog, shown modally, in which the
// user posts a link to their timeline. It ends with the address the dialog
// finished on (its query names the "post_id" of a post made) or an error. No
// web dialog is drawn here: the dialog shown is kept for tests and the demo,
// which finish it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Error.h"

namespace facebook {

class FeedDialog {
  friend class FeedDialogTestPeer;
public:
  using Handler = std::function<void(const std::string& resultURL, const std::optional<fnd::Error>& error)>;

  // Shows the feed dialog with the parameters ("link", "name", ...); the
  // handler runs once, on the main loop, when the dialog ends.
  static void presentFeedDialogModally(nlohmann::json parameters, Handler handler);

  // Scripting: the dialog shown (null when none), and its end.
  static std::shared_ptr<FeedDialog> shown();
  // The user posted (a result address with "post_id") or closed the dialog
  // (an address without it); the dialog goes away.
  void complete(const std::string& resultURL);
  void fail(const fnd::Error& error);

  FeedDialog(nlohmann::json parameters, Handler handler)
      : parameters_(std::move(parameters)), handler_(std::move(handler)) {}

private:
  void end(const std::string& resultURL, const std::optional<fnd::Error>& error);

  nlohmann::json parameters_;
  Handler handler_;
};

}  // namespace facebook
