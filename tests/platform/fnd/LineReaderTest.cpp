// Lines read on a thread of their own and handed to the main loop.
#include <unistd.h>

#include <gtest/gtest.h>

#include "fnd/LineReader.h"
#include "support/PlatformTest.h"

namespace {

class LineReaderTest : public testing_support::PlatformTest {
 protected:
  // Writes `input` to a pipe, closes it and reads it to its end: the lines
  // handed on, "(too long)" for each line refused, in order; `ends` counts
  // the ends handed on.
  std::vector<std::string> readAll(const std::string& input, int& ends) {
    std::vector<std::string> lines;
    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "no pipe";
      return lines;
    }
    auto reader = fnd::LineReader::start(
        fds[0], true, [&](const std::string& line) { lines.push_back(line); }, [&] { ++ends; },
        [&] { lines.push_back("(too long)"); });
    EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fds[1]);
    EXPECT_TRUE(runUntil([&] { return ends > 0; }));
    runUntilIdle();
    return lines;
  }
};

TEST_F(LineReaderTest, LinesArriveOnTheMainLoopInOrderThenTheEnd) {
  int ends = 0;
  const std::string input = "menu\r\nselect 1001\n\n" + std::string(fnd::LineReader::kMaxLineLength + 10, 'x') +
                            "\nlast without an end";
  EXPECT_EQ(readAll(input, ends),
            (std::vector<std::string>{"menu", "select 1001", "", "(too long)", "last without an end"}));
  EXPECT_EQ(ends, 1);
}

// A line longer than the reader takes is refused whole, never cut to a
// line that would run; the "\r" its end drops does not count. The lines
// around it arrive as they are, in order.
TEST_F(LineReaderTest, ALineLongerThanTheLimitIsRefusedWholeAndTheNextOneRead) {
  const std::size_t limit = fnd::LineReader::kMaxLineLength;
  struct Case {
    std::string line;  // without its "\n"
    bool refused;
  };
  const std::vector<Case> cases = {
      {std::string(limit, 'x'), false},
      {std::string(limit, 'x') + "\r", false},
      {std::string(limit + 1, 'x'), true},
      {std::string(limit - 1, 'x') + "\r\r", false},
      {std::string(limit, 'x') + "\ry", true},
      {std::string(limit, 'x') + "\r\r", true},
      {"select 1000" + std::string(limit, ' '), true},
      {std::string(3 * limit, 'x'), true},
  };
  for (const bool lastWithoutAnEnd : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.line.size()) + " bytes" + (lastWithoutAnEnd ? ", the last line" : ""));
      int ends = 0;
      const std::vector<std::string> lines = readAll("menu\n" + c.line + (lastWithoutAnEnd ? "" : "\nback\n"), ends);
      std::string kept = c.line;
      if (kept.back() == '\r') kept.pop_back();
      std::vector<std::string> expected = {"menu", c.refused ? "(too long)" : kept};
      if (!lastWithoutAnEnd) expected.push_back("back");
      EXPECT_EQ(lines, expected);
    }
  }
}

TEST_F(LineReaderTest, NothingIsHandedOnAfterStop) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int calls = 0;
  auto reader = fnd::LineReader::start(
      fds[0], true, [&](const std::string&) { ++calls; }, [&] { ++calls; }, [&] { ++calls; });
  reader->stop();
  const std::string input = "one\n" + std::string(fnd::LineReader::kMaxLineLength + 1, 'x') + "\ntwo\n";
  ASSERT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fds[1]);
  // The thread ends at the end of input; its posts run and find it stopped.
  for (int i = 0; i < 50; ++i) {
    runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(calls, 0);
}

}  // namespace
