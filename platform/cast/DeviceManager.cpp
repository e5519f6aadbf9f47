#include "cast/DeviceManager.h"

#include "fnd/RunLoop.h"

namespace cast {

DeviceManager::DeviceManager(std::shared_ptr<Device> device, std::string clientPackageName)
    : device_(std::move(device)), clientPackageName_(std::move(clientPackageName)) {}

void DeviceManager::connect() {
  journal_.push_back("connect");
  if (state_ == ConnectionState::Connected || state_ == ConnectionState::Connecting) return;
  state_ = ConnectionState::Connecting;
  std::weak_ptr<DeviceManager> weak = weak_from_this();
  fnd::RunLoop::main().post([weak] {
    auto self = weak.lock();
    if (!self || self->state_ != ConnectionState::Connecting) return;
    if (!self->device_) {
      self->state_ = ConnectionState::Disconnected;
      if (auto d = self->delegate()) d->deviceManagerDidFailToConnectWithError(*self, fnd::Error("cast", 1, "no device"));
      return;
    }
    self->state_ = ConnectionState::Connected;
    if (auto d = self->delegate()) d->deviceManagerDidConnect(*self);
  });
}

void DeviceManager::disconnect() {
  journal_.push_back("disconnect");
  state_ = ConnectionState::Disconnected;
  applicationConnected_ = false;
}

void DeviceManager::launchApplication(const std::string& applicationID) {
  journal_.push_back("launchApplication " + applicationID);
  if (state_ != ConnectionState::Connected) return;
  applicationConnected_ = true;
  if (auto d = delegate()) d->deviceManagerDidConnectToCastApplication(*this, "session-" + applicationID);
}

void DeviceManager::leaveApplication() {
  journal_.push_back("leaveApplication");
  applicationConnected_ = false;
}

void DeviceManager::stopApplication() {
  journal_.push_back("stopApplication");
  applicationConnected_ = false;
}

void DeviceManager::receiverLeftApplication(const fnd::Error& error) {
  applicationConnected_ = false;
  if (auto d = delegate()) d->deviceManagerDidDisconnectFromApplicationWithError(*this, error);
}

}  // namespace cast
