// Cost of making one log line safe to keep: every line the application logs
// passes the secret redaction before it is written, so its cost is paid on
// the main loop at each line.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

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

// The worst texts a reply or a user can hand the redaction, each repeated to
// the length asked for, beside a plain line of the same length. Every form
// once made some step look at the rest of a run again for each of its words
// or brackets; each must cost about what the plain line costs.
struct WorstForm {
  const char* name;
  const char* unit;  // repeated to the length (after `head`)
  const char* head;
};
const WorstForm kWorstForms[] = {
    {"plain line", "playing 1000 at 0:00 of 4:18, 12 comments, continuous play on; ", ""},
    // Line breaks and tabs written out in a string: each "n" and "t" is a word.
    {"written-out line breaks", "\\n", "x"},
    {"written-out tabs", "\\t", "x"},
    {"written-out breaks between blanks", " \\r\\n\t", "x"},
    // Brackets: deep, never closed, under a secret key or none, in escaped quotes.
    {"deep brackets", "[{", "n="},
    {"deep brackets under a secret key", "[{", "{\"token\":"},
    {"unclosed array in escaped quotes", "1 x='y' ", "{\\\"pin\\\":["},
    {"numbers under a code list", "1,", "{\"codes\":["},
    // Long keys: one word, words by case, a secret word at each step.
    {"one long key", "a", "x "},
    {"long key of words", "tokenCount", "x "},
    {"long key of dots and dashes", ".-", "a"},
    // Keys whose separator or value is looked for further on.
    {"bare keys on every line", "pin:\\n", ""},
    {"secret keys before a line break", "x password\n", "token:\n"},
    {"blanks in a value", "a ", "password="},
    {"backslashes", "\\\\", "token"},
    {"quotes", "a\"", ""},
    {"at signs", "a@", ""},
    // Values that end before a key: a quoted one left open, a bare one
    // before keys in quotes or after punctuation, a header's line before a
    // key whose value runs on; an array left open holding strings.
    {"quoted values left open before keys", "\"x pin: ", "token="},
    {"keys in quotes in a value", "{\"a\" ", "token: x "},
    {"keys after punctuation in a value", "(pin ", "token: x "},
    {"header before keys that run on", "x pin:[ ", "Cookie: "},
    {"array left open holding strings", "\"x\", ", "{\\\"pin\\\":["},
    // Keys after a written-out tab; addresses and what starts one.
    {"keys after written-out tabs", "\\tpin ", "x"},
    {"addresses with user info", "http://u:p@h/ ", ""},
    {"scheme separators", "a://", ""},
    // A secret key's value that runs on: written-out tabs after it, a quote
    // left open, a value that reads as a key with its separator on the next
    // line, a value over a line of "=".
    {"written-out tabs after a secret key", "\\t", "password: "},
    {"a quote left open", "x ", "password: \""},
    {"a quote left open before quotes", "x\" y ", "password=\""},
    {"keys with a separator on the next line", "token\n: ", "password: "},
    {"underlined values", "password: hunter2token\n=====\n", ""},
    // Held values looked for in a line that holds none.
    {"plain line with held values", "playing 1000 at 0:00 of 4:18, 12 comments, continuous play on; ", ""},
};

// The values held as secrets while the last form runs: as many as a signed-in
// user's run holds.
const char* const kHeldValues[] = {
    "tidewater-demo-5f1c8e2a7b9d4c36", "3f2a9c7e-0b1d-4e5f-8a6b-7c8d9e0f1a2b", "EAAGm0PX4ZCpsBAKZBZC9dUr3",
    "6253282-eWudHldSbIaelX7swmsiHImEL4KinwaGloHANdrY", "2EEfA6BG5ly3sR3XjE0IBSnlQu4ZrUzPiYTmrkVU",
    "L8qq9PZyRg6ieKGEKhZolGC0vJWLw8iEJ88DRdyOg", "c0ffee-1234-login", "correct horse battery",
};

std::string worstText(const WorstForm& form, std::size_t length) {
  std::string text = form.head;
  const std::string unit = form.unit;
  while (text.size() + unit.size() <= length) text += unit;
  return text;
}

void BM_RedactWorstForm(benchmark::State& state) {
  const auto index = static_cast<std::size_t>(state.range(0));
  const WorstForm& form = kWorstForms[index];
  const std::string text = worstText(form, static_cast<std::size_t>(state.range(1)) << 10);
  std::vector<fnd::HeldSecret> held;
  if (index + 1 == std::size(kWorstForms))
    for (const char* value : kHeldValues) held.emplace_back(value);
  for (auto _ : state) benchmark::DoNotOptimize(fnd::redactSecrets(text));
  state.SetLabel(form.name);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// The suite runs each form at 8 and 64 KiB; a release build also at 1 and
// 4 MiB, where each must stay under 30 ms per MiB.
#ifdef NDEBUG
const std::vector<int64_t> kWorstFormKiB = {8, 64, 1024, 4096};
#else
const std::vector<int64_t> kWorstFormKiB = {8, 64};
#endif
BENCHMARK(BM_RedactWorstForm)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kWorstForms) - 1, 1), kWorstFormKiB})
    ->ArgNames({"form", "KiB"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
