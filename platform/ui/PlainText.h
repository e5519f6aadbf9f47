#pragma once
// Text as a reader takes it in: what the readable screen and the page
// layout make of texts with line breaks and runs of blanks.
#include <string>
#include <string_view>

namespace ui {

// Runs of ASCII white space (blank, tab, line breaks, form feed, vertical
// tab) become one blank; none at either end.
std::string collapseSpace(std::string_view text);

// A text as the readable screen shows it: on one line (collapseSpace), with
// every control character and byte that is not UTF-8 shown as an escape
// (fnd::terminalSafeText), so that a text from outside (a title, a label, an
// alert) neither starts a line of its own nor commands the terminal.
std::string readableText(std::string_view text);

}  // namespace ui
