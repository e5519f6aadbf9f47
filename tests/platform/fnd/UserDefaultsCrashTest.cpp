// A process writing its defaults is killed (SIGKILL) at arbitrary moments:
// the file it leaves is always a whole one, the last one it finished or the
// one it was writing, never a broken one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fnd/AtomicFile.h"
#include "fnd/UserDefaults.h"
#include "support/PlatformTest.h"

extern char** environ;

namespace {

constexpr const char* kFileVariable = "CHANNEL_DEFAULTS_CRASH_FILE";
constexpr int kAckFd = 3;

std::string payloadFor(long long generation) { return std::string(50000, static_cast<char>('a' + generation % 26)); }

// Run only as the child of the test below: writes generation after
// generation, each with a payload that tells its generation, and reports
// each finished write on kAckFd.
TEST(UserDefaultsCrashWriter, DISABLED_Writer) {
  const char* path = std::getenv(kFileVariable);
  if (!path) GTEST_SKIP();
  fnd::UserDefaults d(path);
  long long generation = d.integerForKey("generation");
  for (;;) {
    ++generation;
    d.setString("payload", payloadFor(generation));
    d.setInteger("generation", generation);
    if (!d.flush()) _exit(3);
    if (write(kAckFd, "w", 1) != 1) _exit(4);
  }
}

pid_t startWriter(const std::string& file, int ackPipe) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "GTEST_", 6) != 0) env.emplace_back(*e);  // no sharding in the child
  env.push_back(std::string(kFileVariable) + "=" + file);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe", filter = "--gtest_filter=UserDefaultsCrashWriter.DISABLED_Writer",
              disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ackPipe, kAckFd);
  pid_t pid = -1;
  if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

class UserDefaultsCrashTest : public testing_support::PlatformTest {};

TEST_F(UserDefaultsCrashTest, AWriterKilledAtAnyMomentLeavesAWholeFile) {
  const std::string file = (dataDir / "defaults.json").string();
  std::mt19937 random(11);
  long long finished = 0;  // generations acknowledged so far
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    int ack[2];
    ASSERT_EQ(pipe2(ack, O_CLOEXEC), 0);
    const pid_t pid = startWriter(file, ack[1]);
    close(ack[1]);
    ASSERT_GT(pid, 0);
    // Let it finish a few writes, then kill it somewhere in the next ones.
    const int writes = 1 + round % 4;
    for (int seen = 0; seen < writes;) {
      pollfd p{ack[0], POLLIN, 0};
      ASSERT_GT(poll(&p, 1, 60000), 0) << "the writer is silent";
      char buffer[16];
      const ssize_t n = read(ack[0], buffer, std::min<std::size_t>(sizeof buffer, static_cast<std::size_t>(writes - seen)));
      ASSERT_GT(n, 0) << "the writer ended";
      seen += static_cast<int>(n);
    }
    volatile unsigned spin = 0;
    for (unsigned i = random() % 400000; i > 0; --i) spin = spin + i;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(ack[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    finished += writes;

    nlohmann::json stored;
    ASSERT_EQ(fnd::AtomicFile::loadJsonObject(file, stored), fnd::AtomicFile::LoadResult::Loaded);
    fnd::UserDefaults left(file);
    const long long generation = left.integerForKey("generation");
    EXPECT_GE(generation, finished);
    EXPECT_EQ(left.stringForKey("payload"), payloadFor(generation));
    finished = generation;
  }
}

}  // namespace
