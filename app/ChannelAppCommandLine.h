#pragma once
// The command line of the channel-app executable:
//
//   channel-app --demo [--ads] [--tour] [--preview] [--data DIR] [--play VIDEO | --walk]
//                      [--until-launched | --script FILE] [--timeout S] [--verbose]
//   channel-app --info FILE --data DIR [--until-launched | --script FILE] [--timeout S] [--verbose]
//   channel-app --help
#include <optional>
#include <string>
#include <vector>

struct ChannelAppCommandLine {
  enum class Mode { Help, Demo, Info };

  Mode mode = Mode::Help;
  std::string infoFile;  // --info
  std::string dataDir;   // --data (empty: a temporary folder, demo only)
  std::string scriptFile;  // --script: commands run before those of standard input
  bool untilLaunched = false;
  double timeoutSeconds = 30;
  bool verbose = false;  // the log on standard error instead of a file
  bool ads = false;      // --ads: the demo channel shows ads
  std::string playVideoID;  // --play: a video opened in the player once launched
  bool tour = false;        // --tour: the demo walks through the catalogue screens
  bool preview = false;     // --preview: the demo starts in preview mode (owner login, project list)
  bool walk = false;        // --walk: a walk through the account screens once launched, then the end

  // The options, or the reason they are not usable.
  struct Result;
  static Result parse(const std::vector<std::string>& arguments);
  static std::string usage(const std::string& program);
};

struct ChannelAppCommandLine::Result {
  std::optional<ChannelAppCommandLine> options;
  std::string error;
};
