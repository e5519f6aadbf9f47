// The channel-app executable run as its own process: the demo launch and its
// menu, a launch against a dead host, and the command line's refusals.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ChannelAppProcess.h"
#include "devserver/DemoBackend.h"
#include "devserver/StubServer.h"
#include "support/PlatformTest.h"

namespace {

using app_process::deadPort;
using app_process::lines;
using app_process::runChannelApp;

class ChannelAppProcessTest : public ::testing::Test {
protected:
  std::string writeInfo(const nlohmann::json& info) {
    auto file = dir.path() / "Info.json";
    std::ofstream(file) << info.dump();
    return file.string();
  }
  std::string dataDir() { return (dir.path() / "data").string(); }

  // A backend that accepts the start's first request and never answers it.
  static std::shared_ptr<devserver::HeldReplies> keepSilent(devserver::StubServer& silent) {
    silent.setAppKey("a1b2c3d4e5f6a7b8c9d0");
    silent.setReply("/analytics/metric/log/register_noid", devserver::Reply::text("never", 200));
    return silent.holdReplies("/analytics/metric/log/register_noid");
  }
  // The Info settings of an application whose services are `silent`.
  std::string writeSilentBackendInfo(const devserver::StubServer& silent) {
    return writeInfo({{"DWAppBundleKey", "a1b2c3d4e5f6a7b8c9d0"},
                      {"DWAppBundleId", "77"},
                      {"DWBuilderProductionHost", silent.baseURL()},
                      {"DWAnalyticsProductionHost", silent.baseURL()},
                      {"DWNetworkStatus", "wifi"}});
  }

  testing_support::TempDir dir;
};

TEST_F(ChannelAppProcessTest, DemoLaunchesAndPrintsTheScreenAndTheMenu) {
  auto r = runChannelApp({"--demo", "--until-launched", "--timeout", "90"}, 150);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  auto out = lines(r.out);
  auto menu = std::find(out.begin(), out.end(), "---- menu ----");
  ASSERT_NE(menu, out.end()) << r.out;
  std::vector<std::string> entries(menu + 1, out.end());
  // The home page's entry (tag 4), which the menu shows by its icon alone,
  // goes by the title its page shows: the home reply's header text.
  EXPECT_EQ(entries, (std::vector<std::string>{"4\tTidewater TV", "1000\tCoastal Journeys", "1001\tHarbour Kitchens",
                                               "1002\tSea Shanty Sessions", "1003\tAbout Tidewater",
                                               "1004\tTidewater on Facebook", "1005\tHarbour Vines",
                                               "1006\tTidewater on Instagram", "1007\tHarbour News", "1008\tTidewater on Twitter",
                                               "1009\tTidewater on Tumblr", "6\tFavs",
                                               "999873\tSign up", "2\tSettings"}));
  // The screen was printed once the splash had lifted, before the menu: the
  // login landing over the home page.
  auto screen = std::find(out.begin(), menu, "---- screen: launched ----");
  ASSERT_NE(screen, menu) << r.out;
  EXPECT_GT(menu - screen, 1);
  EXPECT_NE(std::find(screen, menu, "[I want to try it out first]"), menu) << r.out;
  EXPECT_NE(r.err.find("127.0.0.1"), std::string::npos) << r.err;
}

TEST_F(ChannelAppProcessTest, DemoInPreviewModeWalksFromTheOwnerLoginToTheChannel) {
  auto r = runChannelApp({"--demo", "--preview", "--until-launched", "--timeout", "90"}, 150);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  auto out = lines(r.out);
  auto login = std::find(out.begin(), out.end(), "---- screen: owner login ----");
  auto list = std::find(login, out.end(), "---- screen: project list ----");
  auto launched = std::find(list, out.end(), "---- screen: launched ----");
  auto menu = std::find(launched, out.end(), "---- menu ----");
  ASSERT_NE(menu, out.end()) << r.out;
  auto shows = [](auto from, auto to, const std::string& text) {
    return std::find_if(from, to, [&](const std::string& l) { return l.find(text) != std::string::npos; }) != to;
  };
  EXPECT_TRUE(shows(login, list, "{Email}")) << r.out;
  EXPECT_TRUE(shows(list, launched, "- Tidewater TV")) << r.out;
  EXPECT_NE(std::find(menu, out.end(), "1000\tCoastal Journeys"), out.end()) << r.out;
  EXPECT_EQ(r.out.find("tidewater-demo-5f1c8e2a7b9d4c36"), std::string::npos);  // the key is not shown
}

TEST_F(ChannelAppProcessTest, DemoWalkSignsUpSignsOutAndLogsInAgain) {
  auto r = runChannelApp({"--demo", "--walk", "--timeout", "90"}, 240);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const auto out = lines(r.out);
  std::vector<std::string> screens;
  for (const auto& line : out)
    if (line.rfind("---- screen: ", 0) == 0) screens.push_back(line.substr(13, line.size() - 18));
  const std::vector<std::string> expected = {
      "launched",         "login landing at launch", "trying it out first",
      "menu with Sign up", "login landing",     "sign-up",
      "birth-date wheel", "birth date chosen", "gender wheel",      "sign-up filled in",
      "check your email", "login landing",     "e-mail login",      "welcome",
      "menu with the profile", "profile",      "profile saved",
      "menu with Sign Out", "signed out",      "menu with Sign up again", "login landing again",
      "e-mail login again", "welcome again"};
  EXPECT_EQ(screens, expected);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "---- walk done ----");
  // The walk met the login landing at launch and went on as a guest first.
  auto landing = std::find(out.begin(), out.end(), "---- screen: login landing at launch ----");
  auto guest = std::find(landing, out.end(), "---- screen: trying it out first ----");
  ASSERT_NE(guest, out.end()) << r.out;
  EXPECT_NE(std::find(landing, guest, "[I want to try it out first]"), guest) << r.out;
  auto next = std::find_if(guest + 1, out.end(), [](const std::string& l) { return l.rfind("---- screen: ", 0) == 0; });
  EXPECT_EQ(std::find(guest, next, "[I want to try it out first]"), next) << r.out;
  EXPECT_NE(std::find(guest, next, "[Menu_button]  [menu_home]  [menu_heart]  [menu_search]"), next) << r.out;
  EXPECT_NE(r.out.find("Welcome Back, Robin!"), std::string::npos);
  EXPECT_NE(r.out.find("Check Your Email"), std::string::npos);
  EXPECT_NE(r.out.find("-- alert: Profile Updated --"), std::string::npos) << r.out;
}

