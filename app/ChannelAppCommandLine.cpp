/*
 * Parses the executable's arguments into a ChannelAppCommandLine, or into a message that says why
 * they cannot be used, and builds the usage text. parse reads the arguments once from left to
 * right. An option that takes a value also consumes the argument after it. Along the way it
 * records which of --demo, --info and --help were given. Once every argument has been read, --help
 * wins. Otherwise the rules that join options are checked in a fixed order, and the first one
 * broken gives the error.
 */
#include "app/ChannelAppCommandLine.h"

#include <cmath>
#include <cstdlib>

namespace {

// Reads a timeout. strtod must use up the whole text, so "2.5" and "1e1" pass, while "3s", "inf",
// "nan", "0" and "-1" all give nullopt. strtod skips leading white space and reads hexadecimal, so
// " 5" gives 5 and "0x10" gives 16.
std::optional<double> seconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

// Only exact matches count, so an argument like "-v" that is not listed here can still be taken as
// an option's value ("--data -v" names the folder "-v").
bool isOption(const std::string& argument) {
  for (const char* option : {"--help", "-h", "--demo", "--info", "--data", "--script", "--until-launched", "--timeout",
                             "--play", "--verbose", "--ads", "--tour", "--preview", "--walk"})
    if (argument == option) return true;
  return false;
}

}  // namespace

// Options given twice keep their last value ("--data a --data b" gives b). A flag given twice is
// simply true.
ChannelAppCommandLine::Result ChannelAppCommandLine::parse(const std::vector<std::string>& arguments) {
  ChannelAppCommandLine options;
  bool demo = false, info = false, help = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // An option's value is the next argument, unless that is empty or one
    // of the options: `--data --verbose` lacks its folder.
    auto value = [&](std::string& out) -> bool {
      // There is no value when this is the last argument, when the next one is empty, or when it
      // is an option. In each case the caller reports its own error.
      if (i + 1 >= arguments.size() || arguments[i + 1].empty() || isOption(arguments[i + 1])) return false;
      // The pre-increment moves the loop past the value, so the value is never read as an argument
      // of its own.
      out = arguments[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--demo") {
      demo = true;
    } else if (a == "--info") {
      if (!value(options.infoFile)) return {std::nullopt, "--info needs a file"};
      info = true;
    } else if (a == "--data") {
      if (!value(options.dataDir)) return {std::nullopt, "--data needs a folder"};
    } else if (a == "--script") {
      if (!value(options.scriptFile)) return {std::nullopt, "--script needs a file"};
    } else if (a == "--until-launched") {
      options.untilLaunched = true;
    } else if (a == "--timeout") {
      std::string text;
      // A missing value and a value that is not a positive number both end in the same message.
      auto s = value(text) ? seconds(text) : std::nullopt;
      if (!s) return {std::nullopt, "--timeout needs a number of seconds above 0"};
      options.timeoutSeconds = *s;
    } else if (a == "--play") {
      if (!value(options.playVideoID)) return {std::nullopt, "--play needs a video id"};
    } else if (a == "--verbose") {
      options.verbose = true;
    } else if (a == "--ads") {
      options.ads = true;
    } else if (a == "--tour") {
      options.tour = true;
    } else if (a == "--preview") {
      options.preview = true;
    } else if (a == "--walk") {
      options.walk = true;
    } else {
      // Anything unknown ends the parse at once. This also happens with --help: "--help --x" is an
      // error, not help.
      return {std::nullopt, "unknown argument \"" + a + "\""};
    }
  }
  // Help skips every check below. The other fields keep whatever was parsed.
  if (help) {
    options.mode = Mode::Help;
    return {options, ""};
  }
  // The checks run in this order, and the first that fails is the one reported. For example,
  // "--info f --ads" without --data reports "--ads goes with --demo", not the missing --data.
  if (demo && info) return {std::nullopt, "--demo and --info exclude each other"};
  if (!demo && !info) return {std::nullopt, "give --demo or --info FILE"};
  if (options.ads && !demo) return {std::nullopt, "--ads goes with --demo"};
  if (options.preview && !demo) return {std::nullopt, "--preview goes with --demo"};
  if (options.tour && (!demo || options.untilLaunched))
    return {std::nullopt, "--tour goes with --demo, without --until-launched"};
  if (options.walk &&
      (!demo || options.untilLaunched || options.tour || options.preview || !options.playVideoID.empty()))
    return {std::nullopt, "--walk goes with --demo, without --until-launched, --tour, --preview or --play"};
  // The walk gives its own commands; a script beside it would never run.
  if (options.walk && !options.scriptFile.empty())
    return {std::nullopt, "--walk gives its own commands and takes no --script (run the script without --walk)"};
  // Only --info requires --data. In demo mode dataDir may stay empty.
  if (info && options.dataDir.empty()) return {std::nullopt, "--info needs --data DIR"};
  if (options.untilLaunched && !options.scriptFile.empty())
    return {std::nullopt, "--until-launched and --script exclude each other"};
  // By this point exactly one of demo and info is true.
  options.mode = demo ? Mode::Demo : Mode::Info;
  return {options, ""};
}

