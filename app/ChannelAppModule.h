#pragma once
// The channel-app executable is small: it parses its command line, answers
// `--help` and usage errors itself, and only then loads the application
// proper, the module beside it, and hands it the command line. Process start
// and `--help` so map the C library alone (a release build links the little
// of the C++ runtime the executable uses into it; the module loads the shared
// one); the libraries the application links (network, TLS, text, images,
// HTML) load with the module. The embedded demo backend is a module of its
// own, loaded by `--demo` alone (app/DemoBackendModule.h).

// The module's file name, looked up in the executable's folder.
inline constexpr const char* kChannelAppModuleFile = "libchannel-app.so";
// Its entry: runs the application with the command line the executable has
// checked (read again on this side: the two share no C++ objects, so the
// executable may carry its own copy of the C++ runtime) and ends the process.
inline constexpr const char* kChannelAppModuleEntry = "channelAppMain";
using ChannelAppModuleEntry = int (*)(int argc, char** argv);
extern "C" int channelAppMain(int argc, char** argv);
