#pragma once
// Interface orientations, their masks and the status bar styles.
namespace ui {

// The numbering follows the device orientations (portrait is 1).
enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

namespace InterfaceOrientationMask {
constexpr unsigned Portrait = 1u << 1;
constexpr unsigned PortraitUpsideDown = 1u << 2;
constexpr unsigned LandscapeRight = 1u << 3;
constexpr unsigned LandscapeLeft = 1u << 4;
constexpr unsigned Landscape = LandscapeLeft | LandscapeRight;
constexpr unsigned All = Portrait | PortraitUpsideDown | Landscape;
constexpr unsigned AllButUpsideDown = Portrait | Landscape;
}  // namespace InterfaceOrientationMask

constexpr unsigned maskFor(InterfaceOrientation o) { return 1u << static_cast<unsigned>(o); }
constexpr bool isLandscape(InterfaceOrientation o) {
  return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

enum class StatusBarStyle { Default, LightContent };
enum class StatusBarAnimation { None, Fade, Slide };

}  // namespace ui