TEST_F(ChannelAppProcessTest, DemoRunsUntilInterrupted) {
  auto r = runChannelApp({"--demo", "--timeout", "90"}, 150, [](const std::string& out, const std::string&) {
    return out.find("---- screen: launched ----") != std::string::npos;
  });
  // SIGTERM asks the application to end, as quit does.
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("---- menu ----"), std::string::npos);
  // The launch, its home page and menu load no media library: only a video
  // opened in the player does.
  EXPECT_NE(r.mapsWhenInterrupted.find("libchannel-app.so"), std::string::npos) << r.mapsWhenInterrupted;
  EXPECT_NE(r.mapsWhenInterrupted.find("libcurl"), std::string::npos) << r.mapsWhenInterrupted;
  for (const char* media : {"libavformat", "libavcodec", "libavutil"})
    EXPECT_EQ(r.mapsWhenInterrupted.find(media), std::string::npos) << media;
  // The demo backend came with its own module.
  EXPECT_NE(r.mapsWhenInterrupted.find("libchannel-app-demo.so"), std::string::npos) << r.mapsWhenInterrupted;
  // The temporary data folder is gone.
  auto at = r.err.find("data folder ");
  ASSERT_NE(at, std::string::npos);
  auto folder = r.err.substr(at + 12, r.err.find(' ', at + 12) - (at + 12));
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

// A launch against an Info file maps what a launch needs and no more: not
// the demo backend's module and its HTTP server, not the HTML parser (the
// first page read loads it) and no media library (the first video does).
TEST_F(ChannelAppProcessTest, ALaunchMapsOnlyWhatItNeeds) {
  devserver::DemoBackend backend;
  ASSERT_TRUE(backend.start());
  const auto info = writeInfo(backend.infoDictionary());
  auto r = runChannelApp({"--info", info, "--data", dataDir(), "--timeout", "90"}, 150,
                         [](const std::string& out, const std::string&) {
    return out.find("---- screen: launched ----") != std::string::npos;
  });
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.mapsWhenInterrupted.find("libchannel-app.so"), std::string::npos) << r.mapsWhenInterrupted;
  EXPECT_NE(r.mapsWhenInterrupted.find("libcurl"), std::string::npos) << r.mapsWhenInterrupted;
  for (const char* deferred : {"libchannel-app-demo", "libcpp-httplib", "libxml2", "libavformat", "libavcodec"})
    EXPECT_EQ(r.mapsWhenInterrupted.find(deferred), std::string::npos) << deferred;
}

// A demo video plays to its end; the screen shows the player with its state
// and its time while it plays, and without it once it has ended. The run
// waits on what the screen shows, never on how fast the machine is: the
// console watches for the player playing (it reads the screen on the same
// loop and clock the clip plays on, so it reads it before the clip's end,
// however busy the machine), and the run ends once a screen shown after
// that has the player gone. How many screens are printed while the clip
// plays depends on the machine; none is asked for.
TEST_F(ChannelAppProcessTest, DemoPlaysAVideoToItsEnd) {
  devserver::DemoBackend catalogue;
  const auto videos = catalogue.allVideos();
  ASSERT_FALSE(videos.empty());
  const std::string id = std::to_string(videos[0]["id"].get<long>());
  const std::string title = videos[0]["title"].get<std::string>();
  const std::string watch = "wait 600 \"player: playing\"";
  // The screen shown last since the console saw the player playing: its
  // answer to the wait, or a change printed since. A screen counts once it
  // has been read down to the tabs, below the player's line: output may come
  // in pieces.
  auto lastScreen = [&](const std::string& out) -> std::optional<std::string> {
    const auto answered = out.find("> " + watch + "\n");
    if (answered == std::string::npos) return std::nullopt;
    const auto changed = out.rfind("---- screen: changed ----\n");
    std::string screen = out.substr(changed != std::string::npos && changed > answered ? changed : answered);
    if (screen.find("[DESCRIPTION") == std::string::npos) return std::nullopt;
    return screen;
  };
  // Standard input stays open: the application goes on after the wait.
  auto r = runChannelApp(
      {"--demo", "--play", id, "--timeout", "90"}, 900,
      [&](const std::string& out, const std::string&) {
        auto screen = lastScreen(out);
        return screen && screen->find("player:") == std::string::npos;
      },
      watch + "\n", {}, {}, /*keepInputOpen=*/true);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("error: "), std::string::npos) << r.out;  // the console saw it playing
  EXPECT_NE(r.out.find("== " + title + " ==\n[Back]"), std::string::npos) << r.out;
  // Every time shown is one of the six-second clip's, counting up.
  std::vector<int> seconds;
  const std::string playing = "player: playing 0:";
  for (auto at = r.out.find(playing); at != std::string::npos; at = r.out.find(playing, at + 1)) {
    const std::string line = r.out.substr(at + playing.size(), 10);
    ASSERT_EQ(line.substr(2), " / 0:06\n") << r.out;
    seconds.push_back(std::stoi(line.substr(0, 2)));
  }
  EXPECT_TRUE(std::is_sorted(seconds.begin(), seconds.end())) << r.out;
  for (int second : seconds) EXPECT_LE(second, 6) << r.out;
  const auto ended = lastScreen(r.out);
  ASSERT_TRUE(ended) << r.out;
  EXPECT_NE(ended->find(title), std::string::npos) << *ended;
  EXPECT_EQ(ended->find("player:"), std::string::npos) << *ended;
  // Playing it loaded the media library (the demo backend encodes the clip
  // at its first request and the player probes it).
  EXPECT_NE(r.mapsWhenInterrupted.find("libavformat"), std::string::npos) << r.mapsWhenInterrupted;
}

