// The host application proper, loaded by the channel-app executable
// (app/main.cpp) once its command line is sound and asks for more than help
// (app/ChannelAppModule.h). It reads its Info dictionary from a JSON
// file (or, with --demo, writes one for the embedded demo backend), keeps its
// defaults, secrets and documents in a data folder, hands the launch to the
// application delegate and runs the main loop on the real clock. Once
// launched, a person drives the headless screen with commands from a script
// and standard input (ui/testing/Console.h), each answered with the readable
// screen.
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ChannelAppCommandLine.h"
#include "app/ChannelAppConsole.h"
#include "app/ChannelAppModule.h"
#include "app/DemoBackendModule.h"
#include "app/DemoCasting.h"
#include "app/DemoWalk.h"
#include "app/DWAppDelegate.h"
#include "app/LaunchWaitLine.h"
#include "app/DemoPreviewWalk.h"
#include "app/DemoTour.h"
#include "devserver/DemoBackend.h"
#include "fnd/AtomicFile.h"
#include "fnd/Bundle.h"
#include "fnd/Clock.h"
#include "fnd/CrashReporter.h"
#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/LineReader.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Paths.h"
#include "fnd/RunLoop.h"
#include "fnd/SearchableIndex.h"
#include "fnd/Text.h"
#include "fnd/UserDefaults.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWStartProblems.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "ui/Application.h"
#include "ui/ImagePickerController.h"
#include "ui/PlainText.h"
#include "ui/ReadableScreen.h"
#include "ui/Window.h"
#include "ui/testing/ApplicationDriver.h"
#include "ui/testing/Console.h"

namespace {

// The demo's temporary data folder, once it is made: removed at the end
// of the run, or by a second interrupt that ends the process at once.
std::mutex temporaryDataFolderLock;
std::filesystem::path temporaryDataFolder;

void removeTemporaryDataFolder() {
  std::lock_guard<std::mutex> hold(temporaryDataFolderLock);
  if (temporaryDataFolder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(temporaryDataFolder, ec);
}

// SIGINT and SIGTERM are blocked in every thread and taken by one thread of
// their own, which hands the first to the main loop; a second one removes
// the temporary data folder and ends the process at once, with the status a
// shell gives a process ended by that signal (130 for Ctrl-C). Called before
// any other thread starts.
void handleSignalsOnTheirOwnThread(std::function<void(int signal)> onInterrupt) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signal(SIGPIPE, SIG_IGN);
  std::thread([set, onInterrupt = std::move(onInterrupt)] {
    int received = 0;
    if (sigwait(&set, &received) != 0) return;
    fnd::RunLoop::main().post([onInterrupt, received] { onInterrupt(received); });
    sigwait(&set, &received);
    removeTemporaryDataFolder();
    _Exit(128 + received);
  }).detach();
}

std::optional<std::filesystem::path> makeTemporaryDataFolder() {
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "channel-app-demo-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return std::nullopt;
  return std::filesystem::path(buffer.data());
}

// Why `dir`, one of the folders the application saves in, takes no file, in
// the system's words; nothing when it does. The folder is made when missing,
// its owner's alone (0700, whatever the umask; one that is there keeps its
// mode, fnd/Paths.h), and a file of kProbeBytes is
// written in it, flushed to the disk and removed again. Only a write tells,
// since permissions do not bind root and a read-only file system shows in
// none of them; and only a write that needs a block tells a full disk: an
// empty file needs none. The bytes vary, since some file systems keep zeros
// as a hole and compress a repeated byte to nothing.
constexpr std::size_t kProbeBytes = 4096;

std::optional<std::string> folderTakesNoFile(const std::filesystem::path& dir) {
  const auto reason = [](int error) { return std::error_code(error, std::generic_category()).message(); };
  if (!fnd::makeOwnerOnlyFolder(dir)) return reason(errno);
  std::string probe = (dir / ".channel-app-write-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return reason(errno);
  std::string bytes(kProbeBytes, '\0');
  std::minstd_rand next;
  for (char& byte : bytes) byte = static_cast<char>(next() >> 8);
  int failure = 0;
  for (std::size_t at = 0; at < bytes.size() && !failure;) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n > 0) at += static_cast<std::size_t>(n);
    else if (n == 0 || errno != EINTR) failure = n == 0 ? EIO : errno;
  }
  if (!failure && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  if (::unlink(probe.c_str()) != 0 && !failure) failure = errno;
  if (failure) return reason(failure);
  return std::nullopt;
}

// Whether the demo may write its Info dictionary (the JSON text `info`) to
// `file`: nothing is there, or a JSON object that names the same
// application with the same app key, as the demo wrote on an earlier run.
bool isMissingOrDemoInfo(const std::filesystem::path& file, const std::string& info) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  if (ec || !std::filesystem::is_regular_file(status)) return false;
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) return false;
  const auto found = fnd::parseJson(text);
  const auto demo = fnd::parseJson(info);
  if (!found || !found->is_object() || !demo || !demo->is_object()) return false;
  for (const char* key : {"CFBundleIdentifier", "DWAppBundleKey"}) {
    if (!demo->contains(key) || !found->contains(key) || found->at(key) != demo->at(key)) return false;
  }
  return true;
}

