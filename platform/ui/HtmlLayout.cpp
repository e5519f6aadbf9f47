/*
 * Lays out an HTML string with litehtml against a container that measures text through an
 * HtmlTextMeasure and draws nothing, then reads layout results back out of the element tree. The
 * constructor parses once into Container::document, using a process-wide litehtml context that
 * carries the default style sheet. layout() renders at a width and records the content extent.
 * text() and controls() walk the rendered tree afterwards, and controls() caches its result until
 * the next layout(). Every litehtml call runs inside withoutThrowing; a failed parse or layout
 * drops the document, so later calls see an empty page.
 */
#include "ui/HtmlLayout.h"

#include <litehtml/litehtml.h>
// After litehtml.h, which they need first.
#include <litehtml/el_style.h>
#include <litehtml/el_text.h>
#include <litehtml/html_tag.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "fnd/Log.h"
#include "ui/PlainText.h"

namespace ui {

namespace {

// The default look of HTML elements (the part of a browser's default style
// sheet that matters for layout).
const char* const kDefaultStyleSheet = R"css(
html { display: block; }
head, script, style, title, meta, link, base, template, noscript { display: none; }
body { display: block; margin: 8px; }
div, p, blockquote, center, form, header, footer, section, article, nav, aside,
address, figure, figcaption, main, dl, dt, dd, pre, h1, h2, h3, h4, h5, h6,
ul, ol, menu, dir, hr, fieldset, legend, details, summary { display: block; }
p, dl, pre, ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin: 1em 40px; }
dd { margin-left: 40px; }
ul, ol, menu, dir { padding-left: 40px; }
ul ul, ol ul, ul ol, ol ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
pre, code, tt, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
a { color: #0000ee; text-decoration: underline; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
center { text-align: center; }
hr { border: 1px inset; margin: 0.5em auto; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; }
input, button, select, textarea { display: inline-block; }
input[type=hidden], input[type=HIDDEN] { display: none; }
)css";

// Built once, on the first call, by a static initializer and never deleted, so every document can
// point at it for the rest of the process. The master sheet is parsed only that one time rather
// than once per page.
litehtml::context& sharedContext() {
  static litehtml::context* context = [] {
    auto* c = new litehtml::context;
    c->load_master_stylesheet(kDefaultStyleSheet);
    return c;
  }();
  return *context;
}

// Stand-in measure for text when the caller gives none: every character is
// half the font size wide, a line is 10/9 of the size high.
std::size_t codepoints(const std::string& text) {
  // Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "é" is the
  // two bytes 0xC3 0xA9, and only 0xC3 counts, giving 1.
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Runs litehtml's work, which throws on some malformed input: false (and a
// line in the log saying `what` failed) when it did.
template <typename Work>
bool withoutThrowing(const char* what, Work&& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    // A std::exception adds its message to the log line; anything else thrown is logged with
    // `what` alone.
    DWLog("%s: %s", what, e.what());
  } catch (...) {
    DWLog("%s", what);
  }
  return false;
}

// The style sheet text without its comments. litehtml removes them itself,
// but loops for ever on a comment that opens at the sheet's second character
// and never closes ("'/*"); an unclosed comment runs to the end of the sheet.
std::string withoutComments(std::string css) {
  std::size_t from = 0;
  // Each search restarts at `from`, not past the removed text, because erase shifts the rest of
  // the string left to `open`.
  for (std::size_t open = css.find("/*"); open != std::string::npos; open = css.find("/*", from)) {
    const std::size_t close = css.find("*/", open + 2);
    css.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
    from = open > 0 ? open - 1 : 0;  // the removal may join a "/" and a "*"
  }
  return css;
}

// A <style> element whose sheet reaches litehtml without comments, and whose
// faults (litehtml throws on some malformed rules, "@media({}") cost only the
// sheet itself.
class SafeStyleElement final : public litehtml::el_style {
public:
  using litehtml::el_style::el_style;

  // Keeps its own list of the child nodes so that parse_attributes can gather the sheet's text. A
  // null child stays out of the list but is still passed on to litehtml.
  bool appendChild(const ptr& el) override {
    if (el) children_.push_back(el);
    return litehtml::el_style::appendChild(el);
  }