// Commands read from a file through the shell's `<` run as those of a pipe
// do, and the end of the file ends the application.
TEST_F(ChannelAppProcessTest, CommandsFromAFileRunAsFromAPipe) {
  const auto walk = dir.path() / "walk.txt";
  std::ofstream(walk) << "tap I want to try it out first\nselect 1000\n";
  auto r = runChannelApp({"--demo", "--timeout", "90"}, 240, nullptr, std::nullopt, {}, walk.string());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Login> tap I want to try it out first\n== Tidewater TV ==\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Home> select 1000\n== Coastal Journeys ==\n"), std::string::npos) << r.out;
}

// A video the backend does not know is named on standard error, with the
// backend's reason, rather than left without a word. The run ends when it
// is said (standard input stays open: nothing else ends the application).
TEST_F(ChannelAppProcessTest, PlayingAnUnknownVideoSaysItIsNotFound) {
  const std::string said = "channel-app: cannot play the video \"9999\": Video not found\n";
  auto r = runChannelApp(
      {"--demo", "--play", "9999", "--timeout", "90"}, 600,
      [&](const std::string&, const std::string& err) { return err.find(said) != std::string::npos; },
      std::string(), {}, {}, /*keepInputOpen=*/true);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("player:"), std::string::npos) << r.out;
}

