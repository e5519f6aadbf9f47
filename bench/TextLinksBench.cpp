// Cost of finding the links in a text: every description, tweet, post and
// comment a screen shows is searched when it is laid out, and the text is
// whatever the outside world wrote. The worst inputs known to the finder's
// patterns and to the trimming of an address's end, beside plain prose, at
// 1, 8 and 64 KiB and 4 MiB: linear when the bytes per second stay flat as
// the text grows.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/TextLinks.h"

namespace {

std::string repeated(const std::string& unit, std::size_t size) {
  std::string text;
  while (text.size() < size) text += unit;
  return text;
}

struct Input {
  const char* name;
  std::string (*make)(std::size_t size);
};

const Input kInputs[] = {
    // Prose with an address, a mail address and a number in each sentence.
    {"prose",
     [](std::size_t size) {
       return repeated("Tides at https://tide.example/tables_(2019), crew@tide.example or 0161 496 0000. ", size);
     }},
    // One address as long as the text.
    {"long_address", [](std::size_t size) { return "https://tide.example/" + std::string(size, 'a'); }},
    // An address whose end is all closing parentheses, brackets or quotes.
    {"closing_parentheses", [](std::size_t size) { return "https://tide.example/x" + std::string(size, ')'); }},
    {"closing_quotes", [](std::size_t size) { return "https://tide.example/x" + repeated("'", size); }},
    // An address whose end is all punctuation beyond ASCII.
    {"closing_dashes", [](std::size_t size) { return "https://tide.example/x" + repeated("\u2013", size); }},
    // An address whose end is all marks that end it, and addresses parted
    // by them with no blank.
    {"closing_marks", [](std::size_t size) { return "https://tide.example/x" + repeated("\u2014", size); }},
    {"parted_addresses", [](std::size_t size) { return repeated("https://tide.example/x\u2022", size); }},
    // A path of parentheses and brackets that never close, or close one
    // level too deep.
    {"open_path_parentheses", [](std::size_t size) { return "https://tide.example/" + std::string(size, '('); }},
    {"unclosed_groups", [](std::size_t size) { return "https://tide.example/" + repeated("(a(b)[c]", size); }},
    {"deep_groups", [](std::size_t size) { return "https://tide.example/" + repeated("((a[b", size); }},
    {"closing_parentheses_inside", [](std::size_t size) { return repeated("https://tide.example/x)", size); }},
    // Markup marks around an address that never close it; apostrophes.
    {"markup", [](std::size_t size) { return repeated("*_~", size) + "https://tide.example/x" + repeated("~_*_", size); }},
    {"apostrophes", [](std::size_t size) { return "https://tide.example/" + repeated("it's'", size); }},
    // What could stand before an "@" of an address's user, with no "@".
    {"user_info", [](std::size_t size) { return repeated("https://www.a!", size); }},
    // Mail: local parts with apostrophes, schemes with no address after them.
    {"mail_apostrophes", [](std::size_t size) { return repeated("a'", size) + "@"; }},
    {"mail_schemes", [](std::size_t size) { return repeated("git+ssh://a", size); }},
    {"mail_hosts", [](std::size_t size) { return repeated("a@b", size); }},
    // Runs of punctuation alone.
    {"full_stops", [](std::size_t size) { return std::string(size, '.'); }},
    {"ellipses", [](std::size_t size) { return repeated("\u2026", size); }},
    // Address starts, each inside the one before.
    {"address_starts", [](std::size_t size) { return repeated("www.", size); }},
    {"scheme_starts", [](std::size_t size) { return repeated("https://", size); }},
    // A local part with no host: every place a mail address could start.
    {"mail_local_part", [](std::size_t size) { return std::string(size, 'a') + "@"; }},
    // Digits, blanks, hyphens and parentheses that never end a number.
    {"digits_and_blanks", [](std::size_t size) { return repeated("1 ", size) + "x"; }},
    {"digits_and_hyphens", [](std::size_t size) { return repeated("1 -", size) + "1x"; }},
    {"parentheses", [](std::size_t size) { return repeated("(1", size) + "x"; }},
    {"open_parentheses", [](std::size_t size) { return std::string(size, '(') + "0161) 496 0000"; }},
    {"area_codes", [](std::size_t size) { return repeated("(0161)", size) + "x"; }},
    {"digits", [](std::size_t size) { return std::string(size, '7') + "x"; }},
    // Years: a run, and ranges that each start a run.
    {"years", [](std::size_t size) { return repeated("2019-", size) + "2019x"; }},
    {"year_ranges", [](std::size_t size) { return repeated("2019 - ", size) + "2019-5"; }},
    // Groups of digits: one run of them all, runs glued to a word at their
    // end or start, dotted runs, "/" and "+" at every place, numbers after
    // a time and after a label with no blank.
    {"grouped_digits", [](std::size_t size) { return repeated("1 000 ", size) + "000"; }},
    {"grouped_digits_glued", [](std::size_t size) { return repeated("1 000 000x ", size); }},
    {"words_and_digits", [](std::size_t size) { return repeated("a1 ", size) + "1x"; }},
    {"dotted_digits", [](std::size_t size) { return repeated("1.", size) + "x"; }},
    {"network_addresses", [](std::size_t size) { return repeated("192.168.0.1 ", size); }},
    {"slashes", [](std::size_t size) { return repeated("030/", size) + "1"; }},
    {"plus_signs", [](std::size_t size) { return repeated("+1 ", size) + "x"; }},
    {"times_and_numbers", [](std::size_t size) { return repeated("10:30 0161 496 0000 ", size); }},
    {"labels_and_numbers", [](std::size_t size) { return repeated("\u7535\u8bdd0161 496 0000", size); }},
    // Mail addresses glued to letters of another script on both sides;
    // hosts whose script changes; addresses glued after a ","; user info
    // with marks beyond ASCII and no "@"; "www." inside words.
    {"glued_mail", [](std::size_t size) { return repeated("\u8054\u7cfbinfo@tide.example\u8c22\u8c22", size); }},
    {"host_scripts", [](std::size_t size) { return repeated("https://tide.example\u83b7\u53d6", size); }},
    {"glued_addresses", [](std::size_t size) { return repeated("https://tide.example/a,", size); }},
    {"user_marks", [](std::size_t size) { return repeated("http://a\uff0c", size); }},
    {"words_with_www", [](std::size_t size) { return repeated("awww.", size); }},
    // Years before numbers, and numbers glued after a ",".
    {"years_and_numbers", [](std::size_t size) { return repeated("1914-1918 0161 496 0000 ", size); }},
    {"glued_numbers", [](std::size_t size) { return repeated("0161 496 0000,", size); }},
};

void BM_DetectTextLinks(benchmark::State& state) {
  const Input& input = kInputs[state.range(0)];
  const std::string text = input.make(static_cast<std::size_t>(state.range(1)));
  state.SetLabel(input.name);
  for (auto _ : state) benchmark::DoNotOptimize(ui::detectTextLinks(text, ui::DataDetectorTypes::All));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// 4 MiB in a release build, where the figures are read; the suite's brief
// run of a debug build with the sanitizers stops at 64 KiB.
#ifdef NDEBUG
const std::vector<std::int64_t> kTextSizes = {1 << 10, 8 << 10, 64 << 10, 4 << 20};
#else
const std::vector<std::int64_t> kTextSizes = {1 << 10, 8 << 10, 64 << 10};
#endif
BENCHMARK(BM_DetectTextLinks)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kInputs) - 1, 1), kTextSizes})
    ->ArgNames({"input", "bytes"});

}  // namespace
