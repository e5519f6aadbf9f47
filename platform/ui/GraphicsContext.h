#pragma once
// The one drawing interface of the kit. Views draw in drawRect(ctx, rect)
// through it; RecordingGraphicsContext keeps every call (with the transform
// in force) so tests can read what a cell or header drew.
#include <memory>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/Font.h"

namespace gfx {
class Image;
}

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

class GraphicsContext {
public:
  virtual ~GraphicsContext() = default;

  virtual void saveState() = 0;
  virtual void restoreState() = 0;
  // Puts the step in front of the current transform (acts in local coordinates).
  virtual void translate(double dx, double dy) = 0;
  virtual void concat(const gfx::AffineTransform& t) = 0;
  virtual gfx::AffineTransform currentTransform() const = 0;
  virtual void clipToRect(const gfx::Rect& rect) = 0;
  virtual void setAlpha(double alpha) = 0;

  virtual void fillRect(const gfx::Rect& rect, const gfx::Color& color) = 0;
  virtual void fillRoundedRect(const gfx::Rect& rect, double radius, const gfx::Color& color) = 0;
  virtual void fillEllipse(const gfx::Rect& rect, const gfx::Color& color) = 0;
  virtual void strokeRect(const gfx::Rect& rect, const gfx::Color& color, double lineWidth) = 0;
  virtual void strokeLine(gfx::Point from, gfx::Point to, const gfx::Color& color, double lineWidth) = 0;
  // A linear gradient filling `rect` from `start` to `end`; `locations` in 0...1
  // (empty: evenly spaced).
  virtual void drawLinearGradient(const gfx::Rect& rect, const std::vector<gfx::Color>& colors,
                                  const std::vector<double>& locations, gfx::Point start, gfx::Point end) = 0;
  virtual void drawImage(const std::shared_ptr<gfx::Image>& image, const gfx::Rect& rect) = 0;
  // Text wrapped by words in the rectangle (TextMetrics rules).
  virtual void drawText(const std::string& text, const gfx::Rect& rect, const Font& font, const gfx::Color& color,
                        TextAlignment alignment = TextAlignment::Left) = 0;
};

// One recorded call.
struct DrawCommand {
  enum class Kind { FillRect, FillRoundedRect, FillEllipse, StrokeRect, StrokeLine, Gradient, Image, Text, Clip };
  Kind kind = Kind::FillRect;
  gfx::Rect rect;                         // in the caller's coordinates
  gfx::AffineTransform transform;         // the transform in force
  double alpha = 1;                       // the context alpha in force
  std::vector<gfx::Color> colors;         // fill/stroke colour, or the gradient's colours
  std::vector<double> locations;          // gradient
  gfx::Point from, to;                    // line or gradient axis
  double lineWidth = 0;                   // strokes; corner radius for rounded rects
  std::shared_ptr<gfx::Image> image;
  std::string text;
  Font font;
  TextAlignment alignment = TextAlignment::Left;

  // The rectangle in device coordinates (transform applied).
  gfx::Rect deviceRect() const { return transform.apply(rect); }
  // "fillRect 0 0 10 10 RGBA 1 0 0 1", "text 'Hello' 0 0 100 20 System 18"...
  std::string describe() const;
};

class RecordingGraphicsContext : public GraphicsContext {
  friend class RecordingGraphicsContextTestPeer;
public:
  void saveState() override;
  void restoreState() override;
  void translate(double dx, double dy) override;
  void concat(const gfx::AffineTransform& t) override;
  gfx::AffineTransform currentTransform() const override { return state_.transform; }
  void clipToRect(const gfx::Rect& rect) override;
  void setAlpha(double alpha) override { state_.alpha = alpha; }

  void fillRect(const gfx::Rect& rect, const gfx::Color& color) override;
  void fillRoundedRect(const gfx::Rect& rect, double radius, const gfx::Color& color) override;
  void fillEllipse(const gfx::Rect& rect, const gfx::Color& color) override;
  void strokeRect(const gfx::Rect& rect, const gfx::Color& color, double lineWidth) override;
  void strokeLine(gfx::Point from, gfx::Point to, const gfx::Color& color, double lineWidth) override;
  void drawLinearGradient(const gfx::Rect& rect, const std::vector<gfx::Color>& colors,
                          const std::vector<double>& locations, gfx::Point start, gfx::Point end) override;
  void drawImage(const std::shared_ptr<gfx::Image>& image, const gfx::Rect& rect) override;
  void drawText(const std::string& text, const gfx::Rect& rect, const Font& font, const gfx::Color& color,
                TextAlignment alignment) override;

  std::vector<DrawCommand> commandsOfKind(DrawCommand::Kind kind) const;
  // Every text drawn, in order.
  std::vector<std::string> texts() const;
  // One describe() line per command.
  std::string describe() const;
  void clear() { commands_.clear(); }

private:
  struct State {
    gfx::AffineTransform transform;
    double alpha = 1;
  };
  DrawCommand& add(DrawCommand::Kind kind, const gfx::Rect& rect);
  State state_;
  std::vector<State> stack_;
  std::vector<DrawCommand> commands_;
};

}  // namespace ui
