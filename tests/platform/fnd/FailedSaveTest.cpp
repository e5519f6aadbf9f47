// A save that fails is told: in the log, and on standard error when the log
// file cannot take it either (a disk full for both).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fnd/AtomicFile.h"
#include "fnd/Log.h"
#include "fnd/Paths.h"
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

class FailedSaveTest : public testing_support::PlatformTest {};

// Every save of the application fails when its disk is full, and the log on
// that disk took none of the failures: nothing was said. Now the first
// failure the log cannot take is said on standard error, once until the log
// takes a line again; lines that tell no failure stay out of the terminal,
// and a failure the log takes stays in the log. The disk is played by a
// limit on the size of files, in a child process of its own.
TEST_F(FailedSaveTest, ASaveTheLogCannotTellIsSaidOnceOnStandardError) {
  const fs::path log = dataDir / "channel-app.log";
  const fs::path saved = dataDir / "Library" / "Preferences" / "defaults.json";
  const fs::path underAFile = dataDir / "file" / "defaults.json";
  std::ofstream(dataDir / "file") << "a file";
  // Larger than the log: the limit that stops the log stops the save.
  const std::string contents = "\"" + std::string(64 * 1024, 'x') + "\"";
  int errPipe[2];
  ASSERT_EQ(::pipe2(errPipe, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(errPipe[1], STDERR_FILENO);
    ::signal(SIGXFSZ, SIG_IGN);
    if (!fnd::logToFile(log)) ::_exit(2);
    // The log takes the failure: said there alone.
    fnd::AtomicFile::write(underAFile, "{}", fnd::kOwnerOnlyFileMode);
    // The disk is full: the first failure is said on standard error, the
    // second and a line that tells no failure are not.
    if (!limitFileSizes(fs::file_size(log))) ::_exit(3);
    fnd::AtomicFile::write(saved, contents, fnd::kOwnerOnlyFileMode);
    fnd::AtomicFile::write(saved, contents, fnd::kOwnerOnlyFileMode);
    DWLog("an ordinary line");
    // The log takes a line again, then the disk fills once more.
    if (!limitFileSizes(RLIM_INFINITY)) ::_exit(4);
    DWLog("the log takes lines again");
    if (!limitFileSizes(fs::file_size(log))) ::_exit(5);
    fnd::AtomicFile::remove(dataDir);  // a folder: no file to remove
    fnd::AtomicFile::write(saved, contents, fnd::kOwnerOnlyFileMode);
    ::_exit(0);
  }
  ::close(errPipe[1]);
  ASSERT_GT(pid, 0);
  std::string err;
  char buffer[4096];
  for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<std::size_t>(n));
  ::close(errPipe[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << err;

  const std::string note = " (said here once: the log " + log.string() + " cannot be written: File too large)";
  const auto said = linesOf(err);
  ASSERT_EQ(said.size(), 2u) << err;
  EXPECT_NE(said[0].find("] cannot write " + saved.string() + ".tmp-"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find(": File too large" + note), std::string::npos) << said[0];
  EXPECT_NE(said[1].find("] cannot remove " + dataDir.string() + ": Is a directory" + note), std::string::npos)
      << said[1];

  const std::string written = contentsOf(log);
  EXPECT_NE(written.find("] cannot create " + underAFile.string() + ".tmp-"), std::string::npos) << written;
  EXPECT_NE(written.find("] the log takes lines again\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("an ordinary line"), std::string::npos) << written;
  EXPECT_EQ(written.find("File too large"), std::string::npos) << written;
  EXPECT_EQ(written.back(), '\n');
  EXPECT_FALSE(fs::exists(saved));
}

}  // namespace
