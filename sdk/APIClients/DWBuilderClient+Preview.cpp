// Preview requests: the "clientadmin" endpoints of the builder backend, signed
// with the preview key (the Info setting "DWPreviewKey") on the host chosen
// by "DW_DEBUG" at each request.
#include "fnd/Bundle.h"
#include "fnd/Log.h"
#include "sdk/APIClients/DWBuilderClient.h"

// The parameters are copied, and a non-object becomes an empty object. A timestamp is added and
// the path gets the "/dwbbuilder/client/" prefix. Then an access_key signed over the query is
// appended. The paging flag is not used.
net::URLRequest DWBuilderClient::requestSimulatorForMethod(const std::string& method, const std::string& path,
                                                           const nlohmann::json& parameters, bool /*paging*/) const {
  nlohmann::json p = parameters.is_object() ? parameters : nlohmann::json::object();
  // The timestamp goes in before signing, so the signature covers it.
  p["timestamp"] = DWBuilderTimestampString();
  net::URLRequest request = requestSimulatorWithMethod(method, "/dwbbuilder/client/" + path, p);
  auto key = fnd::Bundle::main()->infoString("DWPreviewKey");
  if (!key || key->empty()) DWLog("DWBuilderClient: the preview key setting \"DWPreviewKey\" is missing");
  // The key is held only when it differs from the one already held, so repeated requests do not
  // rewrite the same value.
  if (key && *key != heldPreviewKey_.value()) heldPreviewKey_.set(*key);
  // The signature is computed over the query as built so far, so access_key itself is not signed.
  // A missing key is signed as an empty string.
  request.url += "&access_key=" + DWBuilderSignature(key.value_or(""), request.query());
  return request;
}

DWBuilderClient::Operation DWBuilderClient::enqueueDWBuilderRequestOperationForSimulatorWithMethod(
    const std::string& method, const std::string& path, const nlohmann::json& parameters, Success success,
    Failure failure) {
  // When refuseWhileOffline reports true, no request is made and the caller gets a null operation.
  if (refuseWhileOffline(failure)) return nullptr;
  return enqueueJSON(requestSimulatorForMethod(method, path, parameters, false), std::move(success),
                     std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::loginToSimulatorWithEmail(const std::string& email,
                                                                      const std::string& password, Success success,
                                                                      Failure failure) {
  // Both callbacks are wrapped by loggingLoginReplies, and it is the wrapped pair that is
  // enqueued.
  auto [logged, loggedFailure] = loggingLoginReplies(std::move(success), std::move(failure));
  return enqueueDWBuilderRequestOperationForSimulatorWithMethod(
      "GET", "clientadmin/login", {{"username", email}, {"password", password}}, std::move(logged),
      std::move(loggedFailure));
}

DWBuilderClient::Operation DWBuilderClient::getProjectsWithAccessToken(const std::string& accessToken, long page,
                                                                       long limit, Success success, Failure failure) {
  // Projects are sorted by name, with "pn" as the page and "rpp" as the page size.
  return enqueueDWBuilderRequestOperationForSimulatorWithMethod(
      "GET", "clientadmin/getProjectsPaginated",
      {{"sort_by", "name"}, {"authToken", accessToken}, {"rpp", limit}, {"pn", page}}, std::move(success),
      std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::searchProjectsWithAccessToken(const std::string& accessToken, long page,
                                                                          long limit, const std::string& sortBy,
                                                                          const std::string& searchKeyword,
                                                                          Success success, Failure failure) {
  // This is the same paginated query as above, but the caller chooses the sort key and adds a
  // search keyword.
  return enqueueDWBuilderRequestOperationForSimulatorWithMethod(
      "GET", "clientadmin/searchProjects",
      {{"sort_by", sortBy}, {"authToken", accessToken}, {"rpp", limit}, {"pn", page}, {"search_keyword", searchKeyword}},
      std::move(success), std::move(failure));
}
