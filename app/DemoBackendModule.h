#pragma once
// The embedded demo backend (devserver/DemoBackend) serves only `--demo`, so
// it and the HTTP server library it stands on live in a module of their own,
// loaded by the application once `--demo` is asked for
// (app/DemoBackendModule.cpp, built as the file below beside the
// executable). A launch against an Info file never maps them.
//
// The module keeps its own copy of the few platform helpers the backend uses
// (text, pictures, digests); the two sides share no state and meet only
// through this interface.
#include <memory>
#include <string>

// The backend as the application drives it.
class DemoBackendHandle {
public:
  virtual ~DemoBackendHandle() = default;
  virtual void setAdsEnabled(bool enabled) = 0;
  // Starts serving on a free port of 127.0.0.1; false when it cannot.
  virtual bool start() = 0;
  virtual void stop() = 0;
  virtual std::string baseURL() const = 0;
  // The Info dictionary that points the application at it, as JSON text.
  virtual std::string infoDictionaryJSON() const = 0;
  // The channel's logo as PNG bytes.
  virtual std::string logoPNG() const = 0;
};

// The module's file name, looked up in the folder of the application module.
inline constexpr const char* kDemoBackendModuleFile = "libchannel-app-demo.so";
// Its entry: a new, stopped backend (owned by the caller).
inline constexpr const char* kDemoBackendModuleEntry = "channelAppMakeDemoBackend";
using DemoBackendModuleEntry = DemoBackendHandle* (*)();
extern "C" DemoBackendHandle* channelAppMakeDemoBackend();