// The demo backend, from its module beside this one (app/DemoBackendModule.h);
// null, with the reason on standard error, when it cannot be loaded.
std::unique_ptr<DemoBackendHandle> loadDemoBackend() {
  Dl_info self{};
  std::filesystem::path module = kDemoBackendModuleFile;
  if (dladdr(reinterpret_cast<void*>(&loadDemoBackend), &self) != 0 && self.dli_fname)
    module = std::filesystem::path(self.dli_fname).parent_path() / kDemoBackendModuleFile;
  // Loaded once and kept: the backend's threads run its code until the end.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    std::cerr << "channel-app: cannot load the demo backend: " << (why ? why : module.string()) << "\n";
    return nullptr;
  }
  const auto make = reinterpret_cast<DemoBackendModuleEntry>(dlsym(handle, kDemoBackendModuleEntry));
  if (!make) {
    std::cerr << "channel-app: " << module.string() << " has no " << kDemoBackendModuleEntry << "\n";
    return nullptr;
  }
  return std::unique_ptr<DemoBackendHandle>(make());
}

std::string menuLines(const std::shared_ptr<DW_QXSlideOutNavigationController>& menu) {
  return menu ? menuEntryLines(*menu) : std::string();
}

class ChannelApp {
public:
  explicit ChannelApp(ChannelAppCommandLine options) : options_(std::move(options)) {}

