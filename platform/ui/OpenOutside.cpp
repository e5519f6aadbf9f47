/*
 * Passes every address through net::checkOutsideAddress before the shared Application sees it.
 * Opening and the may-check log a refusal, while canOpenOutsideAddress checks without logging.
 */
#include "ui/OpenOutside.h"

#include <string>

#include "fnd/Log.h"
#include "net/OutsideAddress.h"
#include "ui/Application.h"

namespace ui {

bool mayOpenOutsideAddress(std::string_view address, std::initializer_list<std::string_view> schemes) {
  const auto check = net::checkOutsideAddress(address, schemes);
  // A failed check converts to false and carries its reason, which is formatted only on this path.
  if (!check)
    DWLog("refused to open an address outside the application (%s): %s",
          net::describeOutsideAddressProblem(check, address).c_str(), net::loggableAddress(address).c_str());
  return check.passed();
}

bool openOutsideAddress(std::string_view address, std::initializer_list<std::string_view> schemes) {
  // The && short-circuits, so openURL is never reached for a refused address.
  return mayOpenOutsideAddress(address, schemes) && Application::shared()->openURL(std::string(address));
}

bool canOpenOutsideAddress(std::string_view address, std::initializer_list<std::string_view> schemes) {
  return net::checkOutsideAddress(address, schemes) && Application::shared()->canOpenURL(std::string(address));
}

}  // namespace ui
