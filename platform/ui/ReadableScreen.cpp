#include "ui/ReadableScreen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "ui/ActionSheet.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/AttributedLabel.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewCell.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/PlainText.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/Switch.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Below this a view is taken as not seen; at or above the other, as hiding
// what lies under it.
constexpr double kInvisibleAlpha = 0.05;
constexpr double kOpaqueAlpha = 0.95;
// A web page shows at most this much of its text.
constexpr std::size_t kPageTextLimit = 400;
// A value wheel shows at most this many rows of a column, around its choice.
constexpr long kWheelRowLimit = 9;


// Cut at a character boundary (UTF-8) and marked.
std::string clip(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t at = limit;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  text.resize(at);
  return text + "...";
}

// What a button has no name of its own reads as (until the texts under it
// name it).
constexpr const char* kNamelessButton = "button";

std::string buttonText(const Button& button) {
  if (auto t = readableText(button.currentTitle()); !t.empty()) return t;
  if (auto t = readableText(button.accessibilityLabel()); !t.empty()) return t;
  if (auto image = button.currentImage(); image && !image->name().empty()) return readableText(image->name());
  if (auto image = button.currentBackgroundImage(); image && !image->name().empty())
    return readableText(image->name());
  return kNamelessButton;
}

// A button with nothing to read of its own and no picture: a clear button
// laid over what it stands for.
bool isBareButton(const Button& button) {
  return buttonText(button) == kNamelessButton && !button.currentImage() && !button.currentBackgroundImage();
}

// The word a system item shows (none for the spaces).
std::string systemItemText(BarButtonSystemItem item) {
  switch (item) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Add: return "Add";
    case BarButtonSystemItem::Compose: return "Compose";
    case BarButtonSystemItem::Reply: return "Reply";
    case BarButtonSystemItem::Action: return "Action";
    case BarButtonSystemItem::Organize: return "Organize";
    case BarButtonSystemItem::Bookmarks: return "Bookmarks";
    case BarButtonSystemItem::Search: return "Search";
    case BarButtonSystemItem::Refresh: return "Refresh";
    case BarButtonSystemItem::Stop: return "Stop";
    case BarButtonSystemItem::Camera: return "Camera";
    case BarButtonSystemItem::Trash: return "Trash";
    case BarButtonSystemItem::Play: return "Play";
    case BarButtonSystemItem::Pause: return "Pause";
    case BarButtonSystemItem::Rewind: return "Rewind";
    case BarButtonSystemItem::FastForward: return "Fast Forward";
    case BarButtonSystemItem::None:
    case BarButtonSystemItem::FlexibleSpace:
    case BarButtonSystemItem::FixedSpace: return {};
  }
  return {};
}

std::string barItemText(const BarButtonItem& item) {
  if (auto t = readableText(item.title()); !t.empty()) return t;
  if (auto t = systemItemText(item.systemItem()); !t.empty()) return t;
  if (auto custom = item.customView()) {
    if (auto button = std::dynamic_pointer_cast<Button>(custom)) return buttonText(*button);
    if (auto t = readableText(custom->accessibilityLabel()); !t.empty()) return t;
  }
  if (auto image = item.image(); image && !image->name().empty()) return readableText(image->name());
  return "button";
}

// A date wheel's kind and date ("date wheel: 1990-05-17").
std::string dateWheelText(const DatePicker& wheel) {
  const char* kind = wheel.datePickerMode() == DatePickerMode::Time ? "time wheel: " : "date wheel: ";
  return kind + wheel.dumpDescription();
}

// A value wheel's rows, column by column, the selected one marked:
// "wheel: Male (selected) | Female". A long column shows the rows around
// its choice and how many it has.
std::string valueWheelText(const PickerView& wheel) {
  std::string out = "wheel:";
  for (long column = 0; column < wheel.numberOfComponents(); ++column) {
    if (column) out += " /";
    const long rows = wheel.numberOfRowsInComponent(column);
    const long selected = wheel.selectedRowInComponent(column);
    long first = 0, last = rows;
    if (rows > kWheelRowLimit) {
      first = std::clamp(selected - kWheelRowLimit / 2, 0L, rows - kWheelRowLimit);
      last = first + kWheelRowLimit;
    }
    std::string shown;
    if (first > 0) shown += " ... |";
    for (long row = first; row < last; ++row) {
      shown += " " + collapseSpace(wheel.titleForRow(row, column)) + (row == selected ? " (selected)" : "");
      if (row + 1 < last) shown += " |";
    }
    if (last < rows) shown += " | ...";
    if (rows > kWheelRowLimit) shown += " (" + std::to_string(rows) + " rows)";
    out += shown.empty() ? " (no rows)" : shown;
  }
  return out;
}

