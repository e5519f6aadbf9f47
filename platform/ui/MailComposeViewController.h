#pragma once
// The system's mail composer: a screen with the recipients, the subject and
// the body a caller fills in, and "Cancel" and "Send" buttons. No mail leaves
// the device here: the message is kept for tests and the demo, and the
// composer's end (sent, saved as a draft, cancelled or failed) goes to its
// delegate, which dismisses it. Whether the device can send mail at all (an
// account is set up) is a device setting, on unless a test says otherwise.
//
// The readable screen shows it as "To: ...", "Subject: ...", the body and
// the two buttons, so a person at the console can tap "Send" or "Cancel".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/Error.h"
#include "ui/ViewController.h"

namespace ui {

class Button;
class Label;
class MailComposeViewController;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

class MailComposeViewControllerDelegate {
public:
  virtual ~MailComposeViewControllerDelegate() = default;
  // The delegate dismisses the composer.
  virtual void mailComposeControllerDidFinishWithResult(MailComposeViewController& controller,
                                                        MailComposeResult result,
                                                        const std::optional<fnd::Error>& error) = 0;
};

class MailComposeViewController : public ViewController {
  friend class MailComposeViewControllerTestPeer;
public:
  // The device has a mail account set up.
  static bool canSendMail();
  // Scripting: sets up (or removes) the device's mail account.
  static void setCanSendMail(bool can);

  std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
  void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> d) { delegate_ = std::move(d); }

  void setSubject(std::string subject);
  const std::string& subject() const { return subject_; }
  void setToRecipients(std::vector<std::string> recipients);
  const std::vector<std::string>& toRecipients() const { return to_; }
  void setMessageBody(std::string body, bool isHTML);
  bool isBodyHTML() const { return bodyIsHTML_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // The user's end of the message (the buttons call it with Sent and
  // Cancelled); the delegate hears of it once.
  void finish(MailComposeResult result);
  bool isFinished() const { return finished_; }

private:
  void fill();

  std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
  std::string subject_;
  std::vector<std::string> to_;
  std::string body_;
  bool bodyIsHTML_ = false;
  bool finished_ = false;
  std::shared_ptr<Button> cancel_, send_;
  std::shared_ptr<Label> toLabel_, subjectLabel_, bodyLabel_;
};

}  // namespace ui
