// The measurement beacon.
#include <cmath>
#include <cstdio>

#include "adsdk/DWHTTPRequestOperation.h"
#include "adsdk/DWIOLogging.h"
#include "adsdk/DWIOSDK.h"
#include "adsdk/DWNielsenBeacon.h"
#include "fnd/Bundle.h"
#include "fnd/Clock.h"
#include "fnd/Device.h"
#include "net/URL.h"

namespace {

// The bytes as the log shows data: "<47494638 39610100 ...>".
std::string describeBytes(const fnd::Data& data) {
  constexpr std::size_t kShown = 64;
  std::string out = "<";
  char hex[3];
  for (std::size_t i = 0; i < data.size() && i < kShown; ++i) {
    if (i && i % 4 == 0) out += ' ';
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(data[i]));
    out += hex;
  }
  if (data.size() > kShown) out += " ...";
  return out + ">";
}

}  // namespace

std::string DWNielsenDeviceGroup(const std::string& modelName) {
  if (modelName == "iPhone") return "PHN";
  if (modelName == "iPod touch") return "PMP";
  if (modelName == "iPad") return "TAB";
  if (modelName == "Apple TV") return "DSK";
  return "UNWN";
}

std::optional<std::string> DWNielsenBeaconOrigin() {
  std::string host = fnd::Bundle::main()->infoString("DWIOMeasurementHost").value_or("");
  if (host.empty()) return std::nullopt;
  // A bare host is reached over TLS; a named scheme is kept as it is set.
  if (host.find("://") == std::string::npos) host = "https://" + host;
  auto url = net::URL::parse(host);
  if (!url || !url->isHTTP() || url->host.empty()) return std::nullopt;
  return url->scheme + "://" + url->hostAndPort();
}

std::optional<net::URLRequest> DWNielsenBeaconRequest() {
  auto origin = DWNielsenBeaconOrigin();
  if (!origin) return std::nullopt;
  const auto device = fnd::Device::current();
  // While the user has limited ad tracking the partner is sent no
  // advertising identifier: "c9" is "devid," alone, as for a device that has
  // none.
  const std::string identifier = device.trackingEnabled ? device.advertisingIdentifier : std::string();
  // Whole seconds, halves away from zero, then "000".
  const long long seconds = std::llround(fnd::Date::now().secondsSince1970);
  net::URLRequest request;
  request.method = "GET";
  request.timeoutInterval = kNielsenTimeout;
  request.url = *origin + "/cgi-bin/m?ci=" + kNielsenClientID + "&am=3&at=view&rt=banner&st=image&ca=" +
                kNielsenCampaignID + "&cr=crtve&pc=driftwell_plc0001&ce=driftwell&c7=osgrp,IOS&c8=devgrp," +
                DWNielsenDeviceGroup(device.model) + "&c9=devid," + identifier +
                "&c10=plt,MBL&c13=asid," + kNielsenAppID + "&c14=osver," + device.systemVersion +
                "&r=" + std::to_string(seconds) + "000";
  // Neither a local nor a remote cache may answer for the partner.
  request.setValueForHTTPHeaderField("no-cache", "Cache-Control");
  request.setValueForHTTPHeaderField("no-cache", "Pragma");
  return request;
}

void DWIOSDK::sendNielsenOCR() {
  auto request = DWNielsenBeaconRequest();
  if (!request) {
    if (fnd::Bundle::main()->infoString("DWIOMeasurementHost").value_or("").empty())
      DWIOSafeLog("No measurement host is set: no beacon");
    else
      DWIOSafeLog("The measurement host setting is not an http or https address: no beacon");
    return;
  }
  // Any answer of the partner is logged; only a failed exchange has no body.
  DWHTTPRequestOperation::startOperationAcceptingAnyStatusWithRequestSuccessFailure(
      std::make_shared<net::URLRequest>(std::move(*request)),
      [](const DWURLRequestPtr&, const DWHTTPRequestOperation::Response&, const fnd::Data& body) {
        DWIOSafePlainLog("Nielsen: %s", describeBytes(body).c_str());
      },
      [](const DWURLRequestPtr&, const DWHTTPRequestOperation::Response&, const fnd::Error&) {
        DWIOSafePlainLog("Nielsen: (null)");
      });
}
