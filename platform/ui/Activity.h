#pragma once
// An entry of the share sheet that the application adds itself: its type,
// title and picture, whether it can act on the items shared, the items
// handed over before it acts, an optional screen the sheet presents in its
// place, the action itself, and the end it reports to the sheet.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "gfx/Image.h"
#include "net/URL.h"

namespace ui {

class ViewController;

enum class ActivityCategory { Action, Share };

// One shared item: a text, a picture or an address. A link handed over as
// text stays a text; only a net::URL item counts as an address.
using ActivityItem = std::variant<std::string, std::shared_ptr<gfx::Image>, net::URL>;

class Activity : public std::enable_shared_from_this<Activity> {
public:
  using Completion = std::function<void(Activity& activity, bool completed)>;
  virtual ~Activity() = default;

  virtual ActivityCategory category() const { return ActivityCategory::Action; }
  virtual std::string activityType() const = 0;
  virtual std::string activityTitle() const = 0;
  virtual std::shared_ptr<gfx::Image> activityImage() const { return nullptr; }
  virtual bool canPerformWithActivityItems(const std::vector<ActivityItem>& items) = 0;
  virtual void prepareWithActivityItems(const std::vector<ActivityItem>& /*items*/) {}
  // A screen the sheet presents instead of calling performActivity.
  virtual std::shared_ptr<ViewController> activityViewController() { return nullptr; }
  virtual void performActivity() { activityDidFinish(false); }

  // Tells the sheet the activity has ended.
  void activityDidFinish(bool completed);
  void setCompletionHandler(Completion completion) { completion_ = std::move(completion); }

  // The texts among the items, in order.
  static std::vector<std::string> textItems(const std::vector<ActivityItem>& items);

private:
  Completion completion_;
};

}  // namespace ui