// The title and the text of a web page, as laid out in the view.
std::vector<std::string> pageTexts(WebView& web) {
  std::vector<std::string> out;
  if (web.isLoading() && web.html().empty()) return {"(loading the page)"};
  if (auto t = readableText(web.pageTitle()); !t.empty()) out.push_back(t);
  if (auto t = readableText(web.pageText()); !t.empty()) out.push_back(clip(t, kPageTextLimit));
  return out;
}

class Reader {
public:
  explicit Reader(ScreenReading& out) : out_(out) {}

  void read(const std::shared_ptr<Window>& window) {
    walk(window, window->bounds(), 1, -1, -1, nullptr);
    nameBareButtons();
    dropCovered();
  }

  std::shared_ptr<NavigationBar> titleBar() const { return bar_; }

private:
  struct Candidate {
    ScreenItem item;
    std::size_t paintIndex;
    bool labelText = false;   // a label's text (a bare button above it reads it)
    bool bareButton = false;  // a button with no name of its own and no picture
  };
  struct Cover {
    gfx::Rect frame;
    std::size_t paintIndex;
    const View* view;
  };

  // Text cut down to a sliver cannot be read: half a line (or half the
  // thing, when smaller) must show either way.
  static bool readable(const gfx::Rect& full, const gfx::Rect& visible) {
    if (visible.isEmpty()) return false;
    return visible.height() >= 0.5 * std::min(full.height(), 20.0) &&
           visible.width() >= 0.5 * std::min(full.width(), 20.0);
  }

  // The item, or null when there is nothing to read (no text, or too
  // little of it in sight).
  ScreenItem* add(ScreenItem::Kind kind, std::string text, const std::shared_ptr<View>& view, const gfx::Rect& full,
                  const gfx::Rect& visible, long row, std::size_t paintIndex) {
    const long list = list_;
    if (text.empty() || !readable(full, visible)) return nullptr;
    ScreenItem item;
    item.kind = kind;
    item.text = std::move(text);
    item.frame = visible;
    item.view = view;
    item.row = row;
    item.list = list;
    if (auto window = view->window()) item.focused = window->firstResponder() == view;
    candidates_.push_back({std::move(item), paintIndex});
    return &candidates_.back().item;
  }

