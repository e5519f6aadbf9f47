#pragma once
// The device's general pasteboard: the text a person copied last (in a web
// page, or with a share sheet's Copy). Each change of its text posts
// kPasteboardChangedNotification (no object) on the main loop, as the
// platform tells the application about a copy.
#include <string>

namespace ui {

inline constexpr const char* kPasteboardChangedNotification = "UIPasteboardChangedNotification";

std::string generalPasteboardString();
// Puts the text on the pasteboard; the notification follows when it differs
// from what was there.
void setGeneralPasteboardString(std::string text);

}  // namespace ui
