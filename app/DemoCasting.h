#pragma once
// The demo's host starts casting, as a host application may through the
// facade, and a receiver stands on the local network, in the living room:
// channel-app --demo does it as its demo backend starts, and so do the
// tests that launch the demo channel in their own process, so that their
// player shows what the program's shows (its cast control among it).
inline constexpr const char* kDemoReceiverName = "Living Room TV";

void startDemoCasting();