TEST_F(ChannelAppProcessTest, DeadHostStopsTheLaunchSayingItCannotBeReached) {
  const std::string dead = "http://127.0.0.1:" + std::to_string(deadPort());
  auto info = writeInfo({{"DWAppBundleKey", "a1b2c3d4e5f6a7b8c9d0"},
                         {"DWAppBundleId", "77"},
                         {"DWBuilderProductionHost", dead},
                         {"DWBuilderDevelopmentHost", dead},
                         {"DWAnalyticsProductionHost", dead},
                         {"DWAnalyticsDevelopmentHost", dead},
                         {"DWNetworkStatus", "wifi"},
                         {"CFBundleVersion", "1.0"}});
  // The limit is only a bound: the launch stops long before it.
  auto r = runChannelApp({"--info", info, "--data", dataDir(), "--until-launched", "--timeout", "90"}, 150);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("channel-app: the launch stopped: the analytics service at " + dead +
                       " cannot be reached: Could not connect to the server.\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("reconnect"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  // The data folder was used; its log is its owner's alone (it was once made
  // with the default permissions, readable by everyone).
  const std::string log = dataDir() + "/channel-app.log";
  ASSERT_TRUE(std::filesystem::exists(log));
  EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A start that fails once, on a network that never changes, in a host that
// activates the application once: the alert's "Ok" starts again, and the
// launch goes on to the login landing and the channel's menu.
TEST_F(ChannelAppProcessTest, OkAfterAFailedStartLaunchesOnceTheServiceAnswers) {
  struct Row {
    const char* name;
    const char* path;  // the request that fails the first time
    int status;
    const char* button;
    const char* stopped;  // what the launch stopped on
  };
  const std::vector<Row> rows = {
      {"analytics", "/analytics/metric/log/register_noid", 500, "Ok", "the analytics service at "},
      {"build description", "/dwbbuilder/client/api/get_build_info", 503, "OK", "the builder backend at "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    devserver::DemoBackend backend;
    ASSERT_TRUE(backend.start());
    auto answer = backend.server().handlerFor(row.path);
    ASSERT_TRUE(answer);
    auto asked = std::make_shared<std::atomic<int>>(0);
    backend.server().setHandler(row.path, [answer, asked, status = row.status](const devserver::RecordedRequest& r) {
      return (*asked)++ == 0 ? devserver::Reply::text("", status) : answer(r);
    });
    const auto info = writeInfo(backend.infoDictionary());
    const std::string data = dataDir() + "-" + row.button;
    // Each command waits for the one before it; the wait ends as soon as the
    // login landing is in sight.
    const std::string commands = std::string("tap ") + row.button +
                                 "\nwait 240 \"I want to try it out first\"\nselect\n";
    auto r = runChannelApp({"--info", info, "--data", data, "--timeout", "90"}, 420, nullptr, commands);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.err.find(std::string("channel-app: the launch stopped: ") + row.stopped), std::string::npos) << r.err;
    const auto stopped = r.out.find("---- screen: launch stopped ----\n");
    ASSERT_NE(stopped, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("-- alert: Connection Error --\nPlease reconnect to the internet to use this "
                                     "application.\n[") + row.button + "]\n",
                         stopped),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("error: "), std::string::npos) << r.out;
    const auto landing = r.out.find("[I want to try it out first]", stopped);
    ASSERT_NE(landing, std::string::npos) << r.out;
    // The menu was built from the channel's groups.
    EXPECT_NE(r.out.find("1000\tCoastal Journeys\n", landing), std::string::npos) << r.out;
    EXPECT_EQ(backend.server().requestsForPath(row.path).size(), 2u);
    backend.stop();
  }
}

// Without a home page, the channel groups fail twice (the chain's request
// and the menu build's): the curtain lifts over the login landing and one
// "Connection Error", on a network that never changes, in a host that
// activates once. The alert's "OK" asks for the groups again, and after the
// guest button the side menu lists the channels.
TEST_F(ChannelAppProcessTest, OkAfterFailedGroupsWithoutAHomePageListsTheChannels) {
  devserver::DemoBackend backend;
  ASSERT_TRUE(backend.start());
  const std::string descriptionPath = "/dwbbuilder/client/api/get_build_info";
  const std::string groupsPath = "/dwbbuilder/client/groups/get";
  auto description = backend.server().handlerFor(descriptionPath);
  auto groups = backend.server().handlerFor(groupsPath);
  ASSERT_TRUE(description && groups);
  backend.server().setHandler(descriptionPath, [description](const devserver::RecordedRequest& r) {
    auto reply = description(r);
    auto body = nlohmann::json::parse(reply.body, nullptr, false);
    if (body.is_object()) {
      body["homeEnabled"] = 0;
      reply.body = body.dump();
    }
    return reply;
  });
  auto asked = std::make_shared<std::atomic<int>>(0);
  backend.server().setHandler(groupsPath, [groups, asked](const devserver::RecordedRequest& r) {
    return (*asked)++ < 2 ? devserver::Reply::text("", 503) : groups(r);
  });
  const auto info = writeInfo(backend.infoDictionary());
  const std::string commands = "tap OK\nwait 240 \"I want to try it out first\"\ntap I want to try it out first\n"
                               "select\n";
  auto r = runChannelApp({"--info", info, "--data", dataDir(), "--timeout", "90"}, 420, nullptr, commands);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.err.find("the launch stopped"), std::string::npos) << r.err;
  const auto launched = r.out.find("---- screen: launched ----\n");
  ASSERT_NE(launched, std::string::npos) << r.out;
  const auto alert = r.out.find("-- alert: Connection Error --\nPlease reconnect to the internet to use this "
                                "application.\n[OK]\n",
                                launched);
  ASSERT_NE(alert, std::string::npos) << r.out;
  // One alert: the two failures share it.
  EXPECT_EQ(r.out.find("-- alert: Connection Error --", alert + 1), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("error: "), std::string::npos) << r.out;
  const auto listed = r.out.find("> select\n", alert);
  ASSERT_NE(listed, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1000\tCoastal Journeys\n", listed), std::string::npos) << r.out;
  EXPECT_EQ(backend.server().requestsForPath(groupsPath).size(), 3u);
  EXPECT_EQ(backend.server().requestsForPath(descriptionPath).size(), 1u);
  backend.stop();
}

// With the usual umask (022) the data folder and everything in it were
// readable by every local user: the defaults with the user's e-mail and
// profile, the user's photo, the demo's Info dictionary with its app key. After a
// launch with a sign-up, a login and a profile photo, under a umask that
// lets everyone write, every folder the application made there is 0700 and
// every file it wrote 0600; what it found there keeps its mode.
TEST_F(ChannelAppProcessTest, AfterASignUpAndAProfilePhotoTheDataFolderIsItsOwnersAlone) {
  namespace fs = std::filesystem;
  const fs::path data = dataDir();
  fs::create_directories(data / "Documents");
  fs::create_directories(data / "Library" / "Preferences");
  std::ofstream(data / "Documents" / "old_banner.png") << "png";
  std::ofstream(data / "Library" / "Preferences" / "defaults.json") << R"({"LeftByAnOlderRun":true})";
  for (const auto& entry : fs::recursive_directory_iterator(data))
    ::chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
  ::chmod(data.c_str(), 0777);

  const fs::path script = dir.path() / "photo.txt";
  std::ofstream(script) << "tap DWLoginRegisterButton\ntap Email\ntype ann@tidewater.test\ntap Password\n"
                           "type secret123\ntap Sign Me Up\ntap OK\ntap Log In\ntap \"Enter Your Email\"\n"
                           "type ann@tidewater.test\ntap \"Enter Your Password\"\ntype secret123\ntap Sign Me In\n"
                           "wait 3\nselect 1\ntap Photo\ntap tidewater.png\nwait 1\n";
  const mode_t mask = ::umask(0);
  auto r = runChannelApp({"--demo", "--data", data.string(), "--script", script.string(), "--timeout", "90"}, 300);
  ::umask(mask);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("-- alert: Check Your Email --"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("> tap tidewater.png\n== Profile =="), std::string::npos) << r.out;
  for (const fs::path& file : {data / "Documents" / "userPhoto.png", data / "Library" / "Info.json", data / "channel-app.log",
                               data / "Library" / "Preferences" / "defaults.json", data / "Library" / "secrets.json",
                               data / "Photos" / "tidewater.png"})
    EXPECT_TRUE(fs::is_regular_file(file)) << file;

  // What it found keeps its mode; what it made or wrote (the defaults the
  // older run left are written anew) is its owner's alone.
  const std::map<fs::path, unsigned> found = {{data, 0777},
                                              {data / "Documents", 0777},
                                              {data / "Documents" / "old_banner.png", 0666},
                                              {data / "Library", 0777},
                                              {data / "Library" / "Preferences", 0777}};
  struct stat status {};
  ASSERT_EQ(::lstat(data.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0777u);
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    ASSERT_EQ(::lstat(entry.path().c_str(), &status), 0);
    if (S_ISLNK(status.st_mode)) continue;
    const auto was = found.find(entry.path());
    EXPECT_EQ(status.st_mode & 07777, was != found.end() ? was->second : S_ISDIR(status.st_mode) ? 0700u : 0600u)
        << entry.path();
  }
}

TEST_F(ChannelAppProcessTest, ASilentBackendEndsInTheTimeout) {
  devserver::StubServer silent;
  ASSERT_TRUE(silent.start());
  auto held = keepSilent(silent);  // until the server stops
  const auto info = writeSilentBackendInfo(silent);
  auto r = runChannelApp({"--info", info, "--data", dataDir(), "--until-launched", "--timeout", "2"}, 60);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("not launched after 2 seconds"), std::string::npos) << r.err;
  silent.stop();
}

