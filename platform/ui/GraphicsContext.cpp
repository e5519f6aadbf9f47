/*
 * Records every drawing call as a DrawCommand instead of rendering it, and turns the record back
 * into text for tests. Each drawing method goes through add(), which stamps the command with the
 * transform and alpha in force at the call. saveState and restoreState push and pop only that
 * transform and alpha, so a clip is a recorded command and not part of the restored state. Tests
 * read the record back by kind, as the strings drawn, or as describe() lines built from each
 * command's device-space geometry.
 */
#include "ui/GraphicsContext.h"

#include <sstream>

namespace ui {

namespace {
// Gives the lower-case name that opens each describe() line; "?" is returned only for a value
// outside the enum.
const char* kindName(DrawCommand::Kind k) {
  switch (k) {
    case DrawCommand::Kind::FillRect: return "fillRect";
    case DrawCommand::Kind::FillRoundedRect: return "fillRoundedRect";
    case DrawCommand::Kind::FillEllipse: return "fillEllipse";
    case DrawCommand::Kind::StrokeRect: return "strokeRect";
    case DrawCommand::Kind::StrokeLine: return "strokeLine";
    case DrawCommand::Kind::Gradient: return "gradient";
    case DrawCommand::Kind::Image: return "image";
    case DrawCommand::Kind::Text: return "text";
    case DrawCommand::Kind::Clip: return "clip";
  }
  return "?";
}
}  // namespace

// Geometry is printed after the recorded transform is applied. A rect 0 0 10 10 drawn after
// translate(5, 5) reads "fillRect 5 5 10 10" before its colours. Lines print their two mapped
// endpoints instead, since their rect may have a negative size.
std::string DrawCommand::describe() const {
  std::ostringstream os;
  os << kindName(kind);
  if (kind == Kind::Text) os << " '" << text << "'";
  if (kind == Kind::StrokeLine) {
    auto a = transform.apply(from), b = transform.apply(to);
    os << " " << a.x << " " << a.y << " -> " << b.x << " " << b.y;
  } else {
    auto r = deviceRect();
    os << " " << r.minX() << " " << r.minY() << " " << r.width() << " " << r.height();
  }
  for (auto& c : colors) os << " " << c.toString();
  if (kind == Kind::Text) os << " " << font.fontName() << " " << font.size;
  // Alpha is written only when it differs from 1, so opaque commands keep short lines.
  if (alpha != 1) os << " alpha " << alpha;
  return os.str();
}

// Copies only the transform and alpha; clips and commands are not part of the saved state.
void RecordingGraphicsContext::saveState() { stack_.push_back(state_); }

void RecordingGraphicsContext::restoreState() {
  // An unmatched restore leaves the state as it is rather than popping an empty stack.
  if (stack_.empty()) return;
  state_ = stack_.back();
  stack_.pop_back();
}

void RecordingGraphicsContext::translate(double dx, double dy) { state_.transform = state_.transform.translated(dx, dy); }

void RecordingGraphicsContext::concat(const gfx::AffineTransform& t) { state_.transform = t.concat(state_.transform); }

// Copies the transform and alpha in force now, so later state changes leave the command untouched.
// The returned reference points into commands_ and is valid only until the next push_back, which
// is why callers set their fields at once.
DrawCommand& RecordingGraphicsContext::add(DrawCommand::Kind kind, const gfx::Rect& rect) {
  DrawCommand c;
  c.kind = kind;
  c.rect = rect;
  c.transform = state_.transform;
  c.alpha = state_.alpha;
  commands_.push_back(std::move(c));
  return commands_.back();
}

void RecordingGraphicsContext::clipToRect(const gfx::Rect& rect) { add(DrawCommand::Kind::Clip, rect); }

void RecordingGraphicsContext::fillRect(const gfx::Rect& rect, const gfx::Color& color) {
  add(DrawCommand::Kind::FillRect, rect).colors = {color};
}

void RecordingGraphicsContext::fillRoundedRect(const gfx::Rect& rect, double radius, const gfx::Color& color) {
  auto& c = add(DrawCommand::Kind::FillRoundedRect, rect);
  c.colors = {color};
  // The corner radius is kept in lineWidth, which no fill uses otherwise.
  c.lineWidth = radius;
}

void RecordingGraphicsContext::fillEllipse(const gfx::Rect& rect, const gfx::Color& color) {
  add(DrawCommand::Kind::FillEllipse, rect).colors = {color};
}

void RecordingGraphicsContext::strokeRect(const gfx::Rect& rect, const gfx::Color& color, double lineWidth) {
  auto& c = add(DrawCommand::Kind::StrokeRect, rect);
  c.colors = {color};
  c.lineWidth = lineWidth;
}

void RecordingGraphicsContext::strokeLine(gfx::Point from, gfx::Point to, const gfx::Color& color, double lineWidth) {
  // The rect runs from `from` to `to` and may have a negative size: from (10, 0) to (0, 5) gives
  // size (-10, 5).
  auto& c = add(DrawCommand::Kind::StrokeLine, gfx::Rect(from, gfx::Size(to.x - from.x, to.y - from.y)));
  c.colors = {color};
  c.from = from;
  c.to = to;
  c.lineWidth = lineWidth;
}

void RecordingGraphicsContext::drawLinearGradient(const gfx::Rect& rect, const std::vector<gfx::Color>& colors,
                                                  const std::vector<double>& locations, gfx::Point start,
                                                  gfx::Point end) {
  auto& c = add(DrawCommand::Kind::Gradient, rect);
  c.colors = colors;
  c.locations = locations;
  c.from = start;
  c.to = end;
}

void RecordingGraphicsContext::drawImage(const std::shared_ptr<gfx::Image>& image, const gfx::Rect& rect) {
  add(DrawCommand::Kind::Image, rect).image = image;
}

void RecordingGraphicsContext::drawText(const std::string& text, const gfx::Rect& rect, const Font& font,
                                        const gfx::Color& color, TextAlignment alignment) {
  auto& c = add(DrawCommand::Kind::Text, rect);
  c.text = text;
  c.font = font;
  c.colors = {color};
  c.alignment = alignment;
}

// Returns copies in drawing order and leaves the record unchanged.
std::vector<DrawCommand> RecordingGraphicsContext::commandsOfKind(DrawCommand::Kind kind) const {
  std::vector<DrawCommand> out;
  for (auto& c : commands_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

std::vector<std::string> RecordingGraphicsContext::texts() const {
  std::vector<std::string> out;
  for (auto& c : commands_)
    if (c.kind == DrawCommand::Kind::Text) out.push_back(c.text);
  return out;
}

// Each command's line ends with a newline; an empty record gives an empty string.
std::string RecordingGraphicsContext::describe() const {
  std::string out;
  for (auto& c : commands_) out += c.describe() + "\n";
  return out;
}

}  // namespace ui
