#pragma once
// The device and its screen as the application sees them. The application
// runs with one default phone profile; tests set any profile they need.
#include <string>

namespace fnd {

enum class DeviceIdiom { Phone, Pad };

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };
constexpr bool isLandscape(DeviceOrientation o) {
  return o == DeviceOrientation::LandscapeLeft || o == DeviceOrientation::LandscapeRight;
}
constexpr bool isPortrait(DeviceOrientation o) {
  return o == DeviceOrientation::Portrait || o == DeviceOrientation::PortraitUpsideDown;
}

// Posted on the default centre (object: none) when the device turns.
inline constexpr const char* kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

struct ScreenSize {
  double width = 0;
  double height = 0;
  bool operator==(const ScreenSize&) const = default;
};

struct DeviceProfile {
  DeviceIdiom idiom = DeviceIdiom::Phone;
  std::string systemVersion = "9.3";
  std::string model = "iPhone";
  std::string name = "iPhone";
  std::string identifierForVendor;
  // All zeros when tracking is limited.
  std::string advertisingIdentifier;
  bool trackingEnabled = true;
  std::string carrierName;
  ScreenSize screenBounds{375, 667};  // points
  double scale = 2;
  ScreenSize nativeBounds{750, 1334};  // pixels, portrait
  double nativeScale = 2;
  // A camera the image picker can take photos with.
  bool hasCamera = false;
  DeviceOrientation orientation = DeviceOrientation::Portrait;

  // The application's default phone and a tablet profile (no identifiers).
  static DeviceProfile phone();
  static DeviceProfile pad();
  bool operator==(const DeviceProfile&) const = default;
};

class Device {
public:
  // The profile in force: the one given to setCurrent(), else the default
  // phone whose vendor identifier is made once and kept in the user defaults
  // and whose advertising identifier is kept in the secret store.
  static DeviceProfile current();
  // Cleared by resetProcessState().
  static void setCurrent(const DeviceProfile& profile);
  // The device turns: the profile takes the orientation and the change is
  // posted (nothing happens when it already had it).
  static void setOrientation(DeviceOrientation orientation);

  // Kept for callers that ask for the orientation notifications: they are
  // always posted here.
  static void beginGeneratingDeviceOrientationNotifications() {}

  static bool isPad() { return current().idiom == DeviceIdiom::Pad; }
  // The leading number of the system version ("9.3" → 9.3, "10" → 10).
  static double systemVersionNumber();
};

// A random (version 4) UUID in upper-case text, "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".
std::string makeUUIDString();

// The secret-store item holding the device's advertising identifier.
inline constexpr const char* kAdvertisingIdentifierKey = "DWDeviceAdvertisingIdentifier";

}  // namespace fnd
