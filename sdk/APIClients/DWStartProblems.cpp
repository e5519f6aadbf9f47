/*
 * Checks the settings the builder and analytics clients are made from, and turns a failed start
 * request into one line a person can act on. settingError builds every settings error, putting the
 * setting's name in the user information, so callers can tell it apart by domain alone.
 * DWClientSettingsError checks the app key, then the build id, then the two hosts, and reports
 * only the first problem it finds. DWStartFailureText tests the error against a fixed order of
 * cases, from the most specific to a general "failed". Hosts are cut down to their origin before
 * they appear in any text.
 */
#include "sdk/APIClients/DWStartProblems.h"

#include "net/Errors.h"
#include "net/URL.h"
#include "sdk/APIClients/DWAnalyticsClient.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWSDKValues.h"

namespace {

// Any code other than DWSettingsErrorMissing reads as "not an http or https address". The text
// carries the setting's name but never its value.
fnd::Error settingError(const std::string& setting, long code) {
  std::string text = "the Info setting \"" + setting + "\" " +
                     (code == DWSettingsErrorMissing ? "is missing" : "is not an http or https address");
  return fnd::Error(DWSettingsErrorDomain, code, std::move(text),
                    nlohmann::json{{DWSettingsErrorSettingKey, setting}});
}

// A host setting as the clients take it (net::HTTPClient's own test).
std::optional<fnd::Error> hostSettingError(const std::string& setting, const std::string& value) {
  // An empty value is reported as missing before any parse is tried, so "" never counts as a bad
  // address.
  if (value.empty()) return settingError(setting, DWSettingsErrorMissing);
  auto url = net::URL::parse(value);
  if (!url || !url->isHTTP()) return settingError(setting, DWSettingsErrorNotAnAddress);
  return std::nullopt;
}

// "scheme://host[:port]" of a host setting: no user, path or query.
std::string origin(const std::string& address) {
  auto url = net::URL::parse(address);
  // Only the scheme, host and port are kept, so a user, password, path or query in the setting
  // never reaches the text. An address that cannot be parsed shows as "(no address)".
  if (!url) return "(no address)";
  return url->scheme + "://" + url->hostAndPort();
}

// These are the URL-domain codes of a request that got no answer at all. The caller checks the
// domain before asking.
bool isTransportFailure(long code) {
  switch (code) {
    case net::kURLErrorTimedOut:
    case net::kURLErrorCannotFindHost:
    case net::kURLErrorCannotConnectToHost:
    case net::kURLErrorNetworkConnectionLost:
    case net::kURLErrorSecureConnectionFailed:
    case net::kURLErrorUnsupportedURL:
    case net::kURLErrorBadURL:
    case net::kURLErrorUnknown:
      return true;
    default:
      return false;
  }
}

// Replies that arrived but could not be used: three URL-domain codes, the builder's
// invalid-response code, and the analytics client's code 1. Every other domain gives false.
bool isUnreadableReply(const fnd::Error& error) {
  if (error.domain == net::kURLErrorDomain) {
    return error.code == net::kURLErrorCannotParseResponse || error.code == net::kURLErrorCannotDecodeContentData ||
           error.code == net::kURLErrorDataLengthExceedsMaximum;
  }
  if (error.domain == DWBuilderAPIErrorDomain) return error.code == DWBuilderApiErrorInvalidResponse;
  // The analytics client's code 1: a reply without the value or the "OK" it waited for.
  return error.domain == DWAnalyticsAPIErrorDomain && error.code == 1;
}

}  // namespace

// The builder host is checked first, so when both hosts are bad only the builder's setting is
// named.
std::optional<fnd::Error> DWHostSettingsError() {
  if (auto error = hostSettingError(DWBuilderClient::builderHostSetting(), DWBuilderClient::builderHost())) {
    return error;
  }
  return hostSettingError(DWAnalyticsClient::analyticsHostSetting(), DWAnalyticsClient::analyticsHost());
}

std::optional<fnd::Error> DWClientSettingsError() {
  if (DriftWellSDKAppKey().empty()) return settingError("DWAppBundleKey", DWSettingsErrorMissing);
  if (DriftWellSDKAppBuildID().empty()) return settingError("DWAppBundleId", DWSettingsErrorMissing);
  return DWHostSettingsError();
}

bool DWIsSettingsError(const fnd::Error& error) { return error.domain == DWSettingsErrorDomain; }

std::string DWStartFailureText(DWStartService service, const fnd::Error& error) {
  // A settings error's own text already names the setting, so it is returned without a service or
  // address in front of it.
  if (DWIsSettingsError(error)) return error.localizedDescription;
  // Offline is reported before the service is named, because no address was reached.
  if (error.domain == DWBuilderAPIErrorDomain && error.code == DWBuilderApiErrorOffline) {
    return "the network reports no connection";
  }
  const bool builder = service == DWStartService::Builder;
  std::string who = std::string(builder ? "the builder backend at " : "the analytics service at ") +
                    origin(builder ? DWBuilderClient::builderHost() : DWAnalyticsClient::analyticsHost());
  const std::string& what = error.localizedDescription;
  // Transport failures are tested before the bad-server-response case, since both share the URL
  // domain.
  if (error.domain == net::kURLErrorDomain && isTransportFailure(error.code)) {
    return who + " cannot be reached: " + what;
  }
  if (error.domain == net::kURLErrorDomain && error.code == net::kURLErrorBadServerResponse) {
    // A missing statusCode reads as 0, which gives "answered HTTP 0".
    const int status = error.userInfo.value("statusCode", 0);
    // Every request of the two services is signed with the app key: these
    // two answers refuse the signature.
    if (status == 401 || status == 403) {
      return who + " refused the app key (\"DWAppBundleKey\"): HTTP " + std::to_string(status);
    }
    return who + " answered HTTP " + std::to_string(status);
  }
  if (isUnreadableReply(error)) return who + " sent a reply that could not be read: " + what;
  if (error.domain == DWBuilderAPIErrorDomain && error.code == DWBuilderApiError) {
    return who + " refused the request: " + what;
  }
  // The last resort for any error no case above matched, still naming the service and its origin.
  return who + " failed: " + what;
}
