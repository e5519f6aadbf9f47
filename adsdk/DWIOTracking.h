#pragma once
// What the ad views share about tracking calls and interactive elements.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "adsdk/DWAdResponse.h"
#include "ui/GestureRecognizer.h"

namespace ui {
class View;
}

// Sends one tracking request per address text of the list, each through the
// retrying request layer with 3 retries; nothing waits for them. Empty texts
// are skipped; a text that is not an http or https address is skipped with a
// log line. Characters that may not stand in an address are escaped, escapes
// already in it stay.
void DWIOMakeTrackingCalls(const DWAdResponse::List& addresses);

// The address an interactive element opens: for a "phone" element "tel:"
// and the characters "0123456789-+()" of its "ActionUrl", in their order;
// for any other its "ActionUrl" unchanged (empty when it has none).
std::string DWIOInteractiveElementAddress(const nlohmann::json& element);

// An address an ad hands to the system (its click-through, an element's, the
// maker's site): a web address or a "tel:" number that passes the
// application's check of addresses opened outside. DWIOMayOpenAddress is the
// check alone (a refused address is logged); DWIOOpenAddress checks and opens.
bool DWIOMayOpenAddress(const std::string& address);
void DWIOOpenAddress(const std::string& address);

// The element's text at `key`, empty when absent or not a text.
std::string DWIOElementText(const nlohmann::json& element, const char* key);
// The element's "Tracking" list, none when absent.
DWAdResponse::List DWIOElementTracking(const nlohmann::json& element);

// A recogniser of one tap with one finger that cancels the touches it
// recognises.
std::shared_ptr<ui::TapGestureRecognizer> DWIOOneTap(std::function<void(ui::GestureRecognizer&)> action);

// The interactive element each icon or tile was made for. The views are only
// compared, never reached through: the owner keeps them.
class DWIOElementViews {
public:
  void add(const ui::View* view, nlohmann::json element) { entries_.emplace_back(view, std::move(element)); }
  // The element of the view (null for other views).
  const nlohmann::json* elementOf(const ui::View* view) const {
    for (const auto& [v, element] : entries_)
      if (v == view) return &element;
    return nullptr;
  }

private:
  std::vector<std::pair<const ui::View*, nlohmann::json>> entries_;
};
