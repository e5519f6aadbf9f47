#pragma once
// What the comment and note rows of the post detail screens share: the
// author's name, the text view of the message (links detected, neither
// editable nor scrolling), the small grey "Posted" label, the posting date
// of an entry and the author's picture loaded for the entry the row shows.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fnd/Clock.h"
#include "fnd/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

// Bold system 14, dark grey, on a clear background.
std::shared_ptr<ui::Label> DWCommentRowNameLabel();
// System 13, dark grey, clear, links detected, not editable, no scrolling.
std::shared_ptr<ui::TextView> DWCommentRowTextView(std::weak_ptr<ui::TextViewDelegate> delegate);
// System 10, grey, left-aligned, clear.
std::shared_ptr<ui::Label> DWCommentRowPostedLabel();
// A comment's creation time ("T" read as "-") in the rows' GMT format.
std::optional<fnd::Date> DWCommentRowDate(const fnd::DateFormatter& formatter, const std::optional<std::string>& created);
// Loads the comment's picture address into `picture` (emptied first, no
// placeholder); the picture is shown only while `stillShown` says the row
// still shows that comment.
void DWLoadCommentRowPicture(const std::shared_ptr<ui::ImageView>& picture, const std::optional<std::string>& thumb,
                             std::function<bool()> stillShown);
