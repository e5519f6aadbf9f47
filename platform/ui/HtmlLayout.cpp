#include "ui/HtmlLayout.h"

#include <litehtml/litehtml.h>
// After litehtml.h, which it needs first.
#include <litehtml/el_style.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fnd/Log.h"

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
)css";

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

  bool appendChild(const ptr& el) override {
    if (el) children_.push_back(el);
    return litehtml::el_style::appendChild(el);
  }

  void parse_attributes() override {
    litehtml::tstring text;
    for (auto& child : children_) child->get_text(text);
    const std::string css = withoutComments(std::move(text));
    // The document reads its sheets later, all at once, where one fault would
    // lose the whole page: each sheet is tried on its own first.
    const bool readable = withoutThrowing("a style sheet could not be read and is ignored", [&] {
      litehtml::css trial;
      trial.parse_stylesheet(css.c_str(), nullptr, get_document(), nullptr);
    });
    if (readable) get_document()->add_stylesheet(css.c_str(), nullptr, get_attr("media"));
  }

private:
  litehtml::elements_vector children_;
};

}  // namespace

HtmlTextMeasure HtmlTextMeasure::standard() {
  HtmlTextMeasure m;
  m.textWidth = [](const std::string& text, const HtmlFont& font) {
    return (font.bold() ? 0.55 : 0.5) * font.size * static_cast<double>(codepoints(text));
  };
  m.lineHeight = [](const HtmlFont& font) { return std::round(font.size * 10.0 / 9.0); };
  return m;
}

class HtmlLayout::Container final : public litehtml::document_container {
public:
  Container(HtmlTextMeasure measure, std::string* title)
      : measure_(std::move(measure)), title_(title) {}
  ~Container() { document.reset(); }

  litehtml::document::ptr document;
  int viewportWidth = 0;
  int viewportHeight = 0;

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                 litehtml::font_style italic, unsigned int /*decoration*/,
                                 litehtml::font_metrics* fm) override {
    auto font = std::make_unique<HtmlFont>();
    font->family = faceName ? faceName : "";
    font->size = size > 0 ? size : 16;
    font->weight = weight;
    font->italic = italic == litehtml::fontStyleItalic;
    if (fm) {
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
    if (!text || !font) return 0;
    const std::string s(text);
    const double w = measure_.textWidth ? measure_.textWidth(s, *font)
                                        : 0.5 * font->size * static_cast<double>(codepoints(s));
    return static_cast<int>(std::ceil(w));
  }

  void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
                 const litehtml::position&) override {}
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
    if (title_) *title_ = caption ? caption : "";
  }
  void set_base_url(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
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
    client.width = viewportWidth;
    client.height = viewportHeight;
  }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>& doc) override {
    if (tag && std::string_view(tag) == "style") return std::make_shared<SafeStyleElement>(doc);
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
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
    return measure_.lineHeight ? measure_.lineHeight(font) : font.size * 10.0 / 9.0;
  }

  HtmlTextMeasure measure_;
  std::string* title_;
  std::vector<std::unique_ptr<HtmlFont>> fonts_;
};

HtmlLayout::HtmlLayout(const std::string& html, std::string baseURL, HtmlTextMeasure measure)
    : container_(std::make_unique<Container>(std::move(measure), &title_)), baseURL_(std::move(baseURL)) {
  // A page litehtml cannot read is no document (an empty page).
  if (!withoutThrowing("a page could not be read", [&] {
        container_->document = litehtml::document::createFromUTF8(html.c_str(), container_.get(), &sharedContext());
      }))
    container_->document.reset();
}

HtmlLayout::~HtmlLayout() = default;

bool HtmlLayout::valid() const { return container_->document != nullptr; }

void HtmlLayout::layout(double width, double viewportHeight) {
  const int w = std::max(0, static_cast<int>(std::floor(width)));
  container_->viewportWidth = w;
  container_->viewportHeight = std::max(0, static_cast<int>(std::floor(viewportHeight)));
  contentWidth_ = w;
  contentHeight_ = 0;
  if (!container_->document) return;
  if (!withoutThrowing("a page could not be laid out", [&] {
        container_->document->media_changed();
        container_->document->render(w);
        contentWidth_ = std::max<double>(w, container_->document->width());
        contentHeight_ = std::max(0, container_->document->height());
      }))
    container_->document.reset();
}

double HtmlLayout::heightForWidth(const std::string& html, double width, HtmlTextMeasure measure) {
  HtmlLayout layout(html, {}, std::move(measure));
  layout.layout(width);
  return layout.contentHeight();
}

}  // namespace ui
