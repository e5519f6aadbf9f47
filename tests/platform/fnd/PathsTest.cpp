#include "fnd/Paths.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
