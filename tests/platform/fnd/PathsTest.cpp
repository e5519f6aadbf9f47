#include "fnd/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "fnd/AtomicFile.h"
#include "fnd/CrashReporter.h"
#include "fnd/Log.h"
#include "fnd/SearchableIndex.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "support/PlatformTest.h"

namespace {

namespace fs = std::filesystem;

TEST(PathsTest, ContainedNamesStayInsideTheirFolder) {
  struct Case { const char* name; bool contained; };
  const std::vector<Case> cases = {
      {"a.png", true},         {"DriftWellBuilderSDK.bundle/x.png", true}, {"a/./b", true},
      {"a..b", true},          {"", false},                                  {"..", false},
      {"../x", false},         {"a/../b", false},                            {"a/..", false},
      {"/etc/passwd", false},  {"//x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::isContainedName(c.name), c.contained) << '"' << c.name << '"';
}

unsigned modeOf(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0xFFFF;
}

// Sets the umask for a scope.
class Umask {
public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

private:
  mode_t old_;
};

class OwnerOnlyFilesTest : public testing_support::PlatformTest {
protected:
  // Every folder under `root` is 0700 and every file 0600.
  static void expectOwnerOnly(const fs::path& root) {
    EXPECT_EQ(modeOf(root), 0700u) << root;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_symlink()) continue;
      EXPECT_EQ(modeOf(it->path()), it->is_directory() ? 0700u : 0600u) << it->path();
    }
  }
};

// With a umask that lets everyone read (or write), the data folder and what
// the application writes in it were readable by other local users: the
// defaults with the user's e-mail and profile, the pictures, the folders.
TEST_F(OwnerOnlyFilesTest, WhatTheApplicationMakesIsItsOwnersAloneWhateverTheUmask) {
  for (mode_t mask : {0000, 0022, 0277}) {
    SCOPED_TRACE(mask);
    const Umask umask(mask);
    const fs::path data = dataDir / ("data-" + std::to_string(mask)) / "inner";
    fnd::Paths::setDataDirectory(data);
    EXPECT_EQ(fnd::Paths::dataDirectory(), data);
    auto defaults = std::make_shared<fnd::UserDefaults>(fnd::Paths::library() / "Preferences" / "defaults.json");
    defaults->setString("DWUserEmail", "ann@mail.example.com");
    ASSERT_TRUE(defaults->synchronize());
    ASSERT_TRUE(fnd::AtomicFile::write(fnd::Paths::documents() / "userPhoto.png", "png", fnd::kOwnerOnlyFileMode));
    fnd::SecretStore(fnd::Paths::library() / "secrets.json").set("kFacebookToken", "T");
    fnd::Paths::caches();
    fnd::Paths::temporary();
    ASSERT_TRUE(fnd::makeOwnerOnlyFolder(fnd::CrashReporter::reportsDirectory()));
    EXPECT_EQ(modeOf(data.parent_path()), 0700u);  // made on the way
    expectOwnerOnly(data);
  }
}

// The first use of the data folder and of each of the application's folders
// narrowed everything below them, whoever had made it: a home folder given
// as the data folder lost its Documents tree's 644/755 to 600/700, its
// sticky tmp/ became 0700, and the home itself 0700. What the application
// finds keeps its mode, wherever it stands; what it makes and writes there
// is its owner's alone.
TEST_F(OwnerOnlyFilesTest, WhatTheApplicationFindsKeepsItsMode) {
  struct Entry {
    const char* path;
    unsigned mode;
    bool folder;
  };
  // A home folder as `--data ~` finds it, and a folder others share.
  const std::vector<Entry> found = {
      {"home", 0755, true},
      {"home/Documents", 0755, true},
      {"home/Documents/letter.txt", 0644, false},
      {"home/Documents/work", 0755, true},
      {"home/Documents/work/plan.txt", 0644, false},
      {"home/Documents/work/run.sh", 0755, false},
      {"home/Library", 0755, true},
      {"home/Library/Fonts", 0755, true},
      {"home/Library/Fonts/serif.ttf", 0644, false},
      {"home/tmp", 01777, true},
      {"home/tmp/someone.txt", 0666, false},
      {"shared", 01777, true},
      {"shared/Documents", 0777, true},
      {"shared/Documents/notes.txt", 0664, false},
  };
  for (const Entry& e : found) {
    const fs::path p = dataDir / e.path;
    if (e.folder) fs::create_directories(p);
    else std::ofstream(p) << "theirs";
  }
  for (const Entry& e : found) ::chmod((dataDir / e.path).c_str(), e.mode);

  for (const char* data : {"home", "shared"}) {
    SCOPED_TRACE(data);
    fnd::Paths::setDataDirectory(dataDir / data);
    fnd::Paths::documents();
    fnd::Paths::caches();
    fnd::Paths::temporary();
    fnd::UserDefaults defaults(fnd::Paths::library() / "Preferences" / "defaults.json");
    defaults.setString("DWUserEmail", "ann@mail.example.com");
    ASSERT_TRUE(defaults.synchronize());
    ASSERT_TRUE(fnd::AtomicFile::write(fnd::Paths::documents() / "userPhoto.png", "png", fnd::kOwnerOnlyFileMode));
    fnd::SecretStore(fnd::Paths::library() / "secrets.json").set("kFacebookToken", "T");
  }
  for (const Entry& e : found) EXPECT_EQ(modeOf(dataDir / e.path), e.mode) << e.path;
  // What the application made and wrote there.
  for (const char* made : {"home/Library/Caches", "home/Library/Preferences", "shared/Library",
                           "shared/Library/Caches", "shared/Library/Preferences", "shared/tmp"})
    EXPECT_EQ(modeOf(dataDir / made), 0700u) << made;
  for (const char* written : {"home/Library/Preferences/defaults.json", "home/Library/secrets.json",
                              "home/Documents/userPhoto.png", "shared/Library/secrets.json",
                              "shared/Documents/userPhoto.png"})
    EXPECT_EQ(modeOf(dataDir / written), 0600u) << written;
}

// A file the application writes (its secrets, log and search index), found
// wider than its owner's, is narrowed when it is this user's; another
// user's file, and anything but a regular file, keeps its mode.
TEST_F(OwnerOnlyFilesTest, OnlyAFileOfThisUsersIsNarrowed) {
  struct Case {
    const char* name;
    unsigned mode;
    bool folder;
    bool anotherUsers;
    unsigned narrowed;  // the mode after
  };
  const std::vector<Case> cases = {
      {"readable by all", 0644, false, false, 0600},   {"readable by its group", 0640, false, false, 0600},
      {"writable by others", 0602, false, false, 0600}, {"executable by all", 0751, false, false, 0700},
      {"its owner's already", 0600, false, false, 0600}, {"read only", 0400, false, false, 0400},
      {"a folder", 0755, true, false, 0755},             {"another user's", 0644, false, true, 0644},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.anotherUsers && ::geteuid() != 0) continue;  // only root can give a file away
    const fs::path p = dataDir / ("entry-" + std::to_string(++n));
    if (c.folder) fs::create_directory(p);
    else std::ofstream(p) << "x";
    ASSERT_EQ(::chmod(p.c_str(), c.mode), 0);
    ASSERT_TRUE(!c.anotherUsers || ::chown(p.c_str(), 65534, 65534) == 0);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fnd::narrowOwnFile(fd), c.narrowed != c.mode);
    ::close(fd);
    EXPECT_EQ(modeOf(p), c.narrowed);

