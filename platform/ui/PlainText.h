#pragma once
// Text as a reader takes it in: what the readable screen and the page
// layout make of texts with line breaks and runs of blanks.
#include <string>
#include <string_view>

namespace ui {

// Runs of ASCII white space (blank, tab, line breaks, form feed, vertical
// tab) become one blank; none at either end.
std::string collapseSpace(std::string_view text);

}  // namespace ui