  // Joins the text of every child recorded by appendChild and strips its comments. The sheet is
  // added with the element's media attribute only if a throwaway parse of it did not throw.
  void parse_attributes() override {
    litehtml::tstring text;
    for (auto& child : children_) child->get_text(text);
    const std::string css = withoutComments(std::move(text));
    // The document reads its sheets later, all at once, where one fault would
    // lose the whole page: each sheet is tried on its own first.
    const bool readable = withoutThrowing("a style sheet could not be read and is ignored", [&] {
      // The trial's rules land in this local object, which is dropped when the lambda returns.
      // Only the later add_stylesheet affects the document.
      litehtml::css trial;
      trial.parse_stylesheet(css.c_str(), nullptr, get_document(), nullptr);
    });
    if (readable) get_document()->add_stylesheet(css.c_str(), nullptr, get_attr("media"));
  }

private:
  // Holds shared pointers, so the children stay alive at least as long as this element.
  litehtml::elements_vector children_;
};

std::string lowercase(std::string text) {
  // Byte-wise std::tolower: under the default C locale only A–Z change, and bytes above 0x7F pass
  // through unchanged.
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string attribute(const litehtml::element& element, const char* name) {
  // A missing attribute and an empty one both come back as ""; hasAttribute is what tells them
  // apart.
  const char* value = element.get_attr(name);
  return value ? value : "";
}

bool hasAttribute(const litehtml::element& element, const char* name) { return element.get_attr(name) != nullptr; }

std::string tagOf(const litehtml::element& element) {
  // Lowercased so the tag tests below match <INPUT> as well as <input>. An element without a tag
  // name yields "" and matches none of them.
  const char* tag = element.get_tagName();
  return tag ? lowercase(tag) : std::string();
}

// An input's kind ("text" when it names none).
std::string inputType(const litehtml::element& element) {
  // For example, type="Submit" gives "submit", and both type="" and no type attribute give "text".
  const std::string type = lowercase(attribute(element, "type"));
  return type.empty() ? "text" : type;
}

// A button an input draws: its value, else the browser's own words.
bool drawsButton(const std::string& type) { return type == "submit" || type == "reset" || type == "button"; }

std::string buttonTitle(const litehtml::element& input) {
  // A value attribute wins even when it is empty (value="" gives an empty title). Without one,
  // submit and reset get their default captions, and every other type, "button" and "image"
  // included, gets none.
  if (hasAttribute(input, "value")) return attribute(input, "value");
  const std::string type = inputType(input);
  if (type == "submit") return "Submit";
  if (type == "reset") return "Reset";
  return {};
}

// An input drawn as a button: its title is its content, so it takes the
// room of its words as a browser's button does.
class InputButtonElement final : public litehtml::html_tag {
public:
  using litehtml::html_tag::html_tag;

  void parse_attributes() override {
    // Adds the title as a text child so that layout sizes the input like inline text. titled_
    // stops a later call from adding a second child, while the base parse_attributes runs on every
    // call.
    if (!titled_) {
      titled_ = true;
      const std::string title = buttonTitle(*this);
      if (!title.empty()) appendChild(std::make_shared<litehtml::el_text>(title.c_str(), get_document()));
    }
    litehtml::html_tag::parse_attributes();
  }

private:
  bool titled_ = false;
};

gfx::Rect rectOf(const litehtml::position& p) { return {double(p.x), double(p.y), double(p.width), double(p.height)}; }

// The boxes of the shown leaves under `element` (words and spaces laid out
// in lines), in document coordinates.
void leafBoxes(const litehtml::element::ptr& element, std::vector<gfx::Rect>& out) {
  // A hidden element hides its whole subtree, so the recursion stops there.
  if (!element->is_visible()) return;
  const std::size_t count = element->get_children_count();
  if (count == 0) {
    const auto place = element->get_placement();
    // Leaves with zero width or height are skipped, so an empty node adds no box.
    if (place.width > 0 && place.height > 0) out.push_back(rectOf(place));
    return;
  }
  for (std::size_t i = 0; i < count; ++i) leafBoxes(element->get_child(static_cast<int>(i)), out);
}

// Where an element lies: its own box when it has one (a block, an inline
// block), else the boxes of its words.
std::vector<gfx::Rect> boxesOf(const litehtml::element::ptr& element) {
  const auto place = element->get_placement();
  // A positive placement is taken whole. An element whose placement is empty falls back to its
  // leaves, so a wrapped inline gets one box per word or space across its lines.
  if (place.width > 0 && place.height > 0) return {rectOf(place)};
  std::vector<gfx::Rect> boxes;
  leafBoxes(element, boxes);
  return boxes;
}

// The pieces on the first piece's line, as one rectangle.
gfx::Rect firstLine(const std::vector<gfx::Rect>& boxes) {
  // Precondition: boxes is non-empty, because front() is read; collectControls checks this before
  // calling. Starting from Rect::null() makes the first union the box itself. Tops are rounded
  // before comparing, so boxes at y 20.0, 20.4 and 38 give the union of the first two.
  gfx::Rect line = gfx::Rect::null();
  for (const auto& box : boxes)
    if (std::lround(box.minY()) == std::lround(boxes.front().minY())) line = line.unionWith(box);
  return line;
}

std::string textOf(const litehtml::element::ptr& element) {
  litehtml::tstring text;
  element->get_text(text);
  return collapseSpace(text);
}

// The fields a form sends when `submitter` sends it, in document order.
void formFields(const litehtml::element::ptr& element, const litehtml::element* submitter,
                std::vector<std::pair<std::string, std::string>>& out) {
  // Walks the subtree depth-first, so fields come out in document order. input, button, textarea
  // and select end the walk, and their children are not searched.
  const std::string tag = tagOf(*element);
  const std::string name = attribute(*element, "name");
  // A field needs a non-empty name and no disabled attribute at all; disabled="false" still
  // disables it.
  const bool usable = !name.empty() && !hasAttribute(*element, "disabled");
  if (tag == "input") {
    const std::string type = inputType(*element);
    // File, reset and plain button inputs never send anything.
    if (!usable || type == "file" || type == "reset" || type == "button") return;
    if (type == "submit" || type == "image") {
      // Only the submitter sends its name and value; other submit buttons in the same form are
      // left out. An image input without a value sends "".
      if (element.get() == submitter) out.emplace_back(name, buttonTitle(*element));
    } else if (type == "checkbox" || type == "radio") {
      // A checked box without a value sends "on"; an unchecked one sends nothing.
      if (hasAttribute(*element, "checked"))
        out.emplace_back(name, hasAttribute(*element, "value") ? attribute(*element, "value") : "on");
    } else {
      // Every other type (text, hidden, password, unknown ones) sends its value attribute as
      // written, or "" when it is absent.
      out.emplace_back(name, attribute(*element, "value"));
    }
    return;
  }
  if (tag == "button") {
    // A <button> sends only when it is the submitter, with "" when it has no value.
    if (usable && element.get() == submitter) out.emplace_back(name, attribute(*element, "value"));
    return;
  }
  if (tag == "textarea") {
    if (usable) {
      litehtml::tstring text;
      // The textarea's text is sent as read, without collapsing white space.
      element->get_text(text);
      out.emplace_back(name, text);
    }
    return;
  }
  if (tag == "select") {
    if (!usable) return;
    std::vector<litehtml::element::ptr> options;
    for (std::size_t i = 0; i < element->get_children_count(); ++i) {
      auto child = element->get_child(static_cast<int>(i));
      // Only direct children tagged option are candidates.
      if (tagOf(*child) == "option") options.push_back(child);
    }
    auto chosen = std::find_if(options.begin(), options.end(),
                               [](const auto& option) { return hasAttribute(*option, "selected"); });
    // With no option marked selected, the first one is sent. A select with no options sends
    // nothing.
    if (chosen == options.end() && !options.empty()) chosen = options.begin();
    if (chosen != options.end())
      out.emplace_back(name, hasAttribute(**chosen, "value") ? attribute(**chosen, "value") : textOf(*chosen));
    return;
  }
  for (std::size_t i = 0; i < element->get_children_count(); ++i)
    formFields(element->get_child(static_cast<int>(i)), submitter, out);
}

// Whether an element inside a form sends it when tapped.
bool sendsForm(const litehtml::element& element) {
  const std::string tag = tagOf(element);
  if (tag == "button") {
    // Any <button> with an empty or missing type, or type "submit", sends the form; type="button"
    // and type="reset" do not.
    const std::string type = lowercase(attribute(element, "type"));
    return type.empty() || type == "submit";
  }
  if (tag != "input") return false;
  const std::string type = inputType(element);
  return type == "submit" || type == "image";
}

void collectControls(const litehtml::element::ptr& element, const litehtml::element::ptr& form,
                     std::vector<HtmlControl>& out) {
  // A hidden subtree gives no controls.
  if (!element->is_visible()) return;
  const std::string tag = tagOf(*element);
  // Fills in boxes and frame just before storing. A control with no box of positive size is
  // dropped, which also keeps firstLine from reading an empty list.
  auto add = [&](HtmlControl control) {
    control.boxes = boxesOf(element);
    if (control.boxes.empty()) return;
    control.frame = firstLine(control.boxes);
    out.push_back(std::move(control));
  };
  // A link is taken whole, so controls nested inside the <a> are not searched. An <a> without an
  // href is only walked through.
  if (tag == "a" && !attribute(*element, "href").empty()) {
    HtmlControl link;
    link.kind = HtmlControl::Kind::Link;
    link.text = textOf(element);
    link.href = attribute(*element, "href");
    add(std::move(link));
    return;
  }
  // Buttons count only inside a form. `form` is the nearest enclosing <form>, passed down by the
  // recursion.
  if (form && sendsForm(*element)) {
    HtmlControl button;
    button.kind = HtmlControl::Kind::Button;
    // An input's words come from buttonTitle; a <button>'s come from its content.
    button.text = tag == "input" ? collapseSpace(buttonTitle(*element)) : textOf(element);
    button.action = attribute(*form, "action");
    // Anything but "post", in any case, gives GET, and so does a missing method.
    button.method = lowercase(attribute(*form, "method")) == "post" ? "POST" : "GET";
    // The fields are gathered now, from the whole form, with this element as the submitter, so
    // each button carries its own list.
    formFields(form, element.get(), button.fields);
    add(std::move(button));
    return;
  }
  // A <form> becomes the form for its descendants, and a nested form takes over from the outer one
  // within its own subtree.
  const litehtml::element::ptr inner = tag == "form" ? element : form;
  for (std::size_t i = 0; i < element->get_children_count(); ++i)
    collectControls(element->get_child(static_cast<int>(i)), inner, out);
}

// The shown words under `element` in document order; a word on another
// line than the one before it starts after a blank.
void shownText(const litehtml::element::ptr& element, std::string& out, int& lineTop) {
  if (!element->is_visible()) return;
  const std::size_t count = element->get_children_count();
  if (count > 0) {
    for (std::size_t i = 0; i < count; ++i) shownText(element->get_child(static_cast<int>(i)), out, lineTop);
    return;
  }
  litehtml::tstring word;
  element->get_text(word);
  if (word.empty()) return;
  const auto place = element->get_placement();
  // For example, leaves "Hello", " ", "world" at y 8 and then "Next" at y 27 give "Hello world
  // Next". lineTop starts at 0, so a first word below y 0 gets a leading blank.
  if (place.y != lineTop) out += ' ';
  lineTop = place.y;
  out += word;
}

}  // namespace

bool HtmlControl::contains(gfx::Point point) const {
  // Tests every piece, not just frame, so a tap on the second line of a wrapped link still hits
  // it.
  return std::any_of(boxes.begin(), boxes.end(), [&](const gfx::Rect& box) { return box.contains(point); });
}

HtmlTextMeasure HtmlTextMeasure::standard() {
  HtmlTextMeasure m;
  m.textWidth = [](const std::string& text, const HtmlFont& font) {
    // Code points times half the size, or 0.55 of it for weights of 600 and up: "Hi" at size 16 is
    // 16 wide, or 17.6 when bold.
    return (font.bold() ? 0.55 : 0.5) * font.size * static_cast<double>(codepoints(text));
  };
  // For example, size 16 gives 17.78, which rounds to 18.
  m.lineHeight = [](const HtmlFont& font) { return std::round(font.size * 10.0 / 9.0); };
  return m;
}

// Feeds litehtml fonts and text widths from the measure, and feeds it the viewport for media
// queries and the client rect. It swaps in the two element subclasses and writes the <title> into
// the owning layout; every drawing callback does nothing.
class HtmlLayout::Container final : public litehtml::document_container {
public:
  Container(HtmlTextMeasure measure, std::string* title)
      : measure_(std::move(measure)), title_(title) {}
  // Members are destroyed in reverse order, which would free fonts_ before document. Resetting
  // here drops the document, which holds handles into fonts_, while those fonts still exist.
  ~Container() { document.reset(); }

