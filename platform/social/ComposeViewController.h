#pragma once
// The system's share sheet of a social service (Facebook, Twitter): a screen
// that posts a text, links and pictures through the account the device
// keeps for that service, available only when such an account is set up.
// The device here keeps none unless a test or the demo says so; the sheet's
// outcome is scripted with finish().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Image.h"
#include "ui/ViewController.h"

namespace social {

enum class ComposeService { Facebook, Twitter };
enum class ComposeResult { Cancelled, Done };

class ComposeViewController : public ui::ViewController {
  friend class ComposeViewControllerTestPeer;
public:
  // The device has an account of the service set up.
  static bool isAvailableForServiceType(ComposeService service);
  // Scripting: sets up (or removes) the device's account of the service.
  static void setServiceAvailable(ComposeService service, bool available);

  // A new sheet of the service; null when the service is not available.
  static std::shared_ptr<ComposeViewController> composeViewControllerForServiceType(ComposeService service);
  explicit ComposeViewController(ComposeService service) : service_(service) {}

  void setInitialText(std::string text) { initialText_ = std::move(text); }
  const std::string& initialText() const { return initialText_; }
  // Attaches a link; false for anything but an http or https address.
  bool addURL(const std::string& url);
  // Attaches a picture; false for none.
  bool addImage(std::shared_ptr<gfx::Image> image);
  const std::vector<std::shared_ptr<gfx::Image>>& images() const { return images_; }
  using CompletionHandler = std::function<void(ComposeResult)>;
  void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }

  // Scripting: the user posts (Done) or cancels; the sheet is dismissed and
  // the completion handler runs once.
  void finish(ComposeResult result);

private:
  ComposeService service_;
  std::string initialText_;
  std::vector<std::string> urls_;
  std::vector<std::shared_ptr<gfx::Image>> images_;
  CompletionHandler completion_;
};

}  // namespace social
