#pragma once
// Reading "name=value&..." parameter texts of login redirects (queries and
// fragments), with percent escapes decoded and "+" read as a blank. A
// parameter that does not decode to UTF-8 text is left out (the first of a
// repeated name counts).
#include <map>
#include <string>
#include <string_view>

namespace social {

std::map<std::string, std::string> parseURLParameters(std::string_view text);

// The query (after "?", before "#") and the fragment (after "#") of an address.
std::string_view urlQuery(std::string_view url);
std::string_view urlFragment(std::string_view url);

}  // namespace social
