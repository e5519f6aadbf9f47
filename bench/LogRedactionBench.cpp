// Cost of making one log line safe to keep: every line the application logs
// passes the secret redaction before it is written, so its cost is paid on
// the main loop at each line.
#include <benchmark/benchmark.h>

#include <string>

#include "fnd/Log.h"

namespace {

// A request line as the clients log it: a signed query with a token and an
// e-mail address among plain parameters.
const std::string kRequestLine =
    "DWBuilderClient::getPath [Line 212] GET https://builder.example/dwbbuilder/client/video/list?app_build_id=57"
    "&channel_id=1842&p=2&rpp=30&device_token=9f8e7d6c5b4a3210&email=viewer%2Btest%40example.com&signature=Zm9v";

// A reply excerpt as the log keeps it: JSON with a token, a session and
// ordinary fields.
const std::string kReplyLine =
    "DWUserManager::loginWithEmail [Line 88] reply {\"status\":\"SUCCESS\",\"result\":{\"id\":4411,"
    "\"loginKey\":\"c0ffee-1234\",\"session\":{\"id\":\"s-77\"},\"first_name\":\"Morgan\",\"videos\":[1,2,3],"
    "\"tokens\":[\"a\",\"b\"],\"title\":\"Sea \\\"Shanty\\\" Sessions\"}}";

// A plain line with no secret at all: the common case.
const std::string kPlainLine =
    "DWVideoViewController::viewDidAppear [Line 431] playing 1000 at 0:00 of 4:18, 12 comments, continuous play on";

void BM_RedactLogLine(benchmark::State& state) {
  const std::string* lines[] = {&kPlainLine, &kRequestLine, &kReplyLine};
  const std::string& line = *lines[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(fnd::redactSecrets(line));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_RedactLogLine)->DenseRange(0, 2)->ArgNames({"plain0_request1_reply2"});

}  // namespace
