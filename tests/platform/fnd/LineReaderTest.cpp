// Lines read on a thread of their own and handed to the main loop.
#include <unistd.h>

#include <gtest/gtest.h>

#include "fnd/LineReader.h"
#include "support/PlatformTest.h"

namespace {

class LineReaderTest : public testing_support::PlatformTest {};

TEST_F(LineReaderTest, LinesArriveOnTheMainLoopInOrderThenTheEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::vector<std::string> lines;
  int ends = 0;
  auto reader = fnd::LineReader::start(
      fds[0], true, [&](const std::string& line) { lines.push_back(line); }, [&] { ++ends; });
  const std::string input = "menu\r\nselect 1001\n\n" + std::string(fnd::LineReader::kMaxLineLength + 10, 'x') +
                            "\nlast without an end";
  ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fds[1]);
  ASSERT_TRUE(runUntil([&] { return ends > 0; }));
  EXPECT_EQ(lines, (std::vector<std::string>{"menu", "select 1001", "",
                                             std::string(fnd::LineReader::kMaxLineLength, 'x'),
                                             "last without an end"}));
  runUntilIdle();
  EXPECT_EQ(ends, 1);
}

TEST_F(LineReaderTest, NothingIsHandedOnAfterStop) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int calls = 0;
  auto reader = fnd::LineReader::start(
      fds[0], true, [&](const std::string&) { ++calls; }, [&] { ++calls; });
  reader->stop();
  ASSERT_EQ(write(fds[1], "one\ntwo\n", 8), 8);
  close(fds[1]);
  // The thread ends at the end of input; its posts run and find it stopped.
  for (int i = 0; i < 50; ++i) {
    runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(calls, 0);
}

}  // namespace