// Without --until-launched the timeout starts the commands while the launch
// goes on: the screen says what it waits for (the curtain once read as
// nothing at all), and --help says what the timeout does.
TEST_F(ChannelAppProcessTest, ASilentBackendLeavesTheSplashSayingWhatTheLaunchWaitsFor) {
  devserver::StubServer silent;
  ASSERT_TRUE(silent.start());
  auto held = keepSilent(silent);  // until the server stops
  const auto info = writeSilentBackendInfo(silent);
  auto r = runChannelApp({"--info", info, "--data", dataDir(), "--timeout", "2"}, 60, nullptr,
                         std::string("wait 0.5\nquit\n"));
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.err.find("not launched after 2 seconds"), std::string::npos) << r.err;
  const std::string waits =
      "== (no title) ==\nsplash: the launch waits for the analytics service at " + silent.baseURL() + " to answer\n";
  EXPECT_EQ(r.out.rfind("---- screen: not launched ----\n" + waits, 0), 0u) << r.out;
  EXPECT_NE(r.out.find("> wait 0.5\n" + waits), std::string::npos) << r.out;
  silent.stop();

  const auto help = runChannelApp({"--help"}, 30);
  EXPECT_NE(help.out.find("with --until-launched,\n                    exit 1 then; else the commands start then"),
            std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("the splash names it), and the launch goes on\n"), std::string::npos) << help.out;
}

