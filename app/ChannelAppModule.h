#pragma once
// The channel-app executable is small: it parses its command line, answers
// `--help` and usage errors itself, and only then loads the application
// proper, the module beside it, and hands it the options. Process start and
// `--help` so map the C++ runtime alone; the libraries the application links
// (network, TLS, text, images, HTML) load with it. The embedded demo backend
// is a module of its own, loaded by `--demo` alone (app/DemoBackendModule.h).
#include "app/ChannelAppCommandLine.h"

// The module's file name, looked up in the executable's folder.
inline constexpr const char* kChannelAppModuleFile = "libchannel-app.so";
// Its entry: runs the application with the options and ends the process.
inline constexpr const char* kChannelAppModuleEntry = "channelAppMain";
using ChannelAppModuleEntry = int (*)(const ChannelAppCommandLine* options);
extern "C" int channelAppMain(const ChannelAppCommandLine* options);
