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
};

std::shared_ptr<LineReader> LineReader::start(int fd, bool closeAtEnd, LineHandler onLine, EndHandler onEnd) {
  auto shared = std::make_shared<Shared>();
  shared->onLine = std::move(onLine);
  shared->onEnd = std::move(onEnd);
  std::thread([shared, fd, closeAtEnd] {
    auto deliver = [&shared](std::string line) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      RunLoop::main().post([shared, line = std::move(line)] {
        if (!shared->stopped && shared->onLine) shared->onLine(line);
      });
    };
    std::string line;
    char buffer[1024];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || shared->stopped) break;
      for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] == '\n') {
          deliver(std::move(line));
          line.clear();
        } else if (line.size() < kMaxLineLength) {
          line += buffer[i];
        }
      }
    }
    if (!line.empty()) deliver(std::move(line));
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
}

}  // namespace fnd
