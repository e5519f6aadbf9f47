/*
 * Drives one manager's connection and its receiver-application session against the device's
 * receiver on the local network. connect and launchApplication only change state and queue their
 * work; the work runs on a later main-loop turn through nextTurn, and each queued step checks the
 * state again, so a disconnect in between cancels it. disconnect, leaveApplication and
 * stopApplication act at once and pass the request on to the receiver when one is attached. Every
 * request is added to the journal first, even when it is then ignored. The receiver reports back
 * through receiverLeftApplication and receiverDisconnected.
 */
#include "cast/DeviceManager.h"

#include "cast/MediaControlChannel.h"
#include "cast/Receiver.h"
#include "fnd/RunLoop.h"

namespace cast {

namespace {

// Runs `step` on the next turn with the manager, if it still lives.
template <class Step>
void nextTurn(const std::shared_ptr<DeviceManager>& manager, Step step) {
  // Holding only a weak pointer lets the manager be destroyed before the turn comes; the step is
  // then dropped instead of running on a dead object.
  std::weak_ptr<DeviceManager> weak = manager;
  fnd::RunLoop::main().post([weak, step] {
    if (auto self = weak.lock()) step(*self);
  });
}

}  // namespace

DeviceManager::DeviceManager(std::shared_ptr<Device> device, std::string clientPackageName)
    : device_(std::move(device)), clientPackageName_(std::move(clientPackageName)) {}

std::shared_ptr<Receiver> DeviceManager::receiver() const { return receiver_.lock(); }

void DeviceManager::connect() {
  journal_.push_back("connect");
  // A connect while connecting or already connected adds only its journal line.
  if (state_ == ConnectionState::Connected || state_ == ConnectionState::Connecting) return;
  state_ = ConnectionState::Connecting;
  nextTurn(shared_from_this(), [](DeviceManager& self) {
    // A disconnect before this turn has reset the state, so the pending connect is abandoned.
    if (self.state_ != ConnectionState::Connecting) return;
    std::optional<fnd::Error> failure;
    if (!self.device_) {
      failure = fnd::Error("cast", 1, "no device");
    } else if (LocalNetwork::current().hasLeft(self.device_->deviceID)) {
      failure = fnd::Error("cast", 3, "The cast device is not reachable.");
    } else if (auto receiver = LocalNetwork::current().receiverFor(self.device_->deviceID)) {
      failure = receiver->acceptSender(self.shared_from_this());
      if (!failure) self.receiver_ = receiver;
    }
    if (failure) {
      self.state_ = ConnectionState::Disconnected;
      if (auto d = self.delegate()) d->deviceManagerDidFailToConnectWithError(self, *failure);
      return;
    }
    self.state_ = ConnectionState::Connected;
    if (auto d = self.delegate()) d->deviceManagerDidConnect(self);
  });
}

void DeviceManager::disconnect() {
  journal_.push_back("disconnect");
  state_ = ConnectionState::Disconnected;
  applicationConnected_ = false;
  if (auto r = receiver()) r->senderDisconnected(*this);
  receiver_.reset();
}

void DeviceManager::launchApplication(const std::string& applicationID) {
  journal_.push_back("launchApplication " + applicationID);
  // A launch before the connection completes is dropped; it is not retried later.
  if (state_ != ConnectionState::Connected) return;
  nextTurn(shared_from_this(), [applicationID](DeviceManager& self) {
    if (self.state_ != ConnectionState::Connected) return;
    ApplicationMetadata metadata{applicationID, "", "session-" + applicationID};
    if (auto r = self.receiver()) {
      if (auto failure = r->launch(applicationID)) {
        if (auto d = self.delegate()) d->deviceManagerDidFailToConnectToApplicationWithError(self, *failure);
        return;
      }
      // The receiver's own session id replaces the made-up "session-<id>". With no receiver, the
      // made-up id is what the delegate gets.
      metadata = r->runningApplication().value_or(metadata);
    }
    self.applicationConnected_ = true;
    if (auto d = self.delegate()) d->deviceManagerDidConnectToCastApplication(self, metadata.sessionID);
    if (auto d = self.delegate()) d->deviceManagerDidReceiveStatusForApplication(self, metadata);
  });
}

void DeviceManager::leaveApplication() {
  journal_.push_back("leaveApplication");
  applicationConnected_ = false;
  if (auto r = receiver()) r->senderLeftApplication();
}

void DeviceManager::stopApplication() {
  journal_.push_back("stopApplication");
  applicationConnected_ = false;
  if (auto r = receiver()) r->stopApplication();
}

void DeviceManager::addChannel(const std::shared_ptr<MediaControlChannel>& channel) {
  journal_.push_back("addChannel");
  if (!channel) return;
  if (auto r = receiver()) r->addChannel(channel);
}

void DeviceManager::receiverLeftApplication(const fnd::Error& error) {
  applicationConnected_ = false;
  if (auto d = delegate()) d->deviceManagerDidDisconnectFromApplicationWithError(*this, error);
}

void DeviceManager::receiverDisconnected(const fnd::Error& error) {
  state_ = ConnectionState::Disconnected;
  applicationConnected_ = false;
  receiver_.reset();
  if (auto d = delegate()) d->deviceManagerDidDisconnectWithError(*this, error);
}

}  // namespace cast
