#pragma once
// Where a bar sits against its screen's edge; a bar's delegate answers it.
namespace ui {

class View;

enum class BarPosition { Any = 0, Bottom = 1, Top = 2, TopAttached = 3 };

class BarPositioningDelegate {
public:
  virtual ~BarPositioningDelegate() = default;
  virtual BarPosition positionForBar(const View& /*bar*/) { return BarPosition::Any; }
};

}  // namespace ui
