#pragma once
// What the tweet rows share about a tweet's text: the mention expression and
// the text with its mentions drawn black over the label's own look.
#include <string>

#include "fnd/Text.h"
#include "ui/AttributedString.h"
#include "ui/Label.h"

// "\s@[1-9a-zA-Z_]+", case-insensitive, made once for the process. A mention
// needs white space before its "@"; the digit 0 is not among its characters.
const fnd::Regex& UserNameRegularExpression();

// The text in the label's font and colour, every mention in black.
ui::AttributedString DWTweetTextWithMentions(const std::string& text, const ui::Label& label);