  litehtml::document::ptr document;
  int viewportWidth = 0;
  int viewportHeight = 0;

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                 litehtml::font_style italic, unsigned int /*decoration*/,
                                 litehtml::font_metrics* fm) override {
    // Each call makes a new HtmlFont that is kept in fonts_ until the container dies. The handle
    // litehtml gets is its address, and delete_font does nothing, so every handle stays valid for
    // the document's life.
    auto font = std::make_unique<HtmlFont>();
    font->family = faceName ? faceName : "";
    // A size of 0 or less falls back to 16.
    font->size = size > 0 ? size : 16;
    font->weight = weight;
    font->italic = italic == litehtml::fontStyleItalic;
    if (fm) {
      // With the standard measure, size 16 gives a height of 18, an ascent of lround(14.4) = 14, a
      // descent of 4 and an x-height of 8.
      const int height = std::max(1, static_cast<int>(std::ceil(lineHeight(*font))));
      fm->height = height;
      fm->ascent = static_cast<int>(std::lround(height * 0.8));
      fm->descent = height - fm->ascent;
      fm->x_height = static_cast<int>(std::lround(font->size * 0.5));
      fm->draw_spaces = italic == litehtml::fontStyleItalic;
    }
    fonts_.push_back(std::move(font));
    return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
  }
  void delete_font(litehtml::uint_ptr) override {}

  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override {
    const auto* font = reinterpret_cast<const HtmlFont*>(hFont);
    // Null text or a null font measures 0.
    if (!text || !font) return 0;
    const std::string s(text);
    // Without a textWidth, the plain half-size-per-code-point rule applies, with no bold widening.
    // The result is rounded up, so 17.6 becomes 18.
    const double w = measure_.textWidth ? measure_.textWidth(s, *font)
                                        : 0.5 * font->size * static_cast<double>(codepoints(s));
    return static_cast<int>(std::ceil(w));
  }