    // The secret store narrows its file as it reads it, on the same terms.
    if (c.folder) continue;
    const fs::path secrets = dataDir / ("secrets-" + std::to_string(n) + ".json");
    std::ofstream(secrets) << R"({"kFacebookToken":"T"})";
    ASSERT_EQ(::chmod(secrets.c_str(), c.mode), 0);
    ASSERT_TRUE(!c.anotherUsers || ::chown(secrets.c_str(), 65534, 65534) == 0);
    EXPECT_EQ(fnd::SecretStore(secrets).get("kFacebookToken").value_or(""), "T");
    EXPECT_EQ(modeOf(secrets), c.narrowed);

    // So does the search index as it opens its database.
    const fs::path index = dataDir / ("index-" + std::to_string(n) + ".sqlite");
    std::ofstream(index).flush();
    ASSERT_EQ(::chmod(index.c_str(), c.mode), 0);
    ASSERT_TRUE(!c.anotherUsers || ::chown(index.c_str(), 65534, 65534) == 0);
    EXPECT_EQ(fnd::SearchableIndex(index).count(), 0u);
    EXPECT_EQ(modeOf(index), c.narrowed);
  }
}

// With standard input closed, the first file a process opens gets its
// descriptor, 0: the secret store and the search index still make and narrow
// their files then. In a child process; its exit code counts the files left
// with another mode.
TEST_F(OwnerOnlyFilesTest, AFileOpenedWithStandardInputClosedIsNarrowedToo) {
  const fs::path secrets = dataDir / "secrets.json";
  const fs::path found = dataDir / "found.sqlite";
  const fs::path made = dataDir / "made.sqlite";
  std::ofstream(secrets) << R"({"kFacebookToken":"T"})";
  std::ofstream(found).flush();
  ::chmod(secrets.c_str(), 0644);
  ::chmod(found.c_str(), 0644);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::umask(0277);  // a file made without its mode set would be 0400
    int wrong = 0;
    ::close(STDIN_FILENO);
    fnd::SecretStore(secrets).get("kFacebookToken");
    wrong += modeOf(secrets) != 0600u;
    ::close(STDIN_FILENO);
    fnd::SearchableIndex(found).count();
    wrong += modeOf(found) != 0600u;
    ::close(STDIN_FILENO);
    fnd::SearchableIndex(made).count();
    wrong += modeOf(made) != 0600u;
    ::_exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(modeOf(secrets), 0600u);
  EXPECT_EQ(modeOf(found), 0600u);
  EXPECT_EQ(modeOf(made), 0600u);
}

