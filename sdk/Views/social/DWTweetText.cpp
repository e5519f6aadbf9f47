#include "sdk/Views/social/DWTweetText.h"

const fnd::Regex& UserNameRegularExpression() {
  static const fnd::Regex expression(R"(\s@[1-9a-zA-Z_]+)", fnd::Regex::kCaseInsensitive);
  return expression;
}

ui::AttributedString DWTweetTextWithMentions(const std::string& text, const ui::Label& label) {
  ui::TextAttributes base;
  base.font = label.font();
  base.foregroundColor = label.textColor();
  ui::AttributedString out(text, base);
  ui::TextAttributes black;
  black.foregroundColor = gfx::Color::blackColor();
  for (const auto& match : UserNameRegularExpression().allMatches(text))
    out.addAttributes(match.range().location, match.range().length, black);
  return out;
}
