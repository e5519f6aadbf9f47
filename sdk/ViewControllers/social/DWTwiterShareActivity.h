#pragma once
// The share sheet's "Twitter" entry that tweets through the application's own
// Twitter session instead of the system's account. A shared text over 140
// UTF-16 units is shortened: the share lead-ins become "Watch: '", then the
// title's words that fit go before "...' " and the link, else "Watch: " and
// the link, else the link alone. Logged out, the sheet shows the web login
// first; a tweet sent after that login ends the sheet 2.1 s later through
// "twitterEngineControllerDidCancel" (with the activity as object).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Activity.h"
#include "ui/ViewController.h"

class DWTwiterShareActivity : public ui::Activity {
public:
  static constexpr const char* kActivityType = "UIActivityTypePostToTwitterInAppOAuth";
  static constexpr std::size_t kMaxLength = 140;
  static constexpr float kResultAlertSeconds = 2;
  static constexpr double kFinishDelay = 2.1;

  static std::shared_ptr<DWTwiterShareActivity> initWithParent(std::weak_ptr<ui::ViewController> parent);
  explicit DWTwiterShareActivity(std::weak_ptr<ui::ViewController> parent) : parent_(std::move(parent)) {}

  static ui::ActivityCategory activityCategory() { return ui::ActivityCategory::Share; }
  ui::ActivityCategory category() const override { return activityCategory(); }
  std::string activityType() const override { return kActivityType; }
  std::string activityTitle() const override { return "Twitter"; }
  std::shared_ptr<gfx::Image> activityImage() const override;
  bool canPerformWithActivityItems(const std::vector<ui::ActivityItem>& items) override;
  void prepareWithActivityItems(const std::vector<ui::ActivityItem>& items) override;
  std::shared_ptr<ui::ViewController> activityViewController() override;
  void performActivity() override;

  const std::string& string() const { return string_; }
  std::shared_ptr<ui::ViewController> parent() const { return parent_.lock(); }

  // The rules, on one text: whether it can be tweeted, and the text tweeted.
  static bool isOffered(const std::string& text);
  static std::string shortened(const std::string& text);

private:
  void post(bool afterLogin);
  std::weak_ptr<ui::ViewController> parent_;
  std::string string_;
};
