/*
 * Collapses whitespace first and then escapes what remains, so the escapes never merge with the
 * blanks.
 */
#include "ui/PlainText.h"

#include "fnd/Text.h"

namespace ui {

std::string collapseSpace(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      // The flag is set only once output exists, which drops leading blanks. A blank is written
      // only before a following character, so "  a \n b " gives "a b".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::string readableText(std::string_view text) { return fnd::terminalSafeText(collapseSpace(text)); }

}  // namespace ui
