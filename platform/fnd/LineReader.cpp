#include "fnd/LineReader.h"

#include <errno.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "fnd/RunLoop.h"

namespace fnd {

struct LineReader::Shared {
  std::atomic<bool> stopped{false};
  LineHandler onLine;
  EndHandler onEnd;
  TooLongHandler onTooLong;
};

std::shared_ptr<LineReader> LineReader::start(int fd, bool closeAtEnd, LineHandler onLine, EndHandler onEnd,
                                              TooLongHandler onTooLong) {
  auto shared = std::make_shared<Shared>();
  shared->onLine = std::move(onLine);
  shared->onEnd = std::move(onEnd);
  shared->onTooLong = std::move(onTooLong);
  std::thread([shared, fd, closeAtEnd] {
    // A line is kept up to one byte past the limit, room for the "\r" its
    // end may drop; a byte beyond that makes it too long.
    auto deliver = [&shared](std::string line, bool overflowed) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (overflowed || line.size() > kMaxLineLength) {
        RunLoop::main().post([shared] {
          if (!shared->stopped && shared->onTooLong) shared->onTooLong();
        });
        return;
      }
      RunLoop::main().post([shared, line = std::move(line)] {
        if (!shared->stopped && shared->onLine) shared->onLine(line);
      });
    };
    std::string line;
    bool overflowed = false;
    char buffer[1024];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || shared->stopped) break;
      for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] == '\n') {
          deliver(std::move(line), overflowed);
          line.clear();
          overflowed = false;
        } else if (line.size() <= kMaxLineLength) {
          line += buffer[i];
        } else {
          overflowed = true;
        }
      }
    }
    if (!line.empty()) deliver(std::move(line), overflowed);
    if (closeAtEnd) close(fd);
    RunLoop::main().post([shared] {
      if (!shared->stopped && shared->onEnd) shared->onEnd();
    });
  }).detach();
  return std::shared_ptr<LineReader>(new LineReader(std::move(shared)));
}

LineReader::~LineReader() { stop(); }

void LineReader::stop() {
  shared_->stopped = true;
  // Only main-loop tasks call the handlers, and they check `stopped` first.
  shared_->onLine = nullptr;
  shared_->onEnd = nullptr;
  shared_->onTooLong = nullptr;
}

}  // namespace fnd
