#pragma once
// What the launch waits for, told while the splash curtain covers the
// window. The curtain is a picture and reads as nothing (ui/ReadableScreen.h);
// a clear view laid on it tells the readable screen one state line:
//
//   splash: the launch waits for the analytics service at http://127.0.0.1:8080 to answer
//   splash: the launch waits for the builder backend at http://127.0.0.1:8080 to answer
//   splash: launching
//
// the first two while a request of that service is out (a server that took
// the connection and does not answer holds the launch until the request
// times out), the last one otherwise, and nothing while an alert is up (it
// says what stopped the launch). The view takes no touches and goes with
// the curtain.
#include <memory>

namespace ui {
class View;
}

// Lays the line on the curtain (once; nothing when `curtain` is null).
void showWhatTheLaunchWaitsFor(const std::shared_ptr<ui::View>& curtain);