// A service that answers, but not as the launch needs: the refusal of the
// app key, or a reply that cannot be read, is what the launch stops on.
TEST_F(ChannelAppProcessTest, AnsweringServiceStopsTheLaunchSayingWhatFailed) {
  struct Row {
    const char* name;
    const char* key;  // the Info's app key; the server knows "a1b2c3d4e5f6a7b8c9d0"
    const char* registerReply;
    std::string said;
  };
  devserver::StubServer server;
  ASSERT_TRUE(server.start());
  server.setAppKey("a1b2c3d4e5f6a7b8c9d0");
  const std::vector<Row> rows = {
      {"wrong key", "f0e9d8c7b6a5f4e3d2c1", "UID-1",
       "the analytics service at " + server.baseURL() + " refused the app key (\"DWAppBundleKey\"): HTTP 401"},
      {"empty reply", "a1b2c3d4e5f6a7b8c9d0", "",
       "the analytics service at " + server.baseURL() + " sent a reply that could not be read: Invalid response"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    server.setReply("/analytics/metric/log/register_noid", devserver::Reply::text(row.registerReply, 200));
    auto info = writeInfo({{"DWAppBundleKey", row.key},
                           {"DWAppBundleId", "77"},
                           {"DWBuilderProductionHost", server.baseURL()},
                           {"DWAnalyticsProductionHost", server.baseURL()},
                           {"DWNetworkStatus", "wifi"}});
    auto r = runChannelApp({"--info", info, "--data", dataDir(), "--until-launched", "--timeout", "90"}, 150);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("channel-app: the launch stopped: " + row.said + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("reconnect"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(row.key), std::string::npos) << r.err;  // the key is never shown
  }
  server.stop();
}

// What is wrong with the Info file or its settings is named before the
// launch, never left to the timeout.
TEST_F(ChannelAppProcessTest, InfoProblemsAreNamedAtOnce) {
  const nlohmann::json sound = {{"DWAppBundleKey", "a1b2c3d4e5f6a7b8c9d0"},
                                {"DWAppBundleId", "77"},
                                {"DWBuilderProductionHost", "http://127.0.0.1:9"},
                                {"DWAnalyticsProductionHost", "http://127.0.0.1:9"},
                                {"DWNetworkStatus", "wifi"}};
  auto without = [&](const char* key) {
    auto info = sound;
    info.erase(key);
    return info.dump();
  };
  auto with = [&](const char* key, const char* value) {
    auto info = sound;
    info[key] = value;
    return info.dump();
  };
  struct Row {
    const char* name;
    std::optional<std::string> text;  // the file's text; none: no file
    std::string said;
  };
  const std::string file = (dir.path() / "Info.json").string();
  const std::vector<Row> rows = {
      {"no file", std::nullopt, "the Info dictionary " + file + " does not exist"},
      {"not JSON", std::string("{ not json"), "the Info dictionary " + file + " is not valid JSON"},
      {"an array", std::string("[1, 2]"), "the Info dictionary " + file + " does not hold a JSON object"},
      {"no app key", without("DWAppBundleKey"), "the Info dictionary has no \"DWAppBundleKey\""},
      {"no builder host", without("DWBuilderProductionHost"),
       "the Info setting \"DWBuilderProductionHost\" is missing in " + file},
      {"no analytics host", without("DWAnalyticsProductionHost"),
       "the Info setting \"DWAnalyticsProductionHost\" is missing in " + file},
      {"a builder host that is no address", with("DWBuilderProductionHost", "127.0.0.1:9"),
       "the Info setting \"DWBuilderProductionHost\" is not an http or https address in " + file},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(file);
    if (row.text) std::ofstream(file) << *row.text;
    auto r = runChannelApp({"--info", file, "--data", dataDir(), "--until-launched", "--timeout", "20"}, 60);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("channel-app: " + row.said), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("not launched after"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// A data folder the user cannot write in (another user's), or that is no
// folder, stops the start with one line naming it and the system's reason,
// before any request: every save would fail. The run is bound by file
// permissions, which do not bind root otherwise.
TEST_F(ChannelAppProcessTest, ADataFolderThatTakesNoFileStopsTheStartSayingWhy) {
  namespace fs = std::filesystem;
  devserver::StubServer silent;
  ASSERT_TRUE(silent.start());
  auto held = keepSilent(silent);  // until the server stops
  const auto info = writeSilentBackendInfo(silent);
  // Another user's folder, open to read: when this test runs as root it is
  // given to "nobody" (whose it is matters only to root).
  const fs::path closed = dir.path() / "closed";
  ASSERT_TRUE(fs::create_directory(closed));
  fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(closed.c_str(), 65534, 65534), 0) << std::strerror(errno);
  }
  const fs::path file = dir.path() / "file";
  std::ofstream(file) << "a file";
  struct Row {
    const char* name;
    fs::path data;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {"another user's folder", closed, "Permission denied"},
      {"a folder in another user's folder", closed / "data", "Permission denied"},
      {"a folder under a regular file", file / "data", "Not a directory"},
      {"a regular file", file, "Not a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    silent.clearRequests();
    auto r = app_process::runChannelAppBoundByPermissions(
        {"--info", info, "--data", row.data.string(), "--until-launched", "--timeout", "5"}, 60);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "channel-app: cannot use the data folder \"" + row.data.string() + "\": " + row.reason + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(silent.requestCount(), 0u);
    EXPECT_TRUE(fs::is_empty(closed));
  }
  silent.stop();
}

// A folder of the application's below the data folder that takes no file
// (one an earlier run left to another user, or a file in its place) saved
// nothing: the start's probe looked only at the data folder itself. Each
// stops the start with one line naming it and the system's reason, before
// any request.
TEST_F(ChannelAppProcessTest, AFolderOfTheApplicationsThatTakesNoFileStopsTheStartNamingIt) {
  namespace fs = std::filesystem;
  devserver::StubServer silent;
  ASSERT_TRUE(silent.start());
  auto held = keepSilent(silent);  // until the server stops
  const auto info = writeSilentBackendInfo(silent);
  struct Row {
    const char* folder;
    bool aFile;  // a regular file in its place, else another user's folder open to read
    std::string reason;
  };
  const std::vector<Row> rows = {
      {"Library", false, "Permission denied"},
      {"Documents", false, "Permission denied"},
      {"Library/Caches", false, "Permission denied"},
      {"tmp", false, "Permission denied"},
      {"Library", true, "Not a directory"},
      // The settings, the search index, the photo library and the crash
      // reports were saved in folders the probe did not look at.
      {"Library/Preferences", false, "Permission denied"},
      {"Library/SearchIndex", false, "Permission denied"},
      {"Photos", false, "Permission denied"},
      {"CrashReports", false, "Permission denied"},
      {"Library/Preferences", true, "Not a directory"},
      {"CrashReports", true, "Not a directory"},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.folder) + (row.aFile ? " (a file)" : ""));
    const fs::path data = dir.path() / ("data-" + std::to_string(++n));
    const fs::path folder = data / row.folder;
    fs::create_directories(folder.parent_path());
    if (row.aFile) {
      std::ofstream(folder) << "a file";
    } else {
      ASSERT_TRUE(fs::create_directory(folder));
      ::chmod(folder.c_str(), 0555);
      // Whose it is matters only to root.
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0) << std::strerror(errno);
      }
    }
    silent.clearRequests();
    auto r = app_process::runChannelAppBoundByPermissions(
        {"--info", info, "--data", data.string(), "--until-launched", "--timeout", "5"}, 60);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "channel-app: cannot use the data folder \"" + data.string() + "\": cannot write in \"" +
                         folder.string() + "\": " + row.reason + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(silent.requestCount(), 0u);
    if (!row.aFile) {
      EXPECT_TRUE(fs::is_empty(folder));
    }
  }
  silent.stop();
}

