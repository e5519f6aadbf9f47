#pragma once
// Process-wide values that the SDK facade sets at start and the backend and
// analytics clients read when they are created, and what the clients tell
// the backends about the application and the device.
#include <string>

// The application's key and build id (startWithAppKey:appBuildID:).
std::string DriftWellSDKAppKey();
std::string DriftWellSDKAppBuildID();
void DWSetDriftWellSDKAppKey(std::string key);
void DWSetDriftWellSDKAppBuildID(std::string buildID);

// Whether the facade runs in preview mode (its isSimulator flag); the facade
// keeps it current.
bool DWSDKIsInPreviewMode();
void DWSetSDKIsInPreviewMode(bool preview);

// The bundle version ("CFBundleVersion"), or "0".
std::string DWAppVersion();
// "<model> (<system version>)"
std::string DWDeviceDetail();
// The advertising identifier (empty when the device has none).
std::string DWAdvertisingIdentifier();
