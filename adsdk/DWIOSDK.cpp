#include "adsdk/DWIOSDK.h"

#include <memory>
#include <mutex>

#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"

namespace {

struct Journal {
  std::mutex mutex;
  std::vector<DWIOAdRequest> requests;
};

Journal& journal() { return *fnd::shared<Journal>(); }

}  // namespace

void DWIOSDK::record(DWIOAdRequest request) {
  bool interstitial = request.kind == DWIOAdRequest::Kind::Interstitial;
  DWIOLog("%s ad requested (app %s)", interstitial ? "interstitial" : "pre-roll", request.appID.c_str());
  {
    auto& j = journal();
    std::lock_guard lock(j.mutex);
    j.requests.push_back(std::move(request));
  }
  fnd::dispatchMain([interstitial] {
    fnd::NotificationCenter::defaultCenter().post(interstitial ? "com.rodidiv.dwiossdk.interstitialfailed"
                                                               : "com.rodidiv.dwiossdk.prerollfailed");
  });
}

std::vector<DWIOAdRequest> DWIOSDK::requests() {
  auto& j = journal();
  std::lock_guard lock(j.mutex);
  return j.requests;
}

namespace {

DWIOAdRequest interstitialRequest(const std::string& appID, const std::string& adUnitID) {
  DWIOAdRequest r;
  r.appID = appID;
  r.adUnitID = adUnitID;
  return r;
}

DWIOAdRequest prerollRequest(const std::shared_ptr<ui::View>& view, const gfx::Rect& rect, const std::string& appID,
                             const std::string& adUnitID) {
  DWIOAdRequest r;
  r.kind = DWIOAdRequest::Kind::Preroll;
  r.hostView = view;
  r.rect = rect;
  r.appID = appID;
  r.adUnitID = adUnitID;
  return r;
}

DWIOAdRequest targeted(DWIOAdRequest r, const std::string& userGender, long userAge) {
  r.userGender = userGender;
  r.userAge = userAge;
  return r;
}

}  // namespace

void DWIOSDK::showInterstitialAdWithAppIDAdUnitID(const std::string& appID, const std::string& adUnitID) {
  record(interstitialRequest(appID, adUnitID));
}

void DWIOSDK::showInterstitialAdWithAppIDAdUnitIDUserGenderUserAge(const std::string& appID,
                                                                  const std::string& adUnitID,
                                                                  const std::string& userGender, long userAge) {
  record(targeted(interstitialRequest(appID, adUnitID), userGender, userAge));
}

void DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitID(const std::shared_ptr<ui::View>& view, const gfx::Rect& rect,
                                                     const std::string& appID, const std::string& adUnitID) {
  record(prerollRequest(view, rect, appID, adUnitID));
}

void DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAge(const std::shared_ptr<ui::View>& view,
                                                                      const gfx::Rect& rect, const std::string& appID,
                                                                      const std::string& adUnitID,
                                                                      const std::string& userGender, long userAge) {
  record(targeted(prerollRequest(view, rect, appID, adUnitID), userGender, userAge));
}
