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

#include <nlohmann/json.hpp>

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
// The entry's "createdTime" ("T" read as "-") in the rows' GMT format.
std::optional<fnd::Date> DWCommentRowDate(const fnd::DateFormatter& formatter, const nlohmann::json& entry);
// Loads the entry's "userThumb" into `picture` (emptied first, no
// placeholder); the picture is shown only while `stillShown` says the row
// still shows that entry.
void DWLoadCommentRowPicture(const std::shared_ptr<ui::ImageView>& picture, const nlohmann::json& entry,
                             std::function<bool()> stillShown);
