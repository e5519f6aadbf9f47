#pragma once
// The Facebook client's share dialog: a link handed to the Facebook
// application, in which the user posts it. It can be shown only while that
// application is on the device (the device here has it only when a test or
// the demo says so). The dialog shown is kept for tests, which end it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fnd/Error.h"

namespace fb {

class ShareDialog {
public:
  // Whether the user posted, or the error the dialog ended with.
  using Handler = std::function<void(bool posted, const std::optional<fnd::Error>& error)>;

  // The Facebook application can take a share now.
  static bool canPresentShareDialog();
  // Scripting: the Facebook application is on the device (or not).
  static void setAvailable(bool available);

  // Hands the link to the Facebook application. False, and nothing shown,
  // when it cannot take it: not available, or a link that is no web address
  // (http or https). The handler runs once, on the main loop, when the
  // dialog ends.
  static bool presentShareDialogWithLink(const std::string& link, Handler handler);

  // Scripting: the dialog shown (null when none), and its end.
  static std::shared_ptr<ShareDialog> shown();
  const std::string& link() const { return link_; }
  void complete(bool posted);
  void fail(const fnd::Error& error);

  ShareDialog(std::string link, Handler handler) : link_(std::move(link)), handler_(std::move(handler)) {}

private:
  void end(bool posted, const std::optional<fnd::Error>& error);

  std::string link_;
  Handler handler_;
};

}  // namespace fb
