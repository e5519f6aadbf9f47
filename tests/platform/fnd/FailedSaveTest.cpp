// A save that fails is told: in the log, and on standard error once, with the
// log file's reason when it cannot take the line either (a disk full for
// both).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fnd/AtomicFile.h"
#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/SecretStore.h"
#include "fnd/UserDefaults.h"
#include "support/PlatformTest.h"

namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

// No file of this process may grow past `bytes` (writes past it fail with
// "File too large", as they fail on a full disk, SIGXFSZ ignored).
bool limitFileSizes(rlim_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes;
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

class FailedSaveTest : public testing_support::PlatformTest {
protected:
  // Runs `body` in a child process whose standard error is collected; `err`
  // gets it. The child's exit code.
  static int runInAChild(const std::function<int()>& body, std::string& err) {
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(errPipe[1], STDERR_FILENO);
      ::signal(SIGXFSZ, SIG_IGN);
      ::_exit(body());
    }
    ::close(errPipe[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;)
      err.append(buffer, static_cast<std::size_t>(n));
    ::close(errPipe[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

// Every save of the application fails when its disk is full, and the log on
// that disk took none of the failures: nothing was said. And a save that
// failed while the log still took lines (a nearly full disk: the log's short
// line fits, the save does not) was said in the log alone. Now every failure
// is said on standard error too, each once; one the log cannot take says the
// log's reason with it; lines that tell no failure stay out of the terminal.
// The disk is played by a limit on the size of files, in a child process of
// its own.
TEST_F(FailedSaveTest, AFailedSaveIsSaidOnceOnStandardError) {
  const fs::path log = dataDir / "channel-app.log";
  const fs::path saved = dataDir / "Library" / "Preferences" / "defaults.json";
  const fs::path secrets = dataDir / "Library" / "secrets.json";
  const fs::path underAFile = dataDir / "file" / "defaults.json";
  std::ofstream(dataDir / "file") << "a file";
  // Larger than the log: the limit that stops the log stops the save.
  const std::string contents = "\"" + std::string(64 * 1024, 'x') + "\"";
  std::string err;
  const int code = runInAChild(
      [&] {
        // The log on standard error says a failure there itself, once.
        fnd::setLogSink(nullptr);
        DWLogFailure("a failure the log says itself");
        if (!fnd::logToFile(log)) return 2;
        // The log takes the failure: said on standard error too, once.
        fnd::AtomicFile::write(underAFile, "{}", fnd::kOwnerOnlyFileMode);
        fnd::AtomicFile::write(underAFile, "{}", fnd::kOwnerOnlyFileMode);
        // The disk is nearly full: the log takes a line, the save fails.
        if (!limitFileSizes(fs::file_size(log) + 4096)) return 3;
        fnd::AtomicFile::write(saved, contents, fnd::kOwnerOnlyFileMode);
        // The disk is full: a new failure is said with the log's reason, the
        // same one again and a line that tells no failure are not.
        if (!limitFileSizes(fs::file_size(log))) return 3;
        fnd::AtomicFile::write(secrets, contents, fnd::kOwnerOnlyFileMode);
        fnd::AtomicFile::write(secrets, contents, fnd::kOwnerOnlyFileMode);
        DWLog("an ordinary line");
        // The log takes a line again, then the disk fills once more.
        if (!limitFileSizes(RLIM_INFINITY)) return 4;
        DWLog("the log takes lines again");
        if (!limitFileSizes(fs::file_size(log))) return 5;
        fnd::AtomicFile::remove(dataDir);  // a folder: no file to remove
        fnd::AtomicFile::write(saved, contents, fnd::kOwnerOnlyFileMode);  // said already
        // Failures that all differ fill the terminal no further than a
        // bound: 256 told apart, then the log alone has them.
        if (!limitFileSizes(RLIM_INFINITY)) return 6;
        for (int i = 0; i < 300; ++i) DWLogFailure("failure %d", i);
        return 0;
      },
      err);
  ASSERT_EQ(code, 0) << err;

  const std::string note = " (said here once: the log " + log.string() + " cannot be written: File too large)";
  auto said = linesOf(err);
  ASSERT_EQ(said.size(), 1u + 256u) << err;
  EXPECT_TRUE(said[0].ends_with("] a failure the log says itself")) << said[0];
  said.erase(said.begin());
  EXPECT_TRUE(said.back().ends_with("] failure 251")) << said.back();
  EXPECT_TRUE(said[0].ends_with("] cannot write " + underAFile.string() + ": Not a directory")) << said[0];
  EXPECT_TRUE(said[1].ends_with("] cannot write " + saved.string() + ": File too large")) << said[1];
  EXPECT_TRUE(said[2].ends_with("] cannot write " + secrets.string() + ": File too large" + note)) << said[2];
  EXPECT_TRUE(said[3].ends_with("] cannot remove " + dataDir.string() + ": Is a directory" + note)) << said[3];

  const std::string written = contentsOf(log);
  EXPECT_NE(written.find("] cannot write " + underAFile.string() + ": Not a directory\n"), std::string::npos)
      << written;
  EXPECT_NE(written.find("] cannot write " + saved.string() + ": File too large\n"), std::string::npos) << written;
  EXPECT_NE(written.find("] the log takes lines again\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("an ordinary line"), std::string::npos) << written;
  EXPECT_EQ(written.find(secrets.string()), std::string::npos) << written;
  EXPECT_NE(written.find("] failure 299\n"), std::string::npos);
  EXPECT_EQ(written.back(), '\n');
  EXPECT_FALSE(fs::exists(saved));
}

// A store whose file was kept as found (unreadable, in a folder that takes no
// file, so it cannot be set aside) refuses every save, and the refusal is a
// failed save like any other: said on standard error once, with the log's
// reason when the log is full too. Bound by file permissions (which do not
// bind root otherwise), in a child process.
TEST_F(FailedSaveTest, ASaveRefusedForAFileKeptAsFoundIsSaid) {
  struct Row {
    const char* store;
    std::function<void(const fs::path&)> save;
    const char* said;
  };
  const std::vector<Row> rows = {
      {"settings",
       [](const fs::path& file) {
         fnd::UserDefaults defaults(file);
         defaults.setString("DWUserEmail", "ann@mail.example.com");
         defaults.synchronize();
         defaults.setString("DWUserEmail", "bob@mail.example.com");
         defaults.synchronize();
       },
       " is kept as found; changes stay in memory"},
      {"secrets",
       [](const fs::path& file) {
         fnd::SecretStore store(file);
         store.set("kFacebookToken", "T1");
         store.set("kFacebookToken", "T2");
       },
       " is kept as found; the change stays in memory"},
  };
  int n = 0;
  for (const Row& row : rows) {
    for (const bool logFull : {false, true}) {
      SCOPED_TRACE(std::string(row.store) + (logFull ? ", the log full" : ", the log taking lines"));
      const fs::path folder = dataDir / ("read-only-" + std::to_string(++n));
      const fs::path file = folder / "store.json";
      const fs::path log = dataDir / ("channel-app-" + std::to_string(n) + ".log");
      fs::create_directory(folder);
      std::ofstream(file) << "not JSON";
      ::chmod(folder.c_str(), 0500);
      std::string err;
      const int code = runInAChild(
          [&] {
            if (!testing_support::bindByFilePermissions()) return 126;
            if (!fnd::logToFile(log)) return 2;
            if (logFull && !limitFileSizes(0)) return 3;
            row.save(file);
            return 0;
          },
          err);
      ::chmod(folder.c_str(), 0700);
      ASSERT_NE(code, 126) << "the test cannot give up root's power over file permissions";
      ASSERT_EQ(code, 0) << err;
      const std::string refused =
          "] " + file.string() + row.said +
          (logFull ? " (said here once: the log " + log.string() + " cannot be written: File too large)\n" : "\n");
      const auto at = err.find(refused);
      EXPECT_NE(at, std::string::npos) << err;
      EXPECT_EQ(err.find(refused, at + 1), std::string::npos) << err;  // once
      EXPECT_EQ(contentsOf(file), "not JSON");
    }
  }
}

}  // namespace