  int run() {
    fnd::RunLoop::main().bindToCurrentThread();
    // Ctrl-C ends the run with the status a shell gives a process it
    // interrupted; SIGTERM, the request to end that a service manager
    // sends, ends it as quit does.
    handleSignalsOnTheirOwnThread([this](int signal) {
      // At a terminal the interrupt's "^C" stands where the cursor was.
      std::cerr << (isatty(STDERR_FILENO) == 1 ? "\n" : "") << "channel-app: interrupted, ending\n";
      stop(signal == SIGINT ? 128 + SIGINT : 0);
    });
    fnd::RunLoop::main().setClock(std::make_shared<fnd::RealClock>());

    if (!prepareDataFolder()) return finish(1);
    // The log goes to a file in the data folder (its owner's only) unless
    // --verbose asks for standard error; the terminal then shows only what
    // the application prints.
    if (!options_.verbose) fnd::logToFile(dataDir_ / "channel-app.log");
    if (options_.mode == ChannelAppCommandLine::Mode::Demo && !startDemo()) return finish(1);
    if (!loadInfo()) return finish(1);
    if (!options_.untilLaunched && !options_.walk && !openConsole()) return finish(1);

    watchTheLaunch();
    if (options_.preview) {
      // The host of preview mode sets the facade's flag before the launch.
      DriftWellBuilderSDK::sharedSDK()->setIsSimulator(true);
      walk_ = std::make_unique<DemoPreviewWalk>(devserver::DemoBackend::kOwnerEmail,
                                                devserver::DemoBackend::kOwnerPassword);
    }
    launch();
    fnd::RunLoop::main().run();
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (timeout_) timeout_->invalidate();
    if (walkTimer_) walkTimer_->invalidate();
    tour_.reset();
    guestWalk_.reset();
    walk_.reset();
    accountWalk_.reset();
    for (auto& reader : readers_) reader->stop();
    console_.reset();
    ui::testing::ApplicationDriver::terminate();
    return finish(exitCode_);
  }

private:
  bool prepareDataFolder() {
    if (options_.dataDir.empty()) {
      auto folder = makeTemporaryDataFolder();
      if (!folder) {
        std::cerr << "channel-app: cannot make a temporary data folder\n";
        return false;
      }
      dataDir_ = *folder;
      removeDataDir_ = true;
      std::lock_guard<std::mutex> hold(temporaryDataFolderLock);
      temporaryDataFolder = dataDir_;
    } else {
      dataDir_ = std::filesystem::absolute(options_.dataDir);
    }
    fnd::Paths::setDataDirectory(dataDir_);
    // The demo decides whether it may keep its Info dictionary before the
    // data folder is touched: a refusal leaves it as it was.
    if (options_.mode == ChannelAppCommandLine::Mode::Demo && !demoMayKeepItsInfo()) return false;
    // Every save goes to the data folder or to a folder of the application's
    // below it: one that takes no file (a full disk, a folder an earlier run
    // left to another user) stops the start, before any request, rather
    // than each save failing into a log that may be on the same disk.
    // Each is made (fnd/Paths.h) only once the one before it has taken a file.
    using Folder = std::filesystem::path (*)();
    const Folder folders[] = {
        &fnd::Paths::dataDirectory,
        &fnd::Paths::documents,
        &fnd::Paths::library,
        &fnd::Paths::caches,
        [] { return fnd::UserDefaults::standard()->path().parent_path(); },
        [] { return fnd::SearchableIndex::defaultSearchableIndex()->file().parent_path(); },
        &fnd::Paths::temporary,
        &ui::ImagePickerController::photoLibraryDirectory,
        &fnd::CrashReporter::reportsDirectory,
    };
    for (const Folder& made : folders) {
      const std::filesystem::path folder = made();
      if (const auto problem = folderTakesNoFile(folder)) {
        std::cerr << "channel-app: cannot use the data folder " << dataDir_;
        if (&made != &folders[0]) std::cerr << ": cannot write in " << folder;
        std::cerr << ": " << *problem << "\n";
        return false;
      }
    }
    return true;
  }

