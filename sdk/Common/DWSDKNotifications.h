#pragma once
// Notification names and defaults keys that the facade and the screens share:
// what the facade observes or posts, the ad requests the screens post for it
// to relay, and the ad SDK's own notifications as the SDK names them.
#include "adsdk/DWIOSDK.h"

// Notification names the facade observes or posts.
inline constexpr const char* kDWAppShouldProceedPushNotification = "com.rodidiv.dwbuildersdk.appshouldproceedpush";
inline constexpr const char* kDWShowApplicationNotification = "ShowApplicationNotification";
// Posted (by the facade) once the splash curtain is off the window.
inline constexpr const char* kDWCurtainLiftedNotification = "DWCurtainLiftedNotification";
// Posted (by the facade) when the launch stops short of the curtain: a failed
// start, no network, a failed fetch of the build description or a setting
// without which nothing can be asked. Its userInfo holds one line saying what
// failed (a std::string under kDWLaunchStoppedReasonKey). A retry (activation,
// a network report) may take the launch on again.
inline constexpr const char* kDWLaunchStoppedNotification = "DWLaunchStoppedNotification";
inline constexpr const char* kDWLaunchStoppedReasonKey = "reason";
inline constexpr const char* kDWFinishedLoginFacebookNotification = "DWFinishedLoginFacebook";
inline constexpr const char* kDWNotificationHomeBackgroundIsLoaded = "DWNotificationHomeBackgroundIsLoaded";
inline constexpr const char* kDWShowInterstitialAdNotification = "ShowDWIOInterstitialAd";
inline constexpr const char* kDWShowPrerollAdNotification = "ShowDWIOPrerollAd";
inline constexpr const char* kDWInterstitialShowVideoError = "InterstitialShowVideoError";
inline constexpr const char* kDWPrerollShowVideoError = "PrerollShowVideoError";
// The ad SDK's own notifications, as the facade names them.
inline constexpr const char* kDWIOInterstitialStarted = DWAdInterstitialStartedNotification;
inline constexpr const char* kDWIOInterstitialComplete = DWAdInterstitialCompletedNotification;
inline constexpr const char* kDWIOInterstitialClosed = DWAdInterstitialClosedNotification;
inline constexpr const char* kDWIOInterstitialFailed = DWAdInterstitialFailedNotification;
inline constexpr const char* kDWIOPrerollFailed = DWAdPrerollFailedNotification;
// Posted by the screens when an interstitial they waited for has ended, failed
// or been closed: every interstitial view on screen closes itself.
inline constexpr const char* kDWIODismissInterstitial = "com.rodidiv.dwiossdk.dismissinterstitial";
// Posted by the player when it no longer waits for its pre-roll.
inline constexpr const char* kDWIODismissPreroll = kDWDismissPrerollNotification;

// User-defaults keys.
inline constexpr const char* kDWShowApplicationKey = "showApplication";
