#pragma once
// Lays an HTML document out for a given width with litehtml, measuring every
// run of text with the UI kit's deterministic text metrics, so that the
// height of a document follows its content exactly and the same way on every
// machine. The web view answers "document.height" and friends from it, and the
// feed records measure their HTML through it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

// The font litehtml asks for: a family, a size in points, a CSS weight.
struct HtmlFont {
  std::string family;
  double size = 16;
  int weight = 400;
  bool italic = false;

  bool bold() const { return weight >= 600; }
};

// Where text sizes come from. The default measures with the kit's text
// metrics; tests may give their own.
struct HtmlTextMeasure {
  std::function<double(const std::string& text, const HtmlFont& font)> textWidth;
  std::function<double(const HtmlFont& font)> lineHeight;

  static HtmlTextMeasure standard();
};

// A link or a form's button of a laid-out page: what a finger can tap.
struct HtmlControl {
  enum class Kind { Link, Button };
  Kind kind = Kind::Link;
  // What it reads (runs of white space as one blank).
  std::string text;
  // Where it lies, in the document's coordinates: every piece of it (a link
  // that wraps has one a line), and `frame`, the part on its first line.
  std::vector<gfx::Rect> boxes;
  gfx::Rect frame;
  // A link: its address as written.
  std::string href;
  // A button: the form it sends, as written ("" for the page's own
  // address), its method ("GET" or "POST"), and the fields sent in
  // document order, the button's own among them.
  std::string action;
  std::string method;
  std::vector<std::pair<std::string, std::string>> fields;

  bool contains(gfx::Point point) const;
};

class HtmlLayout {
public:
  // Parses `html` at once; `baseURL` only resolves relative addresses. Pages
  // come from anywhere: nothing here throws, and a page litehtml cannot read
  // or lay out is an empty one. HTML from feeds and other untrusted sources
  // passes through xml::sanitizeUntrustedHTML() first.
  explicit HtmlLayout(const std::string& html, std::string baseURL = {},
                      HtmlTextMeasure measure = HtmlTextMeasure::standard());
  ~HtmlLayout();
  HtmlLayout(const HtmlLayout&) = delete;
  HtmlLayout& operator=(const HtmlLayout&) = delete;

  // Lays the document out in a viewport of the given size (points). The
  // viewport height only feeds media queries and percentage heights.
  void layout(double width, double viewportHeight = 0);

  // After layout(): the extent of the content (at least the laid-out width,
  // like a browser's scroll width).
  double contentWidth() const { return contentWidth_; }
  double contentHeight() const { return contentHeight_; }
  // The text of <title>, empty when there is none.
  const std::string& title() const { return title_; }
  const std::string& baseURL() const { return baseURL_; }
  // Whether parsing gave a document (an empty text gives an empty one).
  bool valid() const;
  // After layout(): the text a reader sees, in document order, with a
  // blank where a line ends (runs of blanks as one, none at either end).
  std::string text() const;
  // After layout(): the links (with an address) and the buttons that send a
  // form (submit inputs and buttons inside a form) that are shown and take
  // room, in document order.
  const std::vector<HtmlControl>& controls();

  // One-shot helper: the height of `html` laid out at `width`.
  static double heightForWidth(const std::string& html, double width,
                               HtmlTextMeasure measure = HtmlTextMeasure::standard());

private:
  class Container;
  std::unique_ptr<Container> container_;
  std::string title_;
  std::string baseURL_;
  double contentWidth_ = 0;
  double contentHeight_ = 0;
  std::vector<HtmlControl> controls_;
  bool controlsRead_ = false;
};

}  // namespace ui