  void walk(const std::shared_ptr<View>& view, const gfx::Rect& clip, double parentAlpha, long row, long list,
            const View* consumedBy) {
    if (list < 0 && (std::dynamic_pointer_cast<TableView>(view) || std::dynamic_pointer_cast<CollectionView>(view)))
      list = lists_++;
    list_ = list;
    if (view->isHidden()) return;
    const double alpha = parentAlpha * view->alpha();
    if (alpha < kInvisibleAlpha) return;
    const gfx::Rect frame = view->convertRectToView(view->bounds(), nullptr);
    const gfx::Rect visible = frame.intersection(clip);
    const std::size_t index = paintIndex_++;
    if (auto bg = view->backgroundColor();
        bg && bg->alpha() >= kOpaqueAlpha && alpha >= kOpaqueAlpha && !visible.isEmpty())
      covers_.push_back({visible, index, view.get()});

    bool takesSubviews = false;
    if (!consumedBy) takesSubviews = readView(view, frame, visible, row, index);

    if (!visible.isEmpty() &&
        (std::dynamic_pointer_cast<TableViewCell>(view) || std::dynamic_pointer_cast<CollectionViewCell>(view))) {
      bool selected = false;
      if (auto c = std::dynamic_pointer_cast<TableViewCell>(view)) selected = c->isSelected();
      if (auto c = std::dynamic_pointer_cast<CollectionViewCell>(view)) selected = c->isSelected();
      row = static_cast<long>(out_.rows.size());
      out_.rows.push_back({view, visible, selected});
    }
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view);
        scroll && !visible.isEmpty() && scroll->isScrollEnabled() && !std::dynamic_pointer_cast<TextView>(view)) {
      const gfx::Point low = scroll->minimumContentOffset(), high = scroll->maximumContentOffset();
      const bool across = high.x - low.x > 1, down = high.y - low.y > 1;
      scrollCandidates_.push_back({{view, visible, across, down, across || scroll->alwaysBounceHorizontal(),
                                    down || scroll->alwaysBounceVertical()},
                                   index});
    }

    const gfx::Rect inner = view->clipsToBounds() ? visible : clip;
    if (view->clipsToBounds() && visible.isEmpty()) return;
    const View* consumed = consumedBy ? consumedBy : (takesSubviews ? view.get() : nullptr);
    for (const auto& sub : view->subviews()) walk(sub, inner, alpha, row, list, consumed);
  }

  // Adds what this view shows; true when it stands for its subviews too.
  bool readView(const std::shared_ptr<View>& view, const gfx::Rect& frame, const gfx::Rect& visible, long row,
                std::size_t index) {
    using Kind = ScreenItem::Kind;
    auto put = [&](Kind kind, std::string text) { return add(kind, std::move(text), view, frame, visible, row, index); };
    if (auto state = view->readableState(); !state.empty()) put(Kind::State, readableText(state));
    if (auto button = std::dynamic_pointer_cast<Button>(view)) {
      if (auto* item = put(Kind::Button, buttonText(*button))) {
        item->enabled = button->isEnabled();
        item->selected = button->isSelected();
        candidates_.back().bareButton = isBareButton(*button);
      }
      return true;
    }
    if (auto date = std::dynamic_pointer_cast<DatePicker>(view)) {
      put(Kind::Wheel, dateWheelText(*date));
      return true;
    }
    if (auto wheel = std::dynamic_pointer_cast<PickerView>(view)) {
      put(Kind::Wheel, valueWheelText(*wheel));
      return true;
    }
    if (auto toggle = std::dynamic_pointer_cast<Switch>(view)) {
      put(Kind::Switch, toggle->isOn() ? "on" : "off");
      return true;
    }
    if (auto field = std::dynamic_pointer_cast<TextField>(view)) {
      std::string text = readableText(field->text());
      if (field->isSecureTextEntry()) text = std::string(std::min<std::size_t>(field->text().size(), 12), '*');
      if (field->text().empty()) text = readableText(field->placeholder());
      put(Kind::Field, text.empty() ? " " : text);
      return true;
    }
    if (auto search = std::dynamic_pointer_cast<SearchBar>(view)) {
      std::string text = readableText(search->text().empty() ? search->placeholder() : search->text());
      put(Kind::Field, text.empty() ? "search" : text);
      return true;
    }
    if (auto textView = std::dynamic_pointer_cast<TextView>(view)) {
      const std::string text = readableText(textView->text());
      if (textView->isEditable()) {
        put(Kind::Field, text.empty() ? " " : text);
      } else if (auto* item = put(Kind::Text, text)) {
        addLinks(*item, *view, textView->text(), textView->links(),
                 [&](const TextLink& link) { return textView->rectsForLink(link); });
      }
      return true;
    }
    if (auto label = std::dynamic_pointer_cast<Label>(view)) {
      if (auto* item = put(Kind::Text, readableText(label->text()))) {
        candidates_.back().labelText = true;
        if (auto links = std::dynamic_pointer_cast<AttributedLabel>(view))
          addLinks(*item, *view, label->text(), links->links(),
                   [&](const TextLink& link) { return links->rectsForLink(link); });
      }
      return false;
    }
    if (auto image = std::dynamic_pointer_cast<ImageView>(view)) {
      // A picture that says something (a "linked" mark) reads as its words.
      if (auto words = readableText(image->accessibilityLabel()); !words.empty() && image->image())
        put(Kind::Text, words);
      return false;
    }
    if (auto web = std::dynamic_pointer_cast<WebView>(view)) {
      for (auto& text : pageTexts(*web)) put(Kind::Text, std::move(text));
      // Its links and form buttons, each where it lies on the page.
      for (const auto& control : web->controls()) {
        const gfx::Rect full = web->convertRectToView(control.frame, nullptr);
        add(Kind::Button, readableText(control.text), view, full, full.intersection(visible), row, index);
      }
      return true;
    }
    if (auto spinner = std::dynamic_pointer_cast<ActivityIndicatorView>(view)) {
      if (spinner->isAnimating()) put(Kind::Busy, "loading");
      return false;
    }
    if (auto bar = std::dynamic_pointer_cast<NavigationBar>(view); bar && !visible.isEmpty()) {
      bar_ = bar;
      barPaintIndex_ = index;
      out_.titleBarFrame = visible;
      for (const auto& place : bar->itemPlaces()) {
        const gfx::Rect itemFrame = bar->convertRectToView(place.frame, nullptr);
        if (auto* item = add(place.isBackButton ? Kind::BackButton : Kind::Button, barItemText(*place.item), view,
                             itemFrame, itemFrame.intersection(visible), row, index)) {
          item->inTitleBar = true;
          item->enabled = place.item->isEnabled();
        }
      }
    }
    return false;
  }

  // The links of a text, each where its first piece in sight lies.
  template <class Rects>
  void addLinks(ScreenItem& item, const View& view, const std::string& text, const std::vector<TextLink>& links,
                Rects rectsOf) {
    for (const auto& link : links) {
      if (link.location + link.length > text.size()) continue;
      for (const auto& rect : rectsOf(link)) {
        const gfx::Rect full = view.convertRectToView(rect, nullptr);
        const gfx::Rect inSight = full.intersection(item.frame);
        if (!readable(full, inSight)) continue;
        item.links.push_back({readableText(text.substr(link.location, link.length)), inSight});
        break;
      }
    }
  }

  // A bare button (no title, label or picture) reads as the label texts it
  // lies over, in reading order, and they are not read again: a clear
  // button over a row reads as the row's title.
  void nameBareButtons() {
    std::vector<bool> absorbed(candidates_.size(), false);
    for (auto& button : candidates_) {
      if (!button.bareButton) continue;
      std::vector<std::size_t> under;
      for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const auto& text = candidates_[i];
        const gfx::Point centre{text.item.frame.midX(), text.item.frame.midY()};
        if (text.labelText && !absorbed[i] && text.paintIndex < button.paintIndex &&
            text.item.row == button.item.row && button.item.frame.contains(centre))
          under.push_back(i);
      }
      if (under.empty()) continue;
      std::stable_sort(under.begin(), under.end(), [&](std::size_t a, std::size_t b) {
        const gfx::Rect &fa = candidates_[a].item.frame, &fb = candidates_[b].item.frame;
        if (std::lround(fa.minY()) != std::lround(fb.minY())) return fa.minY() < fb.minY();
        return fa.minX() < fb.minX();
      });
      std::string name;
      for (std::size_t i : under) {
        name += (name.empty() ? "" : " ") + candidates_[i].item.text;
        absorbed[i] = true;
      }
      button.item.text = std::move(name);
    }
    std::vector<Candidate> kept;
    for (std::size_t i = 0; i < candidates_.size(); ++i)
      if (!absorbed[i]) kept.push_back(std::move(candidates_[i]));
    candidates_ = std::move(kept);
  }

  bool isCovered(const gfx::Rect& frame, std::size_t paintIndex, const View* own) const {
    const gfx::Point centre{frame.midX(), frame.midY()};
    return std::any_of(covers_.begin(), covers_.end(), [&](const Cover& cover) {
      return cover.paintIndex > paintIndex && cover.frame.contains(centre) &&
             !(own && (cover.view == own || cover.view->isDescendantOfView(own)));
    });
  }

  void dropCovered() {
    for (auto& candidate : candidates_)
      if (!isCovered(candidate.item.frame, candidate.paintIndex, candidate.item.view.get()))
        out_.items.push_back(std::move(candidate.item));
    for (auto& [scroll, paintIndex] : scrollCandidates_)
      if (!isCovered(scroll.frame, paintIndex, scroll.view.get())) out_.scrollViews.push_back(std::move(scroll));
    if (bar_ && isCovered(out_.titleBarFrame, barPaintIndex_, bar_.get())) {
      bar_.reset();
      out_.titleBarFrame = gfx::Rect::null();
    }
  }

  ScreenReading& out_;
  std::vector<Candidate> candidates_;
  std::vector<Cover> covers_;
  std::vector<std::pair<ScreenScrollView, std::size_t>> scrollCandidates_;
  std::size_t paintIndex_ = 0;
  long lists_ = 0;  // lists met so far
  long list_ = -1;  // the list of the view being read
  std::shared_ptr<NavigationBar> bar_;
  std::size_t barPaintIndex_ = 0;
};

