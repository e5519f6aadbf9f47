#pragma once
// What a person does on a form in the tests: a tap on the middle of a view,
// text typed into a field, and the alert on top as "title / message".
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/AlertText.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/testing/Synthetic.h"

namespace testing_support {

// A finger down and up on the middle of the view.
inline void tapMiddle(const std::shared_ptr<ui::View>& view) {
  ASSERT_TRUE(view);
  const auto b = view->bounds();
  ui::testing::tap(view, gfx::Point(b.midX(), b.midY()));
}

// The field takes the keyboard, is cleared and gets the text.
inline void typeInto(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
  field->becomeFirstResponder();
  field->setText("");
  field->insertText(text);
}

inline std::shared_ptr<ui::AlertView> topAlert() { return ui::AlertJournal::shared()->topAlert(); }

// "title / message" of the alert on top, or "<none>".
inline std::string topAlertText() { return alertText(topAlert()); }

}  // namespace testing_support
