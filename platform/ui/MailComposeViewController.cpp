/*
 * A mail composer screen whose fields a caller sets, with Cancel and Send buttons that report the
 * result to a delegate. Setters store the fields and call fill, which writes them into the labels
 * only once viewDidLoad has made them. viewDidLoad calls fill itself, so values set earlier still
 * show up. finish reports at most one result.
 */
#include "ui/MailComposeViewController.h"

#include <atomic>

#include "fnd/ProcessState.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace ui {

namespace {

struct MailAccount {
  // Process-wide through fnd::shared, and atomic so reads and writes from several threads do not
  // race; on until setCanSendMail turns it off.
  std::atomic<bool> canSend{true};
};

constexpr double kBarHeight = 64;
constexpr double kLineHeight = 30;
constexpr double kMargin = 10;

// Example: {"a", "b"} gives "a, b"; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : ", ") + t;
  return out;
}

}  // namespace

bool MailComposeViewController::canSendMail() { return fnd::shared<MailAccount>()->canSend; }
void MailComposeViewController::setCanSendMail(bool can) { fnd::shared<MailAccount>()->canSend = can; }

void MailComposeViewController::setSubject(std::string subject) {
  subject_ = std::move(subject);
  fill();
}

void MailComposeViewController::setToRecipients(std::vector<std::string> recipients) {
  to_ = std::move(recipients);
  fill();
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
  body_ = std::move(body);
  bodyIsHTML_ = isHTML;
  fill();
}

void MailComposeViewController::viewDidLoad() {
  view()->setBackgroundColor(gfx::Color::whiteColor());
  std::weak_ptr<MailComposeViewController> weak =
      std::static_pointer_cast<MailComposeViewController>(shared_from_this());
  auto button = [&](const std::string& title, MailComposeResult result) {
    auto b = Button::buttonWithType(ButtonType::System);
    b->setTitle(title);
    // The action holds the controller only weakly, so a button kept by the view does not keep its
    // controller alive.
    b->addTarget(this, [weak, result](Control&) {
      if (auto self = weak.lock()) self->finish(result);
    }, ControlEvents::TouchUpInside);
    view()->addSubview(b);
    return b;
  };
  cancel_ = button("Cancel", MailComposeResult::Cancelled);
  send_ = button("Send", MailComposeResult::Sent);
  for (auto* label : {&toLabel_, &subjectLabel_, &bodyLabel_}) {
    *label = std::make_shared<Label>();
    view()->addSubview(*label);
  }
  bodyLabel_->setNumberOfLines(0);
  fill();
}

void MailComposeViewController::viewWillLayoutSubviews() {
  const gfx::Rect b = view()->bounds();
  const double w = b.width() - 2 * kMargin;
  cancel_->setFrame({kMargin, kBarHeight - kLineHeight - 4, 80, kLineHeight});
  send_->setFrame({b.width() - kMargin - 80, kBarHeight - kLineHeight - 4, 80, kLineHeight});
  toLabel_->setFrame({kMargin, kBarHeight, w, kLineHeight});
  subjectLabel_->setFrame({kMargin, kBarHeight + kLineHeight, w, kLineHeight});
  const double top = kBarHeight + 2 * kLineHeight + kMargin;
  // The body starts at 64 + 2*30 + 10 = 134 and ends 10 above the bottom. A 480-high view gives
  // 336; a view under 144 high gives 0.
  bodyLabel_->setFrame({kMargin, top, w, std::max(0.0, b.height() - top - kMargin)});
}

void MailComposeViewController::fill() {
  if (!isViewLoaded() || !toLabel_) return;
  toLabel_->setText("To: " + joined(to_));
  subjectLabel_->setText("Subject: " + subject_);
  bodyLabel_->setText(body_);
}

void MailComposeViewController::finish(MailComposeResult result) {
  if (finished_) return;
  finished_ = true;
  // Keeps the controller alive while the delegate runs, since the delegate dismisses it.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->mailComposeControllerDidFinishWithResult(*this, result, std::nullopt);
}

}  // namespace ui
