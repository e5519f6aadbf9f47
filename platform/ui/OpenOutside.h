#pragma once
// Handing an address to the system to open outside the application (the
// browser, or the application that handles its scheme). Every such address
// passes net::checkOutsideAddress first; one that fails it is logged
// (redacted, control characters escaped) and opens nothing.
#include <initializer_list>
#include <string_view>

namespace ui {

// Hands a checked address to the system; true when the system opened it.
// `schemes`: the schemes allowed besides http and https (see
// net::checkOutsideAddress).
bool openOutsideAddress(std::string_view address, std::initializer_list<std::string_view> schemes = {});

// The check alone, for a caller that does more than open the address (and
// must do none of it for a refused one); a refused address is logged.
bool mayOpenOutsideAddress(std::string_view address, std::initializer_list<std::string_view> schemes = {});

// Whether the address passes the check (silently) and the system can open it.
bool canOpenOutsideAddress(std::string_view address, std::initializer_list<std::string_view> schemes = {});

}  // namespace ui