// Reading order: top to bottom by line, then left to right. Two things share
// a line when they overlap by half the taller one's height.
bool sameLine(const gfx::Rect& a, const gfx::Rect& b) {
  const double overlap = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
  return overlap > 0 && overlap >= 0.5 * std::max(a.height(), b.height());
}

std::string itemText(const ScreenItem& item) {
  using Kind = ScreenItem::Kind;
  // What a view over it keeps from touches is shown, not offered.
  if (item.coveredBy) return item.text;
  switch (item.kind) {
    case Kind::Text:
      return item.text;
    case Kind::Button:
      return "[" + item.text + (item.selected ? " (selected)" : "") + (item.enabled ? "" : " (disabled)") + "]";
    case Kind::BackButton:
      return "[< " + item.text + "]";
    case Kind::Field:
      return "{" + item.text + (item.focused ? "|" : "") + "}";
    case Kind::Switch:
      return "(" + item.text + ")";
    case Kind::State:
      return item.text;
    case Kind::Busy:
      return "(" + item.text + ")";
    case Kind::Wheel:
      return "<" + item.text + ">";
  }
  return item.text;
}

bool isControl(const ScreenItem& item) {
  using Kind = ScreenItem::Kind;
  return item.kind == Kind::Button || item.kind == Kind::BackButton || item.kind == Kind::Field ||
         item.kind == Kind::Switch || item.kind == Kind::Wheel;
}