// The log file is this user's alone: one found readable by all is narrowed,
// but another user's keeps its mode, and anything but a regular file (a
// pipe) is not taken as the log.
TEST_F(OwnerOnlyFilesTest, TheLogFileIsNarrowedOnlyWhenItIsThisUsers) {
  struct Case {
    const char* name;
    bool anotherUsers;
    unsigned after;
  };
  for (const Case& c : {Case{"this user's", false, 0600}, Case{"another user's", true, 0644}}) {
    SCOPED_TRACE(c.name);
    if (c.anotherUsers && ::geteuid() != 0) continue;  // only root can give a file away
    const fs::path log = dataDir / (std::string(c.name) + ".log");
    std::ofstream(log) << "an earlier run\n";
    ASSERT_EQ(::chmod(log.c_str(), 0644), 0);
    ASSERT_TRUE(!c.anotherUsers || ::chown(log.c_str(), 65534, 65534) == 0);
    EXPECT_TRUE(fnd::logToFile(log));
    fnd::setLogSink([](const std::string&) {});  // quiet again
    EXPECT_EQ(modeOf(log), c.after);
  }
  const fs::path pipe = dataDir / "pipe.log";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(fnd::logToFile(pipe));
  ::close(reader);
  EXPECT_EQ(modeOf(pipe), 0644u);
}

// Runs `body` in a child process bound by file permissions as an ordinary
// user is (testing_support::bindByFilePermissions). What `body` returns is
// the child's exit code; 126 when the powers cannot be given up.
int exitCodeBoundByPermissions(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(testing_support::bindByFilePermissions() ? body() : 126);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A folder that cannot be made says why in errno: the reason of the folder
// that failed on the way, not merely that the folder is not there. Bound by
// file permissions (which otherwise do not bind root), in a child process.
TEST(PathsTest, AFolderThatCannotBeMadeSaysWhy) {
  const testing_support::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const fs::path closed = dir.path() / "closed";  // takes no folder: read and search only
  ASSERT_TRUE(fs::create_directory(closed));
  fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path file = dir.path() / "file";
  std::ofstream(file) << "a file";
  struct Case {
    const char* name;
    fs::path folder;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"its parent takes no folder", closed / "data", "Permission denied"},
      {"a folder above it takes no folder", closed / "a" / "b" / "data", "Permission denied"},
      {"a regular file above it", file / "data", "Not a directory"},
      {"a regular file in its place", file, "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int code = exitCodeBoundByPermissions([&] { return fnd::makeOwnerOnlyFolder(c.folder) ? 0 : errno; });
    ASSERT_NE(code, 126) << "the test cannot give up root's power over file permissions";
    ASSERT_GT(code, 0);
    EXPECT_EQ(std::generic_category().message(code), c.reason);
  }
  fs::permissions(closed, fs::perms::owner_all);
}

}  // namespace
