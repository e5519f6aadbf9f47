#include "fnd/Paths.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// What an older run left with wider permissions is narrowed when its folder
// is first used; a link is neither followed nor changed, and a folder others
// share (sticky, as /tmp is) keeps its mode.
TEST_F(OwnerOnlyFilesTest, WhatAnOlderRunLeftIsNarrowed) {
  const fs::path data = dataDir / "old";
  fs::create_directories(data / "Library" / "Preferences");
  fs::create_directories(data / "Documents" / "nested");
  std::ofstream(data / "Library" / "Preferences" / "defaults.json") << "{}";
  std::ofstream(data / "Documents" / "userPhoto.png") << "png";
  std::ofstream(data / "Documents" / "nested" / "a.png") << "png";
  const fs::path outside = dataDir / "outside.txt";
  std::ofstream(outside) << "not ours";
  ::chmod(outside.c_str(), 0644);
  fs::create_symlink(outside, data / "Documents" / "link.png");
  for (const auto& p : fs::recursive_directory_iterator(data))
    if (!p.is_symlink()) ::chmod(p.path().c_str(), p.is_directory() ? 0777 : 0666);
  ::chmod(data.c_str(), 0755);

  fnd::Paths::setDataDirectory(data);
  fnd::Paths::documents();
  fnd::Paths::library();
  expectOwnerOnly(data);
  EXPECT_EQ(modeOf(outside), 0644u);

  // A shared folder given as the data folder keeps its mode; what the
  // application makes in it is its own.
  const fs::path shared = dataDir / "shared";
  fs::create_directories(shared);
  ::chmod(shared.c_str(), 01777);
  fnd::Paths::setDataDirectory(shared);
  fnd::Paths::documents();
  EXPECT_EQ(modeOf(shared), 01777u);
  EXPECT_EQ(modeOf(shared / "Documents"), 0700u);
}

// Runs `body` in a child process bound by file permissions as an ordinary
// user is: root keeps its user but gives up the powers to pass over them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER). What `body` returns
// is the child's exit code; 126 when the powers cannot be given up.
int exitCodeBoundByPermissions(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0) {
      __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
      __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
      if (::syscall(SYS_capget, &header, data) != 0) ::_exit(126);
      for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[capability / 32].effective &= ~(1u << (capability % 32));
      if (::syscall(SYS_capset, &header, data) != 0) ::_exit(126);
    }
    ::_exit(body());
  }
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
