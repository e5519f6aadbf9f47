/*
 * Declares the view a table hands out for each row and the view it uses for section headers and
 * footers. Both keep a reuse identifier, fixed at construction, under which the table pools them.
 * Both build their content view and labels only when first asked; until then those pointer fields
 * stay null and layout skips them. Simple setters such as the accessory type and indentation only
 * store a value, which the next layout pass reads.
 */
#pragma once
// A row of a table view: a content view with a text label, a detail label
// and an image view (made on first use), an accessory, selection state and
// a reuse identifier.
#include <memory>
#include <string>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewCell : public View {
  friend class TableViewCellTestPeer;
public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  TableViewCellStyle style() const { return style_; }

  std::shared_ptr<View> contentView();
  std::shared_ptr<Label> textLabel();
  // Null for the Default style.
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType t) { accessoryType_ = t; }
  std::shared_ptr<View> accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> v);
  void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> v);
  std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> v) { selectedBackgroundView_ = std::move(v); }
  gfx::EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(gfx::EdgeInsets i) { separatorInset_ = i; }
  long indentationLevel() const { return indentationLevel_; }
  void setIndentationLevel(long l) { indentationLevel_ = l; }

  bool isSelected() const { return selected_; }
  // The base version only stores the flag and updates the text label's highlight; animated has no
  // effect here.
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);
  // Only records the flag; the animated argument is discarded.
  virtual void setEditing(bool editing, bool animated = false) { editing_ = editing; (void)animated; }

  // Called before the table hands the cell out again from its reuse pool.
  virtual void prepareForReuse() {}

  void layoutSubviews() override;
  std::string dumpDescription() const override;

private:
  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  // Without an accessory view, any type other than None reserves 33 points at the right during
  // layout.
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  std::shared_ptr<View> accessoryView_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  gfx::EdgeInsets separatorInset_{0, 15, 0, 0};
  // Each level shifts the image and text 10 points to the right.
  long indentationLevel_ = 0;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
};

// A reusable section header or footer.
class TableViewHeaderFooterView : public View {
public:
  // Has no initial frame, unlike a cell, so its size comes entirely from whoever places it.
  explicit TableViewHeaderFooterView(std::string reuseIdentifier = {}) : reuseIdentifier_(std::move(reuseIdentifier)) {}
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  std::shared_ptr<View> contentView();
  std::shared_ptr<Label> textLabel();
  virtual void prepareForReuse() {}
  void layoutSubviews() override;

private:
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
};

}  // namespace ui
