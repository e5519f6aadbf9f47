/*
 * Builds the device profile once and caches it under a mutex. The default phone gets a vendor
 * identifier kept in the user defaults and an advertising identifier kept in the secret store;
 * each is made anew when missing or not shaped like a UUID. setCurrent replaces the cache,
 * setOrientation edits it and posts the change, and a reset handler clears it so the next
 * current() builds it again.
 */
#include "fnd/Device.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>

#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"

namespace fnd {

namespace {

constexpr const char* kVendorIdentifierKey = "DWDeviceIdentifierForVendor";

std::mutex gMutex;
std::optional<DeviceProfile> gCurrent;

// Runs during static initialization and registers the handler that drops the cached profile on a
// process-state reset.
const bool gDeviceResetRegistered = [] {
  registerResetHandler([] {
    std::lock_guard lock(gMutex);
    gCurrent.reset();
  });
  return true;
}();

bool looksLikeUUID(const std::string& text) {
  // Checks shape only: 36 characters, dashes at 8, 13, 18 and 23, and hex digits of either case
  // everywhere else. The version digit is not checked.
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (text[i] == '-')) return false;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

std::string makeUUIDString() {
  std::random_device device;
  std::array<unsigned, 16> bytes{};
  for (auto& b : bytes) b = device() & 0xffu;
  // Sets the version nibble to 4 and the top two bits of byte 8 to 10: 0xA7 becomes 0x47, and 0xF3
  // becomes 0xB3.
  bytes[6] = (bytes[6] & 0x0fu) | 0x40u;
  bytes[8] = (bytes[8] & 0x3fu) | 0x80u;
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

DeviceProfile DeviceProfile::phone() { return DeviceProfile{}; }

DeviceProfile DeviceProfile::pad() {
  DeviceProfile p;
  p.idiom = DeviceIdiom::Pad;
  p.model = "iPad";
  p.name = "iPad";
  p.screenBounds = {768, 1024};
  p.nativeBounds = {1536, 2048};
  return p;
}

DeviceProfile Device::current() {
  (void)gDeviceResetRegistered;
  std::lock_guard lock(gMutex);
  // Later calls return the cached copy without reading the stores.
  if (gCurrent) return *gCurrent;

  DeviceProfile profile = DeviceProfile::phone();
  auto defaults = UserDefaults::standard();
  auto vendor = defaults->stringForKey(kVendorIdentifierKey);
  if (!vendor || !looksLikeUUID(*vendor)) {
    vendor = makeUUIDString();
    defaults->setString(kVendorIdentifierKey, *vendor);
  }
  profile.identifierForVendor = *vendor;

  auto secrets = SecretStore::shared();
  auto advertising = secrets->get(kAdvertisingIdentifierKey);
  if (!advertising || !looksLikeUUID(*advertising)) {
    advertising = makeUUIDString();
    secrets->set(kAdvertisingIdentifierKey, *advertising);
  }
  profile.advertisingIdentifier = *advertising;

  gCurrent = profile;
  return profile;
}

void Device::setCurrent(const DeviceProfile& profile) {
  std::lock_guard lock(gMutex);
  gCurrent = profile;
}

void Device::setOrientation(DeviceOrientation orientation) {
  auto profile = current();
  if (profile.orientation == orientation) return;
  profile.orientation = orientation;
  setCurrent(profile);
  NotificationCenter::defaultCenter().post(kDeviceOrientationDidChangeNotification);
}

double Device::systemVersionNumber() {
  const std::string version = current().systemVersion;
  // strtod stops at the first character that cannot continue a number: "9.3.1" gives 9.3, and an
  // empty version gives 0.
  return std::strtod(version.c_str(), nullptr);
}

}  // namespace fnd
