#include "sdk/Common/DWTextFunctions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "fnd/Text.h"

#include "support/PlatformTest.h"

namespace {

class DWTextFunctionsTest : public testing_support::PlatformTest {};

TEST_F(DWTextFunctionsTest, EscapesQueryTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {"a+b/c=", "a%2Bb%2Fc%3D"},
      {" ", "%20"},
      {"é", "%C3%A9"},
      {"~", "%7E"},
      {"[a].b_c-d", "[a].b_c-d"},
      {":/?&=;+!@#$()~',*", "%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%7E%27%2C%2A"},
      {"%", "%25"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DWGetURLEncodedQueryStringFromString(in), out) << in;
}

TEST_F(DWTextFunctionsTest, HashesWithSha256InBase64) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
      {"abc", "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
      {"The quick brown fox jumps over the lazy dog", "16j7swfXgJRpypq8sAguT41WUeRtPNt2LQLQvzfJ5ZI="},
  };
  for (const auto& [in, out] : cases) {
    const std::string hash = DWBase64EncodedSHA256HashFromString(in);
    EXPECT_EQ(hash, out) << in;
    EXPECT_EQ(hash.size(), 44u);
    EXPECT_EQ(hash.back(), '=');
  }
}

TEST_F(DWTextFunctionsTest, SplitsQueryStrings) {
  struct Case {
    const char* query;
    nlohmann::json expected;
  };
  const Case cases[] = {
      {"a=1&a=2;b&&c=x+y%21", {{"a", {"1", "2"}}, {"b", {nullptr}}, {"c", {"x y!"}}}},
      {"", nlohmann::json::object()},
      {"&;&", nlohmann::json::object()},
      {";a=1;", {{"a", {"1"}}}},
      {"a=1=2&b=3", {{"b", {"3"}}}},          // two "=": skipped
      {"k%2Bk+x=v%2Bv", {{"k+k+x", {"v v"}}}},  // "+" stays in a name; in a value it becomes a blank after decoding
      {"a=", {{"a", {""}}}},
      {"=v", {{"", {"v"}}}},
      {"a=%zz&b=%E2%82%AC", {{"a", {"%zz"}}, {"b", {"€"}}}},  // a bad escape is kept undecoded
      {"url_encoded_fmt_stream_map=url%3Dhttp%253A%252F%252Fx", {{"url_encoded_fmt_stream_map", {"url=http%3A%2F%2Fx"}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(DWQueryContentsFromQueryString(c.query), c.expected) << c.query;
}

TEST_F(DWTextFunctionsTest, ExtractsYoutubeIds) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"watch?v=abc_DEF-123&x=1", "abc_DEF-123"},
      {"https://www.youtube.com/watch?feature=x&v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
      {"https://www.youtube.com/v/dQw4w9WgXcQ?version=3", "dQw4w9WgXcQ"},
      {"https://youtu.be/dQw4w9WgXcQ?t=10", "dQw4w9WgXcQ"},
      {"HTTPS://YOUTU.BE/AbC", "AbC"},
      {"watch?V=Up", "Up"},
      {"https://www.youtube.com/embed/xyz", std::nullopt},
      {"https://example.com/", std::nullopt},
      {"v=", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DWExtractYoutubeID(in), out) << in;
}

TEST_F(DWTextFunctionsTest, StripsHtml) {
  const std::pair<const char*, const char*> cases[] = {
      {"<p>Hello <b>world</b></p>", "Hello world"},
      {"a <br/> b", "a  b"},
      {"<<b>b>text", "b>text"},
      {"<a<b>>text", ">text"},
      {"1 < 2 > 0", "1  0"},
      {"no tags", "no tags"},
      {"<>", "<>"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DWStringByStrippingHTML(std::string_view(in)), out) << in;
  EXPECT_EQ(DWStringByStrippingHTML(std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(DWStringByStrippingHTML(std::optional<std::string>("<i>x</i>")), "x");
}

// The stripping as it was first written: the first match of "<[^>]+>" found
// in the whole text and erased, again and again (its time grows with the
// square of the text's length: 24 s for "x<b>" 640,000 times).
std::string strippedMatchByMatch(std::string text) {
  static const fnd::Regex tag("<[^>]+>");
  while (auto match = tag.firstMatch(text)) text.erase(match->range().location, match->range().length);
  return text;
}

// The one-pass stripping gives what erasing match after match gave, also
// where an erased tag joins the pieces around it: a byte that was not UTF-8
// becomes part of a character, and a "<" kept from a ">" by it then opens a
// tag (the pattern matches no ill-formed byte).
TEST_F(DWTextFunctionsTest, StrippingInOnePassGivesWhatErasingMatchByMatchGave) {
  const std::pair<std::string, std::string> cases[] = {
      {"<x\xC3<b>\xA9y>z", "z"},
      {"<x\xC3<b>y>z", "<x\xC3y>z"},
      {"<x\xE2\x82<b>\xACy>z", "z"},
      {"<x\xE2<b>\x82<i>\xACy>z", "z"},
      {"<a\xFF<b>c>d", "<a\xFF" "c>d"},
      {"<\xC3\xA9>\xC3<\xA9>", "\xC3<\xA9>"},
      {"x<b>" "x<b>" "<<<>>>", "xx>>"},
      {"a<\n>b", "ab"},
      {std::string("a<\0>b", 5), "ab"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(DWStringByStrippingHTML(std::string_view(in)), out) << in;
    EXPECT_EQ(strippedMatchByMatch(in), out) << in;
  }

  // Random texts of "<", ">", letters and pieces of UTF-8 (whole, cut short
  // and stray).
  const std::string pieces[] = {"<", "<", ">", ">", "a", " ", "\xC3", "\xA9", "\xE2\x82", "\xAC", "\xF0\x9F",
                                "\x98\x80", "\xFF", "\xED\xA0", "\xC3\xA9", "\xE2\x82\xAC"};
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 16;
  };
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const std::uint32_t length = next() % 24;
    for (std::uint32_t i = 0; i < length; ++i) text += pieces[next() % std::size(pieces)];
    ASSERT_EQ(DWStringByStrippingHTML(std::string_view(text)), strippedMatchByMatch(text)) << text;
  }
}

TEST_F(DWTextFunctionsTest, NumbersInTheCurrentLocale) {
  fnd::setCurrentLocaleName("en_US");
  EXPECT_EQ(DWAddCommasToNumber(1234567), "1,234,567");
  EXPECT_EQ(DWAddCommasToNumber(12), "12");
  EXPECT_EQ(DWAddCommasToNumber(1234.5), "1,234.5");
  EXPECT_EQ(DWDecimalNumberFromString("1,234.5"), 1234.5);
  EXPECT_EQ(DWDecimalNumberFromString("abc"), std::nullopt);
  fnd::setCurrentLocaleName("de_DE");
  EXPECT_EQ(DWAddCommasToNumber(1234567), "1.234.567");
  EXPECT_EQ(DWDecimalNumberFromString("1.234,5"), 1234.5);
}

}  // namespace