// On a full disk (a small file system with every block taken) the empty file
// of the start's probe still fitted: the application launched and every save
// failed into a log on the same disk. The probe now writes a block, and the
// start stops with one line naming the data folder and the system's reason.
TEST_F(ChannelAppProcessTest, AFullDiskStopsTheStartSayingSo) {
  namespace fs = std::filesystem;
  devserver::StubServer silent;
  ASSERT_TRUE(silent.start());
  auto held = keepSilent(silent);  // until the server stops
  const auto info = writeSilentBackendInfo(silent);
  const fs::path disk = dir.path() / "disk";
  ASSERT_TRUE(fs::create_directory(disk));
  const fs::path data = disk / "data";
  auto r = app_process::runChannelAppOnAFullDisk(
      {"--info", info, "--data", data.string(), "--until-launched", "--timeout", "5"}, 60, disk.string());
  if (r.exitCode == 125 && r.err.rfind("the test cannot mount", 0) == 0) GTEST_SKIP() << r.err;
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err, "channel-app: cannot use the data folder \"" + data.string() + "\": No space left on device\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(silent.requestCount(), 0u);
  silent.stop();
}

// `--demo --data DIR` wrote its Info dictionary to DIR/Info.json, replacing
// without a word the Info file a user kept there for --info. The demo keeps
// it under Library/, where only the application writes, replaces there only
// the one it wrote on an earlier run, and leaves any other file as it is.
TEST_F(ChannelAppProcessTest, TheDemoKeepsItsInfoDictionaryUnderLibraryAndReplacesNoFileItDidNotMake) {
  namespace fs = std::filesystem;
  auto contents = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const fs::path data = dataDir();
  fs::create_directories(data);
  const std::string users = R"({"DWAppBundleKey":"the user's own","DWAppBundleId":"12"})";
  std::ofstream(data / "Info.json") << users;
  const fs::path demoInfo = data / "Library" / "Info.json";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    auto r = runChannelApp({"--demo", "--data", data.string(), "--until-launched", "--timeout", "90"}, 150);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(contents(data / "Info.json"), users);
    const auto written = nlohmann::json::parse(contents(demoInfo), nullptr, false);
    ASSERT_TRUE(written.is_object()) << contents(demoInfo);
    EXPECT_EQ(written.value("DWAppBundleKey", ""), devserver::DemoBackend::kAppKey);
  }
  // A file the demo did not write stands where it keeps its own.
  const std::string other = R"({"DWAppBundleKey":"another","CFBundleIdentifier":"tv.tidewater.demo"})";
  std::ofstream(demoInfo, std::ios::trunc) << other;
  auto r = runChannelApp({"--demo", "--data", data.string(), "--until-launched", "--timeout", "90"}, 150);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err, "channel-app: \"" + demoInfo.string() +
                       "\" is not an Info dictionary the demo wrote; it is left as it is\n");
  EXPECT_EQ(contents(demoInfo), other);
  EXPECT_EQ(contents(data / "Info.json"), users);
}

// Every entry below `root` (and `root` itself, as ""): its mode, owner and,
// for a file, size.
std::map<std::string, std::string> listing(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  const auto add = [&](const std::filesystem::path& p) {
    struct stat status {};
    if (::lstat(p.c_str(), &status) != 0) return;
    std::ostringstream line;
    line << std::oct << (status.st_mode & 07777) << std::dec << " uid " << status.st_uid;
    if (S_ISREG(status.st_mode)) line << " size " << status.st_size;
    out[p == root ? std::string() : std::filesystem::relative(p, root).string()] = line.str();
  };
  add(root);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) add(entry.path());
  return out;
}

// `--data` on an existing folder narrowed what it did not make: `--data ~`
// turned the user's own Documents tree from 644/755 into 600/700, the home
// itself into 0700, and took the sticky bit off its tmp/; a folder others
// share lost its files' modes. The application now makes and narrows only
// its own folders and files: what it finds keeps its mode and its owner,
// wherever it stands, and what it makes is its owner's alone.
TEST_F(ChannelAppProcessTest, TheDataFolderKeepsTheModeOfWhatTheApplicationDidNotMake) {
  namespace fs = std::filesystem;
  struct Entry {
    const char* path;
    unsigned mode;
    bool folder;
    bool anotherUsers;  // given to "nobody" when the test runs as root
  };
  struct Row {
    const char* name;
    std::vector<Entry> found;
  };
  const std::vector<Row> rows = {
      {"a home folder",
       {{"", 0755, true, false},
        {"Documents", 0755, true, false},
        {"Documents/letter.txt", 0644, false, false},
        {"Documents/work", 0755, true, false},
        {"Documents/work/plan.txt", 0644, false, false},
        {"Documents/work/run.sh", 0755, false, false},
        {"Documents/from-a-friend.txt", 0644, false, true},
        {"Library", 0755, true, false},
        {"Library/Fonts", 0755, true, false},
        {"Library/Fonts/serif.ttf", 0644, false, false},
        {"tmp", 01777, true, false},
        {"tmp/someone.txt", 0644, false, true}}},
      {"a folder others share",
       {{"", 01777, true, false},
        {"notes.txt", 0644, false, false},
        {"someone.txt", 0666, false, true},
        {"tmp", 01777, true, true}}},
  };
  const bool root = ::geteuid() == 0;
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path data = dir.path() / ("found-" + std::to_string(++n));
    for (const Entry& e : row.found) {
      const fs::path p = data / e.path;
      if (e.folder) fs::create_directories(p);
      else std::ofstream(p) << "not the application's";
    }
    for (const Entry& e : row.found) {
      const fs::path p = data / e.path;
      ASSERT_EQ(::chmod(p.c_str(), e.mode), 0) << p;
      ASSERT_TRUE(!e.anotherUsers || !root || ::chown(p.c_str(), 65534, 65534) == 0) << p;
    }
    const auto before = listing(data);
    auto r = runChannelApp({"--demo", "--data", data.string(), "--until-launched", "--timeout", "90"}, 150);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto after = listing(data);
    for (const auto& [path, was] : before) {
      const auto now = after.find(path);
      ASSERT_NE(now, after.end()) << path;
      EXPECT_EQ(now->second, was) << '"' << path << '"';
    }
    // What the application made and wrote there: its folders, its log, its
    // settings and secrets, the demo's Info dictionary and photo.
    for (const char* made : {"channel-app.log", "Library/Info.json", "Library/Preferences", "Photos/tidewater.png",
                             "CrashReports", "Library/Caches"})
      EXPECT_TRUE(after.contains(made)) << made;
    struct stat status {};
    for (const auto& [path, now] : after) {
      if (before.contains(path)) continue;
      ASSERT_EQ(::lstat((data / path).c_str(), &status), 0) << path;
      EXPECT_EQ(status.st_mode & 07777, S_ISDIR(status.st_mode) ? 0700u : 0600u) << path;
      EXPECT_EQ(status.st_uid, ::geteuid()) << path;
    }
  }
}