  void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
                 const litehtml::position&) override {}
  // Points and pixels are the same unit here.
  int pt_to_px(int pt) const override { return pt; }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "Helvetica"; }
  void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
  void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
  // Images are not fetched: an image without width and height attributes
  // takes no room.
  void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) override {
    sz.width = 0;
    sz.height = 0;
  }
  void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
  void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) override {}
  void set_caption(const litehtml::tchar_t* caption) override {
    // Writes through the pointer given at construction; a null caption clears the title.
    if (title_) *title_ = caption ? caption : "";
  }
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    // Byte-wise ASCII case changes; capitalize raises only the first byte of the whole text.
    if (tt == litehtml::text_transform_uppercase)
      for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (tt == litehtml::text_transform_lowercase)
      for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (tt == litehtml::text_transform_capitalize && !text.empty())
      text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
  // No outside style sheets are fetched.
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
  void del_clip() override {}
  void get_client_rect(litehtml::position& client) const override {
    client.x = 0;
    client.y = 0;
    // The size stored by layout(), so percentages and the client area follow the last call.
    client.width = viewportWidth;
    client.height = viewportHeight;
  }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override {
    // Returning null lets litehtml make its own element. Only <style>, and an <input> whose type
    // is submit, reset or button in any case, get the subclasses.
    if (!tag) return nullptr;
    const std::string_view name(tag);
    if (name == "style") return std::make_shared<SafeStyleElement>(doc);
    if (name == "input") {
      const auto type = attributes.find("type");
      if (type != attributes.end() && drawsButton(lowercase(type->second)))
        return std::make_shared<InputButtonElement>(doc);
    }
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    // Media queries see a screen exactly the size of the viewport given to layout().
    media.width = viewportWidth;
    media.height = viewportHeight;
    media.device_width = viewportWidth;
    media.device_height = viewportHeight;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "en";
    culture = "";
  }

