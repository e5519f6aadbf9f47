#pragma once
// Lines of text read from a file descriptor (standard input, a script file)
// on a thread of its own and handed to the main loop one by one, so that a
// read never blocks the main loop. Lines end at "\n" (a "\r" before it is
// dropped); a last line without one counts too. A line longer than
// kMaxLineLength is not handed on, none of it: the too-long handler hears of
// it in its place, and the lines after it are read as before.
#include <functional>
#include <memory>
#include <string>

namespace fnd {

class LineReader {
public:
  static constexpr std::size_t kMaxLineLength = 4096;
  using LineHandler = std::function<void(const std::string& line)>;
  using EndHandler = std::function<void()>;
  using TooLongHandler = std::function<void()>;

  // Starts reading `fd`; it is closed at the end of input when
  // `closeAtEnd`. The handlers run on the main loop, in the order of the
  // input, the end handler once after the last line (end of input or a
  // read error), and none after stop().
  static std::shared_ptr<LineReader> start(int fd, bool closeAtEnd, LineHandler onLine, EndHandler onEnd,
                                           TooLongHandler onTooLong);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // On the main loop: no handler runs from now on, and the handlers are
  // let go. A thread blocked in a read stays blocked (it owns nothing else)
  // until its read returns or the process ends.
  void stop();

private:
  struct Shared;
  explicit LineReader(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<Shared> shared_;
};

}  // namespace fnd
