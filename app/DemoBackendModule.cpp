// The demo backend module (app/DemoBackendModule.h): devserver's DemoBackend
// behind the interface the application drives.
#include "app/DemoBackendModule.h"

#include "devserver/DemoBackend.h"

namespace {

// Each call goes straight to the one devserver::DemoBackend it holds.
class DemoBackendModule final : public DemoBackendHandle {
public:
  void setAdsEnabled(bool enabled) override { backend_.setAdsEnabled(enabled); }
  bool start() override { return backend_.start(); }
  void stop() override { backend_.stop(); }
  std::string baseURL() const override { return backend_.baseURL(); }
  // The dictionary is serialised with two-space indentation, so only text crosses the module
  // boundary.
  std::string infoDictionaryJSON() const override { return backend_.infoDictionary().dump(2); }
  std::string logoPNG() const override { return backend_.logoPNG(); }

private:
  devserver::DemoBackend backend_;
};

}  // namespace

// C linkage and default visibility let the application find it by kDemoBackendModuleEntry; the
// caller owns and deletes the result.
extern "C" __attribute__((visibility("default"))) DemoBackendHandle* channelAppMakeDemoBackend() {
  return new DemoBackendModule;
}