  // Whether the demo may write its Info dictionary to Library/Info.json,
  // decided before anything is made or changed: nothing is there, or the one
  // an earlier run of the demo wrote. Where nothing can be looked at yet (a
  // folder on the way that is another user's, or a file in its place) the
  // probe of the folders names the problem.
  bool demoMayKeepItsInfo() {
    demo_ = loadDemoBackend();
    if (!demo_) return false;
    const auto file = dataDir_ / "Library" / "Info.json";
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || isMissingOrDemoInfo(file, demo_->infoDictionaryJSON())) return true;
    std::cerr << "channel-app: " << file << " is not an Info dictionary the demo wrote; it is left as it is\n";
    return false;
  }

  bool startDemo() {
    demo_->setAdsEnabled(options_.ads);
    if (!demo_->start()) {
      std::cerr << "channel-app: the demo backend could not start\n";
      return false;
    }
    // It names the app key and the preview key: its owner's alone. It is
    // kept where only the application writes, never in place of a file of
    // the user's (an Info dictionary for --info may be in the data folder).
    const std::string info = demo_->infoDictionaryJSON();
    const auto file = fnd::Paths::library() / "Info.json";
    if (!isMissingOrDemoInfo(file, info)) {
      std::cerr << "channel-app: " << file << " is not an Info dictionary the demo wrote; it is left as it is\n";
      return false;
    }
    if (!fnd::AtomicFile::write(file, info + "\n", fnd::kOwnerOnlyFileMode)) {
      std::cerr << "channel-app: cannot write " << file << "\n";
      return false;
    }
    infoFile_ = file;
    startDemoCasting();
    // The photo library of the image picker holds one picture to choose.
    const auto photos = ui::ImagePickerController::photoLibraryDirectory();
    fnd::makeOwnerOnlyFolder(photos);
    fnd::AtomicFile::write(photos / kDemoPhotoName, demo_->logoPNG(), fnd::kOwnerOnlyFileMode);
    std::cerr << "channel-app: demo channel \"" << devserver::DemoBackend::kChannelName << "\" served at "
              << demo_->baseURL() << "\n"
              << "channel-app: data folder " << dataDir_.string() << (removeDataDir_ ? " (removed at exit)" : "")
              << "\n";
    return true;
  }

  // The Info dictionary, and the settings without which the launch could
  // only wait for its timeout: each problem is named before the launch.
  bool loadInfo() {
    if (infoFile_.empty()) infoFile_ = options_.infoFile;
    std::string problem;
    if (!fnd::Bundle::loadMainInfo(infoFile_, &problem)) {
      std::cerr << "channel-app: the Info dictionary " << infoFile_.string() << " " << problem
                << " (a JSON object is needed)\n";
      return false;
    }
    for (const char* key : {"DWAppBundleKey", "DWAppBundleId"}) {
      auto value = fnd::Bundle::main()->infoString(key);
      if (!value || value->empty()) {
        std::cerr << "channel-app: the Info dictionary has no \"" << key << "\"; the launch cannot start\n";
        return false;
      }
    }
    if (auto error = DWHostSettingsError()) {
      std::cerr << "channel-app: " << error->localizedDescription << " in " << infoFile_.string()
                << "; the launch cannot start\n";
      return false;
    }
    return true;
  }

  void launch() {
    auto app = ui::Application::shared();
    delegate_ = std::make_shared<DWAppDelegate>();
    app->setDelegate(delegate_);
    // This host stands in for the system: it launches and activates the application.
    ui::testing::ApplicationDriver::finishLaunching(nlohmann::json::object());
    // The launch has laid its curtain on the window: the curtain tells the
    // readable screen what the launch waits for.
    showWhatTheLaunchWaitsFor(DriftWellBuilderSDK::sharedSDK()->curtain());
    ui::testing::ApplicationDriver::becomeActive();
  }

  // Commands come from the script, then from standard input when it is a
  // terminal, a pipe, a socket or a file (`< walk.txt`); each source is read
  // on a thread of its own. With no source (standard input closed, or a
  // device such as /dev/null) the console only prints the screen when it
  // changes.
  bool openConsole() {
    console_ = ui::testing::Console::make([this] { return window(); },
                                          [](const std::string& text) {
                                            std::cout << text;
                                            std::cout.flush();
                                          });
    addChannelAppCommands(*console_);
    console_->setQuitHandler([this] { stop(0); });
    struct stat in {};
    const bool terminal = isatty(STDIN_FILENO) == 1;
    readsStandardInput_ = terminal || (fstat(STDIN_FILENO, &in) == 0 &&
                                       (S_ISFIFO(in.st_mode) || S_ISSOCK(in.st_mode) || S_ISREG(in.st_mode)));
    const bool script = !options_.scriptFile.empty();
    // A change of the screen is printed while the console waits for a line
    // from a pipe or a file, or with no input at all; never at a terminal,
    // where it would come in the middle of what the person is typing (the
    // home page's carousel turns every few seconds): there each command's
    // answer shows the screen.
    console_->setWatchesWhileIdle(!terminal && (readsStandardInput_ || !script));
    if (script) {
      const int fd = open(options_.scriptFile.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat file {};
      const int failure = fd < 0 || fstat(fd, &file) != 0 ? errno : S_ISDIR(file.st_mode) ? EISDIR : 0;
      if (failure) {
        if (fd >= 0) close(fd);
        std::cerr << "channel-app: cannot read the script " << options_.scriptFile << ": "
                  << std::error_code(failure, std::generic_category()).message() << "\n";
        return false;
      }
      readLines(fd, true, [this] { readStandardInput(); });
    } else {
      readStandardInput();
    }
    return true;
  }

  void readStandardInput() {
    if (!readsStandardInput_) {
      if (!options_.scriptFile.empty()) console_->endOfInput();
      return;
    }
    console_->setInteractive(isatty(STDIN_FILENO) == 1);
    readLines(STDIN_FILENO, false, [this] { console_->endOfInput(); });
  }

  void readLines(int fd, bool closeAtEnd, std::function<void()> atEnd) {
    readers_.push_back(fnd::LineReader::start(
        fd, closeAtEnd,
        [this](const std::string& line) {
          if (console_) console_->enqueue(line);
        },
        [this, atEnd = std::move(atEnd)] {
          if (console_) atEnd();
        },
        [this] {
          if (console_)
            console_->enqueueRefused("the line was too long (over " +
                                     std::to_string(fnd::LineReader::kMaxLineLength) +
                                     " bytes); nothing of it ran");
        }));
  }

  // Commands run once the launch has ended: the curtain lifted, the alert
  // that stopped it, or the timeout.
  void startConsole(const std::string& label) {
    if (!console_ || consoleStarted_) return;
    consoleStarted_ = true;
    console_->showScreen(label);
    if (readsStandardInput_ && isatty(STDIN_FILENO) == 1)
      std::cout << "Type a command and Enter (help lists them, quit ends).\n";
    console_->start();
  }

  std::shared_ptr<ui::Window> window() const {
    auto app = ui::Application::shared();
    if (auto key = app->keyWindow()) return key;
    return delegate_ ? delegate_->window() : nullptr;
  }

  void printScreen(const std::string& label) {
    std::cout << "---- screen: " << label << " ----\n" << fnd::terminalSafeText(ui::readableScreen(window()));
    std::cout.flush();
  }

  void stop(int code) {
    exitCode_ = code;
    fnd::RunLoop::main().quit();
  }

  // The launch reports its end by notification: the lifted curtain, or what
  // stopped it short of the curtain (the alert that tells the user is up by
  // then); a timer stands for the timeout.
  void watchTheLaunch() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kDWCurtainLiftedNotification, [this](const fnd::Notification&) { curtainLifted(); });
    center.addObserver(this, kDWLaunchStoppedNotification, [this](const fnd::Notification& n) {
      if (launched_ || reportedStop_) return;
      reportedStop_ = true;
      std::cerr << "channel-app: the launch stopped: "
                << ui::readableText(n.userInfo.value<std::string>(kDWLaunchStoppedReasonKey).value_or("(no reason given)"))
                << "\n";
      if (options_.untilLaunched) return stop(1);
      startConsole("launch stopped");
    });
    timeout_ = fnd::Timer::scheduled(options_.timeoutSeconds, false, [this](fnd::Timer&) {
      if (launched_) return;
      std::cerr << "channel-app: not launched after " << options_.timeoutSeconds << " seconds\n";
      if (options_.untilLaunched) return stop(1);
      startConsole("not launched");
    });
  }

  // In preview mode the curtain first lifts over the owner login: the walk
  // prints it and signs in, prints the project list and launches the
  // owner's project, whose own curtain lifting is the launch.
  void curtainLifted() {
    if (!walk_ || walk_->step() == DemoPreviewWalk::Step::Launching) return launched();
    if (!walkTimer_) walkTimer_ = fnd::Timer::scheduled(0.25, true, [this](fnd::Timer& timer) { walkPreview(timer); });
  }

  void walkPreview(fnd::Timer& timer) {
    const auto step = walk_->step();
    if (step == DemoPreviewWalk::Step::OwnerLogin && DemoPreviewWalk::ownerLogin()) printScreen("owner login");
    if (step == DemoPreviewWalk::Step::ProjectList && DemoPreviewWalk::loadedProjectList()) printScreen("project list");
    walk_->advance();
    if (walk_->step() == DemoPreviewWalk::Step::Launching) timer.invalidate();
  }

  void launched() {
    if (launched_) return;
    launched_ = true;
    if (timeout_) timeout_->invalidate();
    auto sdk = DriftWellBuilderSDK::sharedSDK();
    if (options_.untilLaunched) {
      if (options_.mode == ChannelAppCommandLine::Mode::Demo) printScreen("launched");
      if (options_.mode == ChannelAppCommandLine::Mode::Demo) std::cout << "---- menu ----\n";
      std::cout << menuLines(sdk->slideoutController());
      std::cout.flush();
      return stop(0);
    }
    if (options_.walk) {
      printScreen("launched");
      return startWalk();
    }
    startConsole("launched");
    // A video to play and the tour go past the login landing first, as a
    // person trying the channel would.
    if (options_.playVideoID.empty() && !options_.tour) return;
    guestWalk_ = std::make_unique<DemoWalk>(nullptr, [](bool ok, const std::string& step) {
      if (!ok) std::cerr << "channel-app: no \"" << step << "\" screen\n";
    });
    guestWalk_->start(DemoWalk::guestSteps([this] { startDrivers(); }));
  }

  void startDrivers() {
    if (!options_.playVideoID.empty()) playVideo(options_.playVideoID);
    if (options_.tour) {
      // Each step leaves the screen time to settle and be printed.
      tour_ = std::make_unique<DemoTour>();
      tour_->start(kTourStepSeconds, [](const std::string& step) {
        std::cout << "---- tour: " << step << " ----\n";
        std::cout.flush();
      });
    }
  }

  // A link to a video routes to it and, when the backend does not know it,
  // does nothing; a person who asked for it on the command line is told.
  void playVideo(const std::string& id) {
    auto client = DWBuilderClient::sharedClient();
    if (!client) return;
    client->getVideoDetailsWithVideoID(
        id,
        [id](const std::shared_ptr<DWVideo>&) {
          if (auto menu = DriftWellBuilderSDK::sharedSDK()->slideoutController()) menu->routeToVideoWithId(id);
        },
        [id](const fnd::Error& error) {
          std::cerr << "channel-app: cannot play the video \"" << fnd::redactSecrets(id) << "\": "
                    << fnd::redactSecrets(error.localizedDescription) << "\n";
        });
  }

  // The account walk prints the screen at each of its steps; the account it
  // makes has a password of this run only.
  void startWalk() {
    accountWalk_ = std::make_unique<DemoWalk>([this](const std::string& step) { printScreen(step); },
                                       [this](bool ok, const std::string& step) {
                                         if (ok) {
                                           std::cout << "---- walk done ----\n";
                                           std::cout.flush();
                                           return stop(0);
                                         }
                                         std::cerr << "channel-app: the walk stopped: no \"" << step
                                                   << "\" screen\n";
                                         stop(1);
                                       });
    accountWalk_->start(DemoWalk::accountSteps("tw-" + fnd::makeUUIDString().substr(0, 13)));
  }

  int finish(int code) {
    std::cout.flush();
    std::cerr.flush();
    if (demo_) demo_->stop();
    removeTemporaryDataFolder();
    return code;
  }

  ChannelAppCommandLine options_;
  std::filesystem::path dataDir_;
  bool removeDataDir_ = false;
  std::filesystem::path infoFile_;
  std::unique_ptr<DemoBackendHandle> demo_;
  std::shared_ptr<DWAppDelegate> delegate_;
  std::shared_ptr<fnd::Timer> timeout_;
  std::unique_ptr<DemoPreviewWalk> walk_;
  std::shared_ptr<fnd::Timer> walkTimer_;
  std::unique_ptr<DemoTour> tour_;
  static constexpr double kTourStepSeconds = 4;
  static constexpr const char* kDemoPhotoName = "tidewater.png";
  std::unique_ptr<DemoWalk> accountWalk_;
  std::unique_ptr<DemoWalk> guestWalk_;
  std::shared_ptr<ui::testing::Console> console_;
  std::vector<std::shared_ptr<fnd::LineReader>> readers_;
  bool readsStandardInput_ = false;
  bool consoleStarted_ = false;
  bool launched_ = false;
  bool reportedStop_ = false;
  int exitCode_ = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int channelAppMain(int argc, char** argv) {
  // The executable has answered help and usage errors already.
  auto parsed = ChannelAppCommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options || parsed.options->mode == ChannelAppCommandLine::Mode::Help) return 2;
  // A phone always has a region; a machine left in the C/POSIX locale shows
  // counts and dates as a US English phone would ("1,284 notes").
  if (fnd::currentLocaleName() == "en_US_POSIX") fnd::setCurrentLocaleName("en_US");
  // Large blocks (pictures drawn and decoded, replies) are made and freed
  // many times while the application starts; handing each back to the
  // kernel at once (an munmap or a heap trim, each a TLB flush on every CPU)
  // cost the launch a good part of its time. Freed memory up to 32 MB stays
  // with the process and is reused; the peak stays where it was.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
  const int code = ChannelApp(std::move(*parsed.options)).run();
  // Worker threads of the network layer and process-wide objects may still be
  // alive; leave without running static destructors against them.
  std::fflush(nullptr);
  _Exit(code);
}