private:
  double lineHeight(const HtmlFont& font) const {
    // Without a lineHeight function, the unrounded 10/9 of the size is used; create_font still
    // rounds it up.
    return measure_.lineHeight ? measure_.lineHeight(font) : font.size * 10.0 / 9.0;
  }

  HtmlTextMeasure measure_;
  // Set once at construction to the owning layout's title_.
  std::string* title_;
  std::vector<std::unique_ptr<HtmlFont>> fonts_;
};

// container_ is declared first, so &title_ is taken before title_ is built. Only the address is
// stored, and nothing writes through it until parsing in the body, once all members exist.
HtmlLayout::HtmlLayout(const std::string& html, std::string baseURL, HtmlTextMeasure measure)
    : container_(std::make_unique<Container>(std::move(measure), &title_)), baseURL_(std::move(baseURL)) {
  // A page litehtml cannot read is no document (an empty page).
  if (!withoutThrowing("a page could not be read", [&] {
        // Parsing calls back into the container for fonts, elements and the title.
        container_->document = litehtml::document::createFromUTF8(html.c_str(), container_.get(), &sharedContext());
      }))
    container_->document.reset();
}

HtmlLayout::~HtmlLayout() = default;

// False after a failed parse or a failed layout, since both reset the document.
bool HtmlLayout::valid() const { return container_->document != nullptr; }

