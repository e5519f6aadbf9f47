#pragma once
// Closing the keyboard from a screen's background: the account screens call
// it on their view when a touch lands outside their fields.
#include "ui/View.h"

// Resigns the first responder found in `view` or, depth first in subview
// order, among its subviews; true when one was found.
bool findAndResignFirstResponder(ui::View& view);