// `--demo --data DIR`, where DIR/Library/Info.json is another application's,
// stopped as it should, but first made Documents/, Library/Caches/, tmp/ and
// a log in DIR, and narrowed a log an earlier run left there. It now decides
// before it makes or changes anything: DIR is left as it was.
TEST_F(ChannelAppProcessTest, TheDemoRefusingAnInfoDictionaryChangesNothingBefore) {
  namespace fs = std::filesystem;
  struct Row {
    const char* name;
    bool aLog;
  };
  int n = 0;
  for (const Row& row : {Row{"no log", false}, Row{"a log readable by all", true}}) {
    SCOPED_TRACE(row.name);
    const fs::path data = dir.path() / ("refused-" + std::to_string(++n));
    const fs::path info = data / "Library" / "Info.json";
    fs::create_directories(info.parent_path());
    std::ofstream(info) << R"({"DWAppBundleKey":"another","CFBundleIdentifier":"tv.tidewater.other"})";
    if (row.aLog) std::ofstream(data / "channel-app.log") << "an earlier run\n";
    for (const auto& entry : fs::recursive_directory_iterator(data))
      ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    ::chmod(data.c_str(), 0755);
    const auto before = listing(data);
    auto r = runChannelApp({"--demo", "--data", data.string(), "--until-launched", "--timeout", "30"}, 120);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "channel-app: \"" + info.string() + "\" is not an Info dictionary the demo wrote; it is left as it is\n");
    EXPECT_EQ(listing(data), before);
  }
  // Without --demo that file is nobody's concern: the start goes on.
  const fs::path data = dir.path() / "refused-1";
  auto r = runChannelApp({"--info", (dir.path() / "none.json").string(), "--data", data.string(), "--until-launched",
                          "--timeout", "30"},
                         120);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err.find("is not an Info dictionary the demo wrote"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_directory(data / "Documents"));
}

// The executable maps the runtime alone at start: `--help` loads none of the
// application's libraries (they come with its module, and no media library
// with them: see the launches above).
TEST_F(ChannelAppProcessTest, TheExecutableMapsTheRuntimeAlone) {
  auto r = runChannelApp({"--help"}, 30, nullptr, std::nullopt, {"LD_TRACE_LOADED_OBJECTS=1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
  for (const char* library : {"libchannel-app", "libcurl", "libssl", "libcrypto", "libicu", "libxml2", "liblitehtml",
                              "libcpp-httplib", "libsqlite3", "libavformat", "libavcodec", "libavutil", "libswscale"})
    EXPECT_EQ(r.out.find(library), std::string::npos) << library << "\n" << r.out;
}

TEST_F(ChannelAppProcessTest, HelpAndBadArguments) {
  auto help = runChannelApp({"--help"}, 30);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: channel-app"), std::string::npos);

  const std::vector<std::vector<std::string>> bad = {
      {}, {"--bogus"}, {"--demo", "--info", "x.json"}, {"--info"}, {"--info", "x.json"}, {"--demo", "--timeout", "0"},
      {"--demo", "--timeout", "soon"}, {"--info", "x.json", "--data", "d", "--ads"}, {"--demo", "--play"},
      {"--info", "x.json", "--data", "d", "--tour"}, {"--demo", "--tour", "--until-launched"},
      {"--info", "x.json", "--data", "d", "--preview"},
      {"--info", "x.json", "--data", "d", "--walk"}, {"--demo", "--walk", "--until-launched"},
      {"--demo", "--walk", "--play", "5101"}, {"--demo", "--walk", "--tour"}, {"--demo", "--walk", "--preview"},
      {"--demo", "--script"}, {"--demo", "--until-launched", "--script", "x.txt"},
      {"--demo", "--walk", "--script", "x.txt"}, {"--demo", "--data", "--verbose"}};
  for (const auto& args : bad) {
    auto r = runChannelApp(args, 30);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: channel-app"), std::string::npos) << testing::PrintToString(args);
    EXPECT_EQ(r.out, "") << testing::PrintToString(args);
    // A script beside the walk would be ignored: it is refused by name.
    if (args == std::vector<std::string>{"--demo", "--walk", "--script", "x.txt"}) {
      EXPECT_NE(r.err.find("--walk gives its own commands and takes no --script"), std::string::npos) << r.err;
    }
    // An option is no option's value: no folder named "--verbose" is made.
    if (args == std::vector<std::string>{"--demo", "--data", "--verbose"}) {
      EXPECT_EQ(r.err.rfind("channel-app: --data needs a folder\nusage: ", 0), 0u) << r.err;
    }
  }
}

}  // namespace