void HtmlLayout::layout(double width, double viewportHeight) {
  // The width is floored to whole pixels with a minimum of 0, so 320.7 gives 320 and -5 gives 0.
  // Clearing controls makes the next controls() call reread them against this layout.
  const int w = std::max(0, static_cast<int>(std::floor(width)));
  container_->viewportWidth = w;
  container_->viewportHeight = std::max(0, static_cast<int>(std::floor(viewportHeight)));
  contentWidth_ = w;
  contentHeight_ = 0;
  controls_.clear();
  controlsRead_ = false;
  if (!container_->document) return;
  if (!withoutThrowing("a page could not be laid out", [&] {
        // Makes litehtml re-evaluate media queries against the viewport just stored, before
        // rendering.
        container_->document->media_changed();
        container_->document->render(w);
        // Never below the requested width; content wider than w raises it. If rendering throws,
        // the document is dropped, the height stays 0 and the width stays w.
        contentWidth_ = std::max<double>(w, container_->document->width());
        contentHeight_ = std::max(0, container_->document->height());
      }))
    container_->document.reset();
}

std::string HtmlLayout::text() const {
  if (!container_->document || !container_->document->root()) return {};
  std::string out;
  // lineTop starts at 0, so a first word lower than y 0 is preceded by a blank, which
  // collapseSpace then handles.
  int lineTop = 0;
  if (!withoutThrowing("the text of a page could not be read",
                       [&] { shownText(container_->document->root(), out, lineTop); }))
    return {};
  return collapseSpace(out);
}

const std::vector<HtmlControl>& HtmlLayout::controls() {
  // Collected on the first call after layout() and cached. A failure clears any partial list but
  // still marks it read, so it is not retried before the next layout().
  if (controlsRead_) return controls_;
  controlsRead_ = true;
  if (!container_->document || !container_->document->root()) return controls_;
  if (!withoutThrowing("the links of a page could not be read",
                       [&] { collectControls(container_->document->root(), nullptr, controls_); }))
    controls_.clear();
  return controls_;
}

double HtmlLayout::heightForWidth(const std::string& html, double width, HtmlTextMeasure measure) {
  // A whole layout is built and thrown away. With a viewport height of 0, height media queries and
  // percentage heights see 0.
  HtmlLayout layout(html, {}, std::move(measure));
  layout.layout(width);
  return layout.contentHeight();
}

}  // namespace ui