// Whether the view or one inside it paints something at `point` (window
// coordinates) that can be seen: a background or a picture.
bool paintsAt(const View& view, gfx::Point point, double parentAlpha) {
  if (view.isHidden()) return false;
  const double alpha = parentAlpha * view.alpha();
  if (alpha < kInvisibleAlpha) return false;
  if (view.convertRectToView(view.bounds(), nullptr).contains(point)) {
    if (auto bg = view.backgroundColor(); bg && bg->alpha() * alpha >= kInvisibleAlpha) return true;
    if (auto image = dynamic_cast<const ImageView*>(&view); image && image->image()) return true;
  }
  return std::any_of(view.subviews().begin(), view.subviews().end(),
                     [&](const auto& sub) { return paintsAt(*sub, point, alpha); });
}

double shownAlpha(const View& view) {
  double alpha = 1;
  for (const View* v = &view; v; v = v->superview().get()) alpha *= v->alpha();
  return alpha;
}

// The view painted over `view` that takes the touches at `point`: the touch
// lands in another branch of the tree, one its common ancestor with `view`
// paints later, and that branch shows something there (a dimmed backdrop,
// a form). Null when the touch reaches the view, a view inside it or one
// around it, lands on something painted under it (the view takes no touches
// itself, then), or on a clear view laid over it (a row's clear button over
// its switch, which stands for the row).
std::shared_ptr<View> coverAt(const std::shared_ptr<Window>& window, const std::shared_ptr<View>& view,
                              gfx::Point point) {
  const auto hit = window->hitTest(point);
  if (!hit || !view || hit->isDescendantOfView(view.get()) || view->isDescendantOfView(hit.get())) return nullptr;
  std::shared_ptr<View> coverSide = hit;
  for (auto common = hit->superview(); common; coverSide = common, common = common->superview()) {
    if (!view->isDescendantOfView(common.get())) continue;
    std::shared_ptr<View> ownSide = view;
    while (ownSide && ownSide->superview() != common) ownSide = ownSide->superview();
    const auto& subviews = common->subviews();
    const auto cover = std::find(subviews.begin(), subviews.end(), coverSide);
    const auto own = std::find(subviews.begin(), subviews.end(), ownSide);
    if (cover <= own) return nullptr;
    return paintsAt(*coverSide, point, shownAlpha(*common)) ? coverSide : nullptr;
  }
  return nullptr;
}

// The title a bar shows for its item: the item's title, else the text of
// a label standing in its place.
std::string barTitle(const NavigationItem& item) {
  if (auto title = readableText(item.title()); !title.empty()) return title;
  auto label = std::dynamic_pointer_cast<Label>(item.titleView());
  return label && !label->isHidden() ? readableText(label->text()) : std::string();
}

}  // namespace