// The program name appears at the start of each of the three usage lines.
std::string ChannelAppCommandLine::usage(const std::string& program) {
  return "usage: " + program +
         " --demo [--ads] [--tour] [--preview] [--data DIR] [--play VIDEO | --walk]\n"
         "       [--until-launched | --script FILE] [--timeout S] [--verbose]\n"
         "       " + program +
         " --info FILE --data DIR [--until-launched | --script FILE] [--timeout S] [--verbose]\n"
         "       " + program +
         " --help\n"
         "\n"
         "  --demo            start the built-in demo channel on 127.0.0.1 and launch against it;\n"
         "                    the screen is printed when the splash has lifted\n"
         "  --ads             (with --demo) the demo channel's ad configuration turns ads on\n"
         "  --preview         (with --demo) start in preview mode: the demo owner logs in, the project list\n"
         "                    shows, and the owner's project (the demo channel) is launched\n"
         "  --tour            (with --demo) after the launch, walk through the catalogue screens, a step\n"
         "                    every 4 s: a channel paged to its end (three steps), its search overlay, the\n"
         "                    likes list, the search screen, a search as you type, an RSS feed and its first\n"
         "                    article, the Twitter feed and its older tweets, the Tumblr blog\n"
         "  --info FILE       launch with the Info dictionary in FILE (a JSON object naming the hosts,\n"
         "                    DWAppBundleKey and DWAppBundleId)\n"
         "  --data DIR        keep user defaults, secrets and documents in DIR (demo: a temporary\n"
         "                    folder, removed at exit)\n"
         "  --play VIDEO      once launched, open the video with that id in the player (as a link to\n"
         "                    a video does) and play it\n"
         "  --walk            (with --demo) once launched, sign up, log in, sign out and log in again\n"
         "                    through the account screens, printing each screen; exit 0 after the last\n"
         "                    step, or 1 naming the step whose screen never came (no --script with it)\n"
         "  --until-launched  exit once launched: 0 and the menu (\"<tag>\\t<title>\" per entry), or 1 and\n"
         "                    what stopped the launch\n"
         "  --script FILE     run the commands in FILE (one a line, # starts a comment), then those of\n"
         "                    standard input when it is a terminal, a pipe or a file (< FILE)\n"
         "  --timeout S       how long to wait for the launch (default 30 seconds): with --until-launched,\n"
         "                    exit 1 then; else the commands start then, on the screen as it is (while a\n"
         "                    service has not answered, the splash names it), and the launch goes on\n"
         "  --verbose         write the log to standard error (else to DIR/channel-app.log)\n"
         "\n"
         "Once launched, the application takes commands (tap TEXT, menu, select TAG, back, help, quit ...)\n"
         "from the script and from standard input when it is a terminal, a pipe or a file, and answers each with\n"
         "the screen; it ends with quit or at the end of that input. Without any input (and without\n"
         "--until-launched or --walk) it runs until interrupted (Ctrl-C, exit status 130), printing the\n"
         "screen whenever it changes; at a terminal the screen is printed only in answer to a command, never\n"
         "in the middle of what is being typed (wait 1 shows it as it is now).\n";
}
