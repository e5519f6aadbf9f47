/*
 * Sends the fire-and-forget tracking requests for a reply's lists of addresses, and reads the text
 * fields and tracking lists of interactive-element JSON. It also turns an element into the address
 * it opens: "phone" elements become a cleaned "tel:" number. Those addresses pass through the
 * application's outside-open check with "tel" allowed as an extra scheme. Each tracking address is
 * escaped, must be http or https, and goes to the retrying request layer on its own, so one bad
 * entry does not stop the rest.
 */
#include "adsdk/DWIOTracking.h"

#include <memory>
#include <string_view>

#include "adsdk/DWHTTPRequestOperation.h"
#include "adsdk/DWIOLogging.h"
#include "fnd/Text.h"
#include "net/URL.h"
#include "ui/OpenOutside.h"

namespace {
// What may stand in a tracking address as it is: a fragment's characters and
// "%", so that escapes already in an address stay.
const std::string kTrackingAllowedChars = fnd::kURLFragmentAllowedChars + "%";
}  // namespace

void DWIOMakeTrackingCalls(const DWAdResponse::List& addresses) {
  // A missing list or a value that is not an array sends nothing, with no log line.
  if (!addresses || !addresses->is_array()) return;
  for (const auto& entry : *addresses) {
    if (!entry.is_string()) {
      DWIOSafeLog("Skipped a tracking address that is not a text");
      continue;
    }
    const auto& text = entry.get_ref<const std::string&>();
    if (text.empty()) continue;
    // Escaping comes before parsing, so spaces and the like do not make the parse fail. The kept
    // "%" means "%20" stays as it is instead of becoming "%2520".
    const std::string escaped = fnd::percentEscape(text, kTrackingAllowedChars);
    auto url = net::URL::parse(escaped);
    if (!url || !url->isHTTP()) {
      DWIOSafeLog("Skipped a tracking address that is not http or https: %s", text.c_str());
      continue;
    }
    auto request = std::make_shared<net::URLRequest>();
    // The escaped form is what is sent, not the reply's raw text.
    request->url = escaped;
    // A failure callback, however empty, is what lets the layer retry.
    DWHTTPRequestOperation::startOperationWithRequestTimesRetrySuccessFailure(
        request, 3, [](const DWURLRequestPtr&, const DWHTTPRequestOperation::Response&, const fnd::Data&) {},
        [](const DWURLRequestPtr&, const DWHTTPRequestOperation::Response&, const fnd::Error&) {});
  }
}

std::string DWIOElementText(const nlohmann::json& element, const char* key) {
  // Non-objects, missing keys and non-text values all give "", so callers cannot tell these cases
  // apart.
  if (!element.is_object()) return {};
  auto it = element.find(key);
  return it != element.end() && it->is_string() ? it->get<std::string>() : std::string();
}

DWAdResponse::List DWIOElementTracking(const nlohmann::json& element) {
  // The value under the key is returned whatever its type. A non-array value is then ignored by
  // DWIOMakeTrackingCalls.
  if (!element.is_object() || !element.contains(kInteractiveKeyTracking)) return std::nullopt;
  return element[kInteractiveKeyTracking];
}

std::string DWIOInteractiveElementAddress(const nlohmann::json& element) {
  std::string address = DWIOElementText(element, kInteractiveKeyURL);
  // Example: "+1 (555) 010-9999" on a phone element becomes "tel:+1(555)010-9999". A phone element
  // without an address gives "tel:" alone.
  if (DWIOElementText(element, kInteractiveKeyType) != kInteractiveTypePhone) return address;
  std::string kept;
  for (char c : address)
    if (std::string_view("0123456789-+()").find(c) != std::string_view::npos) kept += c;
  return "tel:" + kept;
}

// "tel" is passed as the one extra scheme allowed besides the check's own rules.
bool DWIOMayOpenAddress(const std::string& address) { return ui::mayOpenOutsideAddress(address, {"tel"}); }

void DWIOOpenAddress(const std::string& address) { ui::openOutsideAddress(address, {"tel"}); }

std::shared_ptr<ui::TapGestureRecognizer> DWIOOneTap(std::function<void(ui::GestureRecognizer&)> action) {
  auto tap = std::make_shared<ui::TapGestureRecognizer>(std::move(action));
  // One tap, and the touches it recognises are cancelled for the view, so a tap on an ad element
  // does not also reach the views beneath.
  tap->setNumberOfTapsRequired(1);
  tap->setCancelsTouchesInView(true);
  return tap;
}