std::string readableItem(const ScreenItem& item) { return itemText(item); }

std::shared_ptr<ViewController> shownViewController(const std::shared_ptr<Window>& window) {
  if (!window) return nullptr;
  auto vc = window->rootViewController();
  for (int depth = 0; vc && depth < 64; ++depth) {
    if (auto presented = vc->presentedViewController()) {
      vc = presented;
    } else if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc); nav && nav->topViewController()) {
      vc = nav->topViewController();
    } else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(vc); tabs && tabs->selectedViewController()) {
      vc = tabs->selectedViewController();
    } else {
      // The last child shown (a container's content is its shown child).
      std::shared_ptr<ViewController> next;
      for (auto& child : vc->childViewControllers()) {
        auto v = child->viewIfLoaded();
        if (v && v->window() && !v->isHidden() && child->appearanceState() != AppearanceState::Disappeared)
          next = child;
      }
      if (!next) break;
      vc = next;
    }
  }
  return vc;
}

std::string screenTitle(const std::shared_ptr<Window>& window) {
  auto vc = shownViewController(window);
  if (!vc) return {};
  if (!vc->title().empty()) return readableText(vc->title());
  return barTitle(*vc->navigationItem());
}

ScreenReading readScreen(const std::shared_ptr<Window>& window) {
  ScreenReading out;
  if (!window) return out;
  window->layoutIfNeeded();
  Reader reader(out);
  reader.read(window);
  if (auto bar = reader.titleBar(); bar && bar->topItem()) out.title = barTitle(*bar->topItem());
  if (out.title.empty()) out.title = screenTitle(window);
  std::stable_sort(out.items.begin(), out.items.end(), [](const ScreenItem& a, const ScreenItem& b) {
    if (a.inTitleBar != b.inTitleBar) return a.inTitleBar;
    if (std::lround(a.frame.minY()) != std::lround(b.frame.minY())) return a.frame.minY() < b.frame.minY();
    return a.frame.minX() < b.frame.minX();
  });
  for (auto& item : out.items)
    if (isControl(item)) item.coveredBy = coverAt(window, item.view, {item.frame.midX(), item.frame.midY()});
  out.keyboardShown = window->isKeyboardShown();
  std::stable_sort(out.scrollViews.begin(), out.scrollViews.end(), [](const auto& a, const auto& b) {
    return a.frame.width() * a.frame.height() > b.frame.width() * b.frame.height();
  });
  if (!out.scrollViews.empty()) {
    const auto& scroll = static_cast<const ScrollView&>(*out.scrollViews.front().view);
    const double y = scroll.contentOffset().y;
    out.moreAbove = y > scroll.minimumContentOffset().y + 1;
    out.moreBelow = y < scroll.maximumContentOffset().y - 1;
  }
  auto journal = AlertJournal::shared();
  for (auto& alert : journal->visibleAlerts()) {
    ScreenDialog d{"alert", readableText(alert->title()), readableText(alert->message()), {}};
    for (long i = 0; i < alert->numberOfButtons(); ++i)
      d.buttons.push_back(readableText(alert->buttonTitleAtIndex(i)));
    out.dialogs.push_back(std::move(d));
  }
  for (auto& sheet : journal->visibleActionSheets()) {
    ScreenDialog d{"action sheet", readableText(sheet->title()), "", {}};
    for (long i = 0; i < sheet->numberOfButtons(); ++i)
      d.buttons.push_back(readableText(sheet->buttonTitleAtIndex(i)));
    out.dialogs.push_back(std::move(d));
  }
  // An alert or action sheet on top takes every key but those for an
  // alert's own field: the keyboard under it takes no typing.
  if (!out.dialogs.empty()) {
    const auto alert = journal->topAlert();
    out.keyboardShown = out.keyboardShown && alert && alert->alertViewStyle() != AlertViewStyle::Default &&
                        journal->visibleActionSheets().empty();
  }
  return out;
}

