/*
 * Keeps the app key, build id and preview flag in one process-wide record behind a mutex, so any
 * thread may call the setters and getters. A reset handler registered on first use clears all
 * three. The last three functions hold no state and read the main bundle's version and the current
 * device on each call.
 */
#include "sdk/Common/DWSDKValues.h"

#include <mutex>

#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/ProcessState.h"

namespace {

struct Values {
  std::mutex mutex;
  std::string appKey, buildID;
  bool preview = false;
};

Values& values() {
  // Made on the first call and never deleted, so the raw pointer captured by the reset handler
  // stays valid for the whole process.
  static Values* v = [] {
    auto* made = new Values();
    fnd::registerResetHandler([made] {
      std::lock_guard lock(made->mutex);
      made->appKey.clear();
      made->buildID.clear();
      made->preview = false;
    });
    return made;
  }();
  return *v;
}

}  // namespace

std::string DriftWellSDKAppKey() {
  std::lock_guard lock(values().mutex);
  return values().appKey;
}

std::string DriftWellSDKAppBuildID() {
  std::lock_guard lock(values().mutex);
  return values().buildID;
}

void DWSetDriftWellSDKAppKey(std::string key) {
  std::lock_guard lock(values().mutex);
  values().appKey = std::move(key);
}

void DWSetDriftWellSDKAppBuildID(std::string buildID) {
  std::lock_guard lock(values().mutex);
  values().buildID = std::move(buildID);
}

bool DWSDKIsInPreviewMode() {
  std::lock_guard lock(values().mutex);
  return values().preview;
}

void DWSetSDKIsInPreviewMode(bool preview) {
  std::lock_guard lock(values().mutex);
  values().preview = preview;
}

std::string DWAppVersion() {
  auto v = fnd::Bundle::main()->infoString("CFBundleVersion");
  // A missing entry and an empty one both give "0".
  return v && !v->empty() ? *v : std::string("0");
}

std::string DWDeviceDetail() {
  auto device = fnd::Device::current();
  return device.model + " (" + device.systemVersion + ")";
}

std::string DWAdvertisingIdentifier() { return fnd::Device::current().advertisingIdentifier; }