std::string ScreenReading::text() const {
  std::string out;
  // The title bar: its buttons around the title.
  std::string left, right;
  for (const auto& item : items) {
    if (!item.inTitleBar) continue;
    std::string& side = item.frame.midX() < titleBarFrame.midX() ? left : right;
    side += itemText(item) + "  ";
  }
  out += left + "== " + (title.empty() ? "(no title)" : title) + " ==";
  if (!right.empty()) out += "  " + right.substr(0, right.size() - 2);
  out += "\n";

  // The body: list rows one a line, other things grouped by visual line.
  struct Block {
    gfx::Rect frame;
    long row;
    std::vector<const ScreenItem*> parts;
    long list = -1;
  };
  std::vector<Block> blocks;
  for (const auto& item : items) {
    if (item.inTitleBar) continue;
    if (item.row >= 0) {
      auto it = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) { return b.row == item.row; });
      if (it != blocks.end()) {
        it->parts.push_back(&item);
        continue;
      }
      blocks.push_back({rows[static_cast<std::size_t>(item.row)].frame, item.row, {&item}, item.list});
    } else {
      blocks.push_back({item.frame, -1, {&item}, item.list});
    }
  }
  // A list reads as one piece, where its first line is: the rows of a side
  // menu and of the page beside it are not interleaved.
  std::map<long, std::pair<long, double>> listPlace;  // list: top, left
  for (const auto& block : blocks) {
    if (block.list < 0) continue;
    const std::pair<long, double> place{std::lround(block.frame.minY()), block.frame.minX()};
    auto [it, added] = listPlace.emplace(block.list, place);
    if (!added) it->second = std::min(it->second, place);
  }
  auto key = [&](const Block& b) {
    const std::pair<long, double> own{std::lround(b.frame.minY()), b.frame.minX()};
    const auto place = b.list < 0 ? own : listPlace.at(b.list);
    return std::tuple(place.first, place.second, b.list, own.first, own.second);
  };
  std::stable_sort(blocks.begin(), blocks.end(), [&](const Block& a, const Block& b) { return key(a) < key(b); });
  std::vector<std::string> lines;
  const Block* lineStart = nullptr;
  for (const auto& block : blocks) {
    if (block.row >= 0) {
      std::string line = rows[static_cast<std::size_t>(block.row)].selected ? "* " : "- ";
      std::string parts;
      for (const auto* part : block.parts) parts += (parts.empty() ? "" : " | ") + itemText(*part);
      lines.push_back(line + parts);
      lineStart = nullptr;
      continue;
    }
    const std::string text = itemText(*block.parts.front());
    // The texts of one view (a web page's title and body) are lines of their
    // own; the buttons of a page share the line they stand on.
    const ScreenItem* part = block.parts.front();
    const bool pageButtons = lineStart && part->kind == ScreenItem::Kind::Button &&
                             lineStart->parts.front()->kind == ScreenItem::Kind::Button;
    if (lineStart && (lineStart->parts.front()->view != part->view || pageButtons) &&
        sameLine(lineStart->frame, block.frame)) {
      lines.back() += "  " + text;
    } else {
      lines.push_back(text);
      lineStart = &block;
    }
  }
  if (lines.empty()) lines.push_back("(nothing to read)");
  for (const auto& line : lines) out += line + "\n";

  if (moreAbove || moreBelow) {
    out += std::string("(more ") +
           (moreAbove && moreBelow ? "above and below"
            : moreAbove            ? "above"
                                   : "below") +
           ": scroll " + (moreBelow ? "down" : "up") + ")\n";
  }
  if (keyboardShown) out += "(keyboard up: type TEXT)\n";
  // A wheel turns with pick; a finger closes it by tapping above it.
  if (auto wheel = std::find_if(items.begin(), items.end(),
                                [](const ScreenItem& item) { return item.kind == ScreenItem::Kind::Wheel; });
      wheel != items.end()) {
    const long x = std::lround(wheel->frame.midX()), y = std::lround(std::max(1.0, wheel->frame.minY() - 40));
    out += "(a wheel is up: pick VALUE; tap " + std::to_string(x) + " " + std::to_string(y) + ", above it, closes it)\n";
  }
  for (const auto& dialog : dialogs) {
    out += "-- " + dialog.kind + (dialog.title.empty() ? "" : ": " + dialog.title) + " --\n";
    if (!dialog.message.empty()) out += dialog.message + "\n";
    std::string buttons;
    for (const auto& b : dialog.buttons) buttons += (buttons.empty() ? "[" : "  [") + b + "]";
    if (!buttons.empty()) out += buttons + "\n";
  }
  return out;
}

}  // namespace ui
