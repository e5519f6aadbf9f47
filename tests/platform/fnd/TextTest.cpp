/*
 * Tests the fnd text helpers on a shared PlatformTest fixture. They cover percent escaping against
 * named allowed-character sets and strict or lenient unescaping, and a Regex wrapper whose matches
 * report byte ranges, unset groups and a failure state separate from "no match". They also cover
 * DateFormatter across zones and locales, locale-aware number grouping and parsing, and UTF-8
 * helpers. RegexTestPeer and RegexMatchTestPeer reach internals such as group counts, the match
 * limit and a search counter. The failure tests clear the log journal before searching so that
 * what they read back comes only from those searches.
 */
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "fnd/Text.h"
#include "fnd/testing/TextTestPeer.h"
#include "support/PlatformTest.h"

namespace {

using testing_support::PlatformTest;

class TextTest : public PlatformTest {};

// --- Percent escaping -------------------------------------------------------

TEST_F(TextTest, PercentEscapeTable) {
  // allowed is a reference. Most rows bind it to a named set, but the fragment row binds it to a
  // temporary concatenation, which lives as long as the array because it is bound during aggregate
  // initialization.
  struct Case {
    std::string in;
    const std::string& allowed;
    std::string out;
  };
  // Under the query set, letters, digits, brackets, dot, underscore and hyphen stay as they are,
  // while every sub-delimiter and the tilde are escaped. Bytes of 0x80 and above become uppercase
  // %XX pairs. An existing %XX is escaped again unless '%' is itself allowed, as in the fragment
  // row, which keeps "%20" but escapes the blank and '#'.
  const Case cases[] = {
      {"a+b/c=", fnd::kQueryAllowedChars, "a%2Bb%2Fc%3D"},
      {" ", fnd::kQueryAllowedChars, "%20"},
      {"\xC3\xA9", fnd::kQueryAllowedChars, "%C3%A9"},
      {"a b+c", fnd::kQueryAllowedChars, "a%20b%2Bc"},
      {"key[sub].x_y-1", fnd::kQueryAllowedChars, "key[sub].x_y-1"},
      {":/?&=;+!@#$()~',*", fnd::kQueryAllowedChars, "%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%7E%27%2C%2A"},
      {"", fnd::kQueryAllowedChars, ""},
      {"a%20b", fnd::kQueryAllowedChars, "a%2520b"},  // an escape is escaped again
      {"~a.b", fnd::kURLUnreservedChars, "~a.b"},
      {"[x]", fnd::kURLUnreservedChars, "%5Bx%5D"},
      {"\n\x7F", fnd::kURLUnreservedChars, "%0A%7F"},
      {"http://h.example/p a?q=\xC3\xA9&r=1#top", fnd::kURLAllowedChars,
       "http://h.example/p%20a?q=%C3%A9&r=1#top"},
      {"100%", fnd::kURLAllowedChars, "100%25"},
      {"http://h.example/a%20b c#f", fnd::kURLFragmentAllowedChars + "%", "http://h.example/a%20b%20c%23f"},
      {"\"<>\\^`{|}", fnd::kURLAllowedChars, "%22%3C%3E%5C%5E%60%7B%7C%7D"},
  };
  // Streaming the input into the failure message identifies the failing row without an index.
  for (const auto& c : cases) EXPECT_EQ(fnd::percentEscape(c.in, c.allowed), c.out) << c.in;
  // Only ASCII members of the allowed set count.
  EXPECT_EQ(fnd::percentEscape("\xC3\xA9", "\xC3\xA9"), "%C3%A9");
  // The signature's Base64 text, as it goes out.
  EXPECT_EQ(fnd::percentEscapeQuery("47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="),
            "47DEQpj8HBSa%2B%2FTImW%2B5JCeuQeRkm5NMpJWZG3hSuFU%3D");
}

TEST_F(TextTest, PercentUnescape) {
  // strict is nullopt whenever a '%' is not followed by two hex digits. lenient copies such a '%'
  // literally and still decodes the valid escapes around it, so "%zz%41" gives "%zzA". Neither
  // form turns '+' into a blank, and decoded bytes need not be valid UTF-8 or free of NUL.
  struct Case {
    std::string in;
    std::optional<std::string> strict;
    std::string lenient;
  };
  const Case cases[] = {
      {"a%2Bb%2fc", "a+b/c", "a+b/c"},
      {"%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"x+y", "x+y", "x+y"},  // "+" is not a blank here
      {"", "", ""},
      {"plain", "plain", "plain"},
      {"100%", std::nullopt, "100%"},
      {"%2", std::nullopt, "%2"},
      {"%zz%41", std::nullopt, "%zzA"},
      {"a%G1", std::nullopt, "a%G1"},
      {"%C3", std::nullopt, "\xC3"},  // a cut UTF-8 sequence
      {"%00", std::string(1, '\0'), std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fnd::percentUnescape(c.in), c.strict) << c.in;
    EXPECT_EQ(fnd::percentUnescapeLenient(c.in), c.lenient) << c.in;
  }
  const std::string all = "a b+c/\xC3\xA9[]~";
  // Escaping for a query and then unescaping strictly restores every byte, including the blank,
  // plus, slash, the two-byte letter, the brackets and the tilde.
  EXPECT_EQ(fnd::percentUnescape(fnd::percentEscapeQuery(all)), all);
}

// --- Regular expressions ----------------------------------------------------

TEST_F(TextTest, RegexLookBehindAndUnmatchedGroups) {
  // There are three groups. Group 1 sits inside the first look-behind, group 2 is the id after
  // "v=" or "v/", and group 3 is the id after the short host. A match takes one alternative, so
  // one of groups 2 and 3 is unset in every match. Case-insensitivity lets "YOUTU.BE" match.
  fnd::Regex youtube("(?<=v(=|/))([-a-zA-Z0-9_]+)|(?<=youtu\\.be/)([-a-zA-Z0-9_]+)", fnd::Regex::kCaseInsensitive);
  ASSERT_TRUE(youtube.isValid()) << fnd::RegexTestPeer::errorMessage(youtube);
  EXPECT_EQ(fnd::RegexTestPeer::captureGroupCount(youtube), 3u);

  auto m = youtube.firstMatch("watch?v=abc_DEF-123&x=1");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text(), "abc_DEF-123");
  // Ranges are byte offset plus length: "watch?v=" is eight bytes, so the id starts at 8 and spans
  // 11, and the "=" seen by the look-behind sits at 7.
  EXPECT_EQ(m->range(), (fnd::TextRange{8, 11}));
  EXPECT_EQ(m->group(1), "=");  // captured inside the look-behind, outside the match
  EXPECT_EQ(m->groupRange(1), (fnd::TextRange{7, 1}));
  EXPECT_EQ(m->group(2), "abc_DEF-123");
  EXPECT_EQ(m->group(3), std::nullopt);

  m = youtube.firstMatch("https://YOUTU.BE/XyZ_1?t=3");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text(), "XyZ_1");
  EXPECT_EQ(m->group(2), std::nullopt);
  EXPECT_EQ(m->group(3), "XyZ_1");
  EXPECT_EQ(m->groupRange(3), (fnd::TextRange{17, 5}));
  EXPECT_EQ(m->group(7), std::nullopt);  // no such group

  EXPECT_FALSE(youtube.firstMatch("https://example.com/watch"));
  // With no match, allMatches gives an empty collection rather than a failed one.
  EXPECT_TRUE(youtube.allMatches("nothing here").empty());
}

TEST_F(TextTest, RegexGroupsOptionsAndOffsets) {
  // The second group is optional, and "12-x" matches with it skipped, so it reads as nullopt. A
  // group that takes part but consumes nothing reads as "" at a zero-length range instead.
  fnd::Regex pair("(\\d+)-(\\d+)?x");
  auto m = pair.firstMatch("id 12-x");
  ASSERT_TRUE(m);
  // This counts the pattern's groups, two, not the groups that were set.
  EXPECT_EQ(fnd::RegexMatchTestPeer::groupCount(*m), 2u);
  EXPECT_EQ(m->group(1), "12");
  EXPECT_EQ(m->group(2), std::nullopt);
  m = fnd::Regex("(a*)b").firstMatch("b");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->group(1), "");  // took part, matched nothing
  EXPECT_EQ(m->groupRange(1), (fnd::TextRange{0, 0}));

  // By default matching is case-sensitive, '^' anchors only at the text's start and '.' skips
  // newlines. Each flag lifts one of these.
  EXPECT_FALSE(fnd::Regex("ABC").matches("xabcx"));
  EXPECT_TRUE(fnd::Regex("ABC", fnd::Regex::kCaseInsensitive).matches("xabcx"));
  EXPECT_FALSE(fnd::Regex("^b").matches("a\nb"));
  EXPECT_TRUE(fnd::Regex("^b$", fnd::Regex::kMultiline).matches("a\nb\nc"));
  EXPECT_FALSE(fnd::Regex("a.b").matches("a\nb"));
  EXPECT_TRUE(fnd::Regex("a.b", fnd::Regex::kDotAll).matches("a\nb"));

  // UTF-8: "." is one character, \w knows letters beyond ASCII.
  EXPECT_EQ(fnd::Regex("^.$").firstMatch("\xC3\xA9")->text(), "\xC3\xA9");
  // \w takes the accented letter and case-insensitivity maps the uppercase accented pattern onto
  // lowercase text, so character classes and case folding go beyond ASCII.
  EXPECT_EQ(fnd::Regex("\\w+").firstMatch("caf\xC3\xA9!")->text(), "caf\xC3\xA9");
  EXPECT_TRUE(fnd::Regex("\xC3\x89T\xC3\x89", fnd::Regex::kCaseInsensitive).matches("\xC3\xA9t\xC3\xA9"));

  fnd::Regex digit("\\d");
  // The second argument is the byte offset where the search starts, and the reported range stays
  // relative to the whole text, so the "2" is at 2. An offset at or past the end, even 99, gives
  // no match.
  EXPECT_EQ(digit.firstMatch("1a2", 1)->range(), (fnd::TextRange{2, 1}));
  EXPECT_FALSE(digit.firstMatch("1a2", 3));
  EXPECT_FALSE(digit.firstMatch("1a2", 99));
  EXPECT_FALSE(digit.firstMatch(""));
  // Text that is not valid UTF-8 still matches where it can.
  EXPECT_EQ(digit.firstMatch("\xFF" "7")->text(), "7");

  // Copying a Regex gives one that matches on its own.
  fnd::Regex copy = digit;
  EXPECT_EQ(copy.firstMatch("x9")->text(), "9");
}

TEST_F(TextTest, RegexAllMatchesAndEmptyMatches) {
  std::vector<std::string> texts;
  // Matches come back in order and do not overlap.
  for (const auto& m : fnd::Regex("\\d+").allMatches("a1b22c333")) texts.push_back(m.text());
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "22", "333"}));

  std::vector<size_t> starts;
  // "x*" matches empty at 0, before "a", and empty at 1, before the two-byte letter. There is no
  // start at 2, which is inside that letter, so the search steps over whole characters. Then "x"
  // matches at 3 and the empty match at the end gives 4.
  for (const auto& m : fnd::Regex("x*").allMatches("a\xC3\xA9x")) starts.push_back(m.range().location);
  EXPECT_EQ(starts, (std::vector<size_t>{0, 1, 3, 4}));  // é is two bytes, "x" matched at 3, then the end
  // Starting at byte 2 skips the "1", leaving "2" and "3".
  EXPECT_EQ(fnd::Regex("\\d").allMatches("1a2b3", 2).size(), 2u);
}

TEST_F(TextTest, RegexReplaceAll) {
  struct Case {
    std::string pattern;
    std::string text;
    std::string tmpl;
    std::string out;
  };
  // In a template, $n inserts group n and $0 the whole match, and a backslash makes the next
  // character literal. The digits after '$' name the longest existing group: with one group, $12
  // is $1 followed by "2", while with eleven groups $11 is group 11. Unknown or unset groups
  // insert nothing, and "$" matches once, empty, at the end.
  const Case cases[] = {
      {"<[^>]+>", "<p>bold <b>text</b></p>", "", "bold text"},
      {"(\\w+)@(\\w+)", "joe@home, ann@work", "$2 at $1", "home at joe, work at ann"},
      {"(\\d)", "a1", "[$0|$1]", "a[1|1]"},
      {"(\\d)", "a1", "\\$1\\\\", "a$1\\"},
      {"(\\d)", "a1", "$12", "a12"},   // group 12 does not exist: $1 then "2"
      {"(\\d)", "a1", "$9", "a"},      // unknown group
      {"(x)?y", "y", "<$1>", "<>"},    // unmatched group
      {"$", "ab", "!", "ab!"},
      {"z", "ab", "!", "ab"},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "abcdefghijk", "$11$10$1", "kja"},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::Regex(c.pattern).replaceAll(c.text, c.tmpl), c.out) << c.pattern;
}

TEST_F(TextTest, InvalidRegex) {
  // Each pattern fails to compile for a different reason: an unclosed group, reversed repeat
  // bounds, a variable-length look-behind and a reversed class range.
  for (const char* pattern : {"(abc", "a{2,1}", "(?<=a+)b", "[z-a]"}) {
    fnd::Regex bad(pattern);
    EXPECT_FALSE(bad.isValid()) << pattern;
    EXPECT_FALSE(fnd::RegexTestPeer::errorMessage(bad).empty());
    // An invalid Regex is inert: it finds nothing, lists nothing, and replaceAll returns the text
    // unchanged.
    EXPECT_FALSE(bad.firstMatch("abc"));
    EXPECT_TRUE(bad.allMatches("abc").empty());
    EXPECT_EQ(bad.replaceAll("abc", "x"), "abc");
  }
}

// A search the engine cannot finish (its JIT stack or its match limit
// reached) is an error, told apart from "no match" and logged: the matches
// before it stay, and nothing after it is taken for none.
TEST_F(TextTest, RegexErrorIsNoNoMatch) {
  // In each row "x" matches at 0, while from offset 1 the rest of the text drives the engine to a
  // limit it cannot get past.
  const struct {
    std::string pattern;
    std::string text;
  } rows[] = {
      {"x|(?:a|bc)+$", "x " + std::string(1 << 20, 'a') + "b"},
      {"x|\\b(?:a+)+$", "x " + std::string(30, 'a') + "!"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pattern);
    const fnd::Regex regex(row.pattern);
    ASSERT_TRUE(regex.isValid());
    // Clearing first means the log checks below see only this row's searches.
    fnd::clearLogJournal();
    const auto first = regex.firstMatch(row.text);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first.failed());
    EXPECT_EQ(first->text(), "x");

    // Starting at 1 skips the "x", so the search fails. It is then neither a match nor "no match",
    // and it carries an error text.
    const auto after = regex.firstMatch(row.text, 1);
    EXPECT_FALSE(after);
    EXPECT_TRUE(after.failed());
    EXPECT_FALSE(after.error().empty());
    // matches folds a failed search into false.
    EXPECT_FALSE(regex.matches(std::string_view(row.text).substr(1)));

    // allMatches keeps the match found before the failing attempt and marks the whole result
    // failed.
    const auto all = regex.allMatches(row.text);
    EXPECT_TRUE(all.failed());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text(), "x");
    // At 1 the blank fails at once for both patterns, so the attempt that could not finish begins
    // at 2. For replaceAll, "x" becomes "y", the blank stays, and the stretch from 2 to the end,
    // which has no blank, becomes the template once: "y y".
    EXPECT_EQ(after.failedAt(), 2u);
    // What the engine could not read is hidden, not shown.
    EXPECT_EQ(regex.replaceAll(row.text, "y"), "y y");

    const std::string log = fnd::logJournal();
    // size - 1 is the length of the substring given to matches above, so at least that failure is
    // logged with its pattern between slashes and its byte count.
    EXPECT_NE(log.find("/" + row.pattern + "/ in a text of " + std::to_string(row.text.size() - 1) + " bytes stopped"),
              std::string::npos)
        << log;
    // The log never carries the searched text itself.
    EXPECT_EQ(log.find("aaaa"), std::string::npos);  // never the text
  }
  // No match is no error.
  EXPECT_FALSE(fnd::Regex("z").firstMatch("abc").failed());
  EXPECT_FALSE(fnd::Regex("z").allMatches("abc").failed());
}

// A search the engine gives up on tells where the attempt it could not
// finish began; a replacement hides the stretch from there to the next blank
// (the template with its groups empty) and replaces on after it.
TEST_F(TextTest, AFailedSearchTellsWhereAndAMaskHidesThatStretch) {
  // A low limit makes the single address with about 4000 "e." labels exceed it, while the short
  // addresses still match.
  fnd::RegexTestPeer::setMatchLimit(1000);
  std::string labels;
  while (labels.size() < 8000) labels += "e.";
  // The possessive *+ on the label group keeps it from giving labels back.
  const fnd::Regex mail("([a-z]+)@[a-z]+(?:\\.[a-z]+)*+");
  const std::string text = "to a@b.c, d@" + labels + "f and g@h.i";
  fnd::clearLogJournal();

  EXPECT_EQ(mail.firstMatch(text)->text(), "a@b.c");
  // From 7, positions 7 to 9 fail at once, having no '@' after letters, so the stuck attempt is
  // reported at 10.
  const auto failed = mail.firstMatch(text, 7);
  EXPECT_TRUE(failed.failed());
  EXPECT_EQ(failed.failedAt(), 10u);
  EXPECT_EQ(mail.firstMatch(text, 10).failedAt(), 10u);
  EXPECT_EQ(mail.firstMatch(text, 11)->text(), "g@h.i");
  // The stretch from 10 up to the blank before "and" is replaced by the template with $1 empty,
  // giving "<>". Replacing then goes on after it.
  EXPECT_EQ(mail.replaceAll(text, "<$1>"), "to <a>, <> and <g>");
  // With no blank after it, the whole failed stretch becomes one template.
  EXPECT_EQ(mail.replaceAll("d@" + labels, "<$1>"), "<>");
  EXPECT_NE(fnd::logJournal().find("stopped"), std::string::npos);

  // A pattern that opens with options tells the same place.
  const fnd::Regex optioned("(*UTF)(*NO_JIT)([a-z]+)@[a-z]+(?:\\.[a-z]+)*+");
  // Leading (*UTF) and (*NO_JIT) verbs do not shift the reported offset.
  EXPECT_EQ(optioned.firstMatch(text, 7).failedAt(), 10u);
  // One that starts a line gives up at the text's start, not at the next line.
  const fnd::Regex lines("(?m)^([a-z]+)@[a-z]+(?:\\.[a-z]+)*+");
  // With a multiline '^', the failure still reports 0 rather than the start of the second line.
  EXPECT_EQ(lines.firstMatch("d@" + labels + "f\nd@" + labels + "f").failedAt(), 0u);

  // A search counts one; one the engine gave up on one more, to find where.
  auto searches = fnd::RegexTestPeer::searchesMade();
  // A successful search counts as one.
  EXPECT_EQ(mail.firstMatch(text, 11)->text(), "g@h.i");
  EXPECT_EQ(fnd::RegexTestPeer::searchesMade() - searches, 1u);
  searches = fnd::RegexTestPeer::searchesMade();
  EXPECT_EQ(mail.firstMatch(text, 7).failedAt(), 10u);
  // A failed search costs a second search to locate where the stuck attempt began.
  EXPECT_EQ(fnd::RegexTestPeer::searchesMade() - searches, 2u);

  fnd::RegexTestPeer::setMatchLimit(0);
  // After setMatchLimit(0), the same replacement reads the long address, so 0 does not mean a
  // limit of zero.
  EXPECT_EQ(mail.replaceAll(text, "<$1>"), "to <a>, <d> and <g>");
}

// --- Dates --------------------------------------------------------------------

constexpr double kMarch5 = 1425568020;  // 2015-03-05T15:07:00Z
constexpr double kJuly1 = 1782907200;   // 2026-07-01T12:00:00Z

TEST_F(TextTest, DateParseAndFormatInUtc) {
  // Without zone or locale arguments a formatter uses UTC and en_US_POSIX, and format drops
  // fractions of a second, so +0.75 prints the same.
  fnd::DateFormatter utc("yyyy-MM-dd'T'HH:mm:ss");
  EXPECT_EQ(utc.timeZoneName(), "UTC");
  EXPECT_EQ(utc.localeName(), "en_US_POSIX");
  EXPECT_EQ(utc.parse("2015-03-05T15:07:00"), fnd::Date{kMarch5});
  EXPECT_EQ(utc.format(fnd::Date{kMarch5}), "2015-03-05T15:07:00");
  EXPECT_EQ(utc.format(fnd::Date{kMarch5 + 0.75}), "2015-03-05T15:07:00");

  // The "Z" field accepts both "Z" and a numeric offset. "+0100" is one hour ahead of UTC, so it
  // names an instant 3600 seconds earlier.
  fnd::DateFormatter youtube("yyyy-MM-dd'T'HH:mm:ss'.'000Z");
  EXPECT_EQ(youtube.parse("2015-03-05T15:07:00.000Z"), fnd::Date{kMarch5});
  EXPECT_EQ(youtube.parse("2015-03-05T15:07:00.000+0100"), fnd::Date{kMarch5 - 3600});

  // "sss" pads seconds to three digits: nine seconds gives "009".
  fnd::DateFormatter gmt("yyyy-MM-dd-HH:mm:sss", "GMT");
  EXPECT_EQ(gmt.format(fnd::Date{kMarch5 + 9}), "2015-03-05-15:07:009");
}

TEST_F(TextTest, DateRoundTripsAcrossTimeZones) {
  struct Case {
    std::string zone;
    std::string march;
    std::string july;
  };
  const Case cases[] = {
      {"UTC", "Thu, 05 Mar 2015 15:07:00 +0000", "Wed, 01 Jul 2026 12:00:00 +0000"},
      {"Europe/Paris", "Thu, 05 Mar 2015 16:07:00 +0100", "Wed, 01 Jul 2026 14:00:00 +0200"},
      {"America/New_York", "Thu, 05 Mar 2015 10:07:00 -0500", "Wed, 01 Jul 2026 08:00:00 -0400"},
      {"Asia/Kolkata", "Thu, 05 Mar 2015 20:37:00 +0530", "Wed, 01 Jul 2026 17:30:00 +0530"},
      {"Pacific/Kiritimati", "Fri, 06 Mar 2015 05:07:00 +1400", "Thu, 02 Jul 2026 02:00:00 +1400"},
  };
  for (const auto& c : cases) {
    // Paris shows +0100 in March but +0200 in July, so the zone's daylight rules apply per
    // instant. Parsing the offset text gives back the exact instant.
    fnd::DateFormatter f("EEE, dd MMM yyyy HH:mm:ss Z");
    ASSERT_TRUE(f.setTimeZone(c.zone)) << c.zone;
    EXPECT_EQ(f.format(fnd::Date{kMarch5}), c.march) << c.zone;
    EXPECT_EQ(f.format(fnd::Date{kJuly1}), c.july) << c.zone;
    EXPECT_EQ(f.parse(c.march), fnd::Date{kMarch5}) << c.zone;
    EXPECT_EQ(f.parse(c.july), fnd::Date{kJuly1}) << c.zone;
  }
  // Without an offset in the text, the formatter's zone decides.
  fnd::DateFormatter local("yyyy-MM-dd HH:mm:ss", "Europe/Paris");
  EXPECT_EQ(local.parse("2015-03-05 16:07:00"), fnd::Date{kMarch5});

  fnd::DateFormatter fixed("HH:mm");
  // The offset is in seconds: 19800 is 5 h 30 min, so epoch 0 prints "05:30", and -3600 moves it
  // to the previous day's 23:00.
  fixed.setTimeZoneOffset(19800);
  EXPECT_EQ(fixed.timeZoneName(), "GMT+05:30");
  EXPECT_EQ(fixed.format(fnd::Date{0}), "05:30");
  fixed.setTimeZoneOffset(-3600);
  EXPECT_EQ(fixed.format(fnd::Date{0}), "23:00");
  // A failed setTimeZone returns false and keeps the fixed offset.
  EXPECT_FALSE(fixed.setTimeZone("Not/AZone"));
  EXPECT_EQ(fixed.timeZoneName(), "GMT-01:00");
}

TEST_F(TextTest, DateInOtherLocales) {
  fnd::DateFormatter fr("EEEE d MMMM yyyy", "UTC", "fr_FR");
  EXPECT_EQ(fr.format(fnd::Date{kMarch5}), "jeudi 5 mars 2015");
  // The pattern has no time fields, so parsing gives midnight UTC, 15 h 07 min before kMarch5.
  EXPECT_EQ(fr.parse("jeudi 5 mars 2015"), fnd::Date{kMarch5 - 15 * 3600 - 7 * 60});
  fnd::DateFormatter us("EEEE, MMMM d", "America/Los_Angeles", "en_US");
  EXPECT_EQ(us.format(fnd::Date{kMarch5}), "Thursday, March 5");
  fnd::DateFormatter posix("MMM d, yyyy h:mm a");
  EXPECT_EQ(posix.format(fnd::Date{kMarch5}), "Mar 5, 2015 3:07 PM");
  // setLocale keeps the pattern, and setDateFormat keeps the locale. The German month name appears
  // only once both are set.
  posix.setLocale("de_DE");
  EXPECT_EQ(posix.localeName(), "de_DE");
  posix.setDateFormat("d. MMMM yyyy");
  EXPECT_EQ(posix.format(fnd::Date{kMarch5}), "5. M\xC3\xA4rz 2015");

  // The copy keeps de_DE after the original switches locale.
  fnd::DateFormatter copy = posix;
  posix.setLocale("en_US_POSIX");
  EXPECT_EQ(copy.format(fnd::Date{kMarch5}), "5. M\xC3\xA4rz 2015");
  EXPECT_EQ(posix.format(fnd::Date{kMarch5}), "5. March 2015");
}

TEST_F(TextTest, BadDateTexts) {
  fnd::DateFormatter f("yyyy-MM-dd'T'HH:mm:ss");
  // Strict parsing rejects empty text, month 13, text beyond the pattern such as a trailing "Z",
  // text that stops early, a day past the month's end and invalid UTF-8.
  for (const char* text : {"", "not a date", "2015-13-05T15:07:00", "2015-03-05T15:07:00Z", "2015-03-05",
                           "2015-02-30T10:00:00", "\xFF"}) {
    EXPECT_FALSE(f.parse(text)) << text;
  }
  fnd::DateFormatter lenient("yyyy-MM-dd");
  lenient.setLenient(true);
  EXPECT_TRUE(lenient.isLenient());
  // Lenient parsing rolls 29 February 2015 into the next valid day instead of refusing it.
  EXPECT_EQ(lenient.parse("2015-02-29"), fnd::Date{1425168000});  // rolls over to 1 March

  // An unquoted 'T' makes the pattern invalid. Such a formatter parses nothing and formats "",
  // until setDateFormat installs a valid pattern.
  fnd::DateFormatter invalid("yyyy-MM-ddTHH");  // unquoted T
  EXPECT_FALSE(invalid.isValid());
  EXPECT_FALSE(invalid.parse("2015-03-05T15"));
  EXPECT_EQ(invalid.format(fnd::Date{kMarch5}), "");
  invalid.setDateFormat("yyyy-MM-dd'T'HH");
  EXPECT_TRUE(invalid.isValid());
  EXPECT_EQ(invalid.format(fnd::Date{kMarch5}), "2015-03-05T15");
}

TEST_F(TextTest, CurrentLocaleAndTimeZoneOverridesEndWithReset) {
  fnd::setCurrentLocaleName("fr_FR");
  fnd::setCurrentTimeZoneName("Europe/Paris");
  EXPECT_EQ(fnd::currentLocaleName(), "fr_FR");
  EXPECT_EQ(fnd::currentTimeZoneName(), "Europe/Paris");
  // The overrides are process state, and resetProcessState drops them back to non-empty defaults.
  fnd::resetProcessState();
  EXPECT_FALSE(fnd::currentLocaleName().empty());
  EXPECT_NE(fnd::currentTimeZoneName(), "");
  EXPECT_NE(fnd::currentLocaleName(), "fr_FR");
}

// --- Numbers ------------------------------------------------------------------

TEST_F(TextTest, DecimalGrouping) {
  EXPECT_EQ(fnd::formatGroupedInteger(1234567), "1,234,567");
  EXPECT_EQ(fnd::formatGroupedInteger(999), "999");
  EXPECT_EQ(fnd::formatGroupedInteger(0), "0");
  EXPECT_EQ(fnd::formatGroupedInteger(-1234), "-1,234");
  // LLONG_MAX groups without overflow.
  EXPECT_EQ(fnd::formatGroupedInteger(LLONG_MAX), "9,223,372,036,854,775,807");
  EXPECT_EQ(fnd::formatGroupedInteger(1234567, "de_DE"), "1.234.567");
  // By default the separators are ',' and '.', and at most three fraction digits are kept, so
  // 0.12345 prints "0.123".
  EXPECT_EQ(fnd::formatDecimalNumber(1234.5), "1,234.5");
  EXPECT_EQ(fnd::formatDecimalNumber(0.12345), "0.123");

  EXPECT_EQ(fnd::parseDecimalNumber("1,234.5"), 1234.5);
  EXPECT_EQ(fnd::parseDecimalNumber("1234"), 1234.0);
  EXPECT_EQ(fnd::parseDecimalNumber("-7"), -7.0);
  // A locale argument swaps the separators both ways.
  EXPECT_EQ(fnd::parseDecimalNumber("1.234,5", "de_DE"), 1234.5);
  EXPECT_FALSE(fnd::parseDecimalNumber("abc"));
  // Trailing characters after the number, or no number at all, give nullopt.
  EXPECT_FALSE(fnd::parseDecimalNumber("12x"));
  EXPECT_FALSE(fnd::parseDecimalNumber(""));
}

// --- UTF-8 --------------------------------------------------------------------

TEST_F(TextTest, Utf8Helpers) {
  // utf8Length counts code points, and each invalid byte counts as one, so "a\xFF\xFE" counts
  // three. utf16Length counts UTF-16 units, so a four-byte sequence counts two.
  EXPECT_EQ(fnd::utf8Length("h\xC3\xA9llo"), 5u);
  EXPECT_EQ(fnd::utf8Length("\xF0\x9F\x98\x80"), 1u);
  EXPECT_EQ(fnd::utf16Length("\xF0\x9F\x98\x80"), 2u);
  EXPECT_EQ(fnd::utf16Length("h\xC3\xA9"), 2u);
  EXPECT_EQ(fnd::utf8Length("a\xFF\xFE"), 3u);
  EXPECT_EQ(fnd::utf8Length(""), 0u);
  EXPECT_TRUE(fnd::isValidUtf8("h\xC3\xA9"));
  EXPECT_FALSE(fnd::isValidUtf8("\xC3"));
  // A surrogate encoded in UTF-8 is invalid.
  EXPECT_FALSE(fnd::isValidUtf8("\xED\xA0\x80"));  // an encoded surrogate

  // trim removes ASCII whitespace and Unicode spaces beyond ASCII, such as the no-break and
  // ideographic spaces at the end.
  EXPECT_EQ(fnd::trim(" \t\r\n x y \xC2\xA0\xE3\x80\x80\n"), "x y");
  EXPECT_EQ(fnd::trim("   "), "");
  EXPECT_EQ(fnd::trim(""), "");
  // An invalid byte at either end is not a space, so nothing is trimmed.
  EXPECT_EQ(fnd::trim("\xFF a \xFF"), "\xFF a \xFF");

  // lowercase and uppercase use Unicode mappings: the sharp s becomes "SS", so the text can grow.
  // asciiLowercase changes only ASCII letters, and invalid bytes pass through unchanged.
  EXPECT_EQ(fnd::lowercase("\xC3\x89" "COLE Ab"), "\xC3\xA9" "cole ab");
  EXPECT_EQ(fnd::uppercase("stra\xC3\x9F" "e"), "STRASSE");
  EXPECT_EQ(fnd::asciiLowercase("\xC3\x89" "A"), "\xC3\x89" "a");
  EXPECT_EQ(fnd::lowercase("A\xFF"), "a\xFF");

  EXPECT_LT(fnd::compareCaseInsensitive("alpha", "Zeta"), 0);
  EXPECT_GT(fnd::compareCaseInsensitive("Zeta", "alpha"), 0);
  EXPECT_EQ(fnd::compareCaseInsensitive("ABC", "abc"), 0);
  EXPECT_LT(fnd::compareCaseInsensitive("app_build_id", "d"), 0);
  // When one text is a prefix of the other, the shorter sorts first.
  EXPECT_LT(fnd::compareCaseInsensitive("a", "ab"), 0);

  EXPECT_EQ(fnd::replaceOccurrences("a-b-c", "-", "+-"), "a+-b+-c");
  // An empty needle returns the text unchanged.
  EXPECT_EQ(fnd::replaceOccurrences("abc", "", "x"), "abc");
  // split keeps empty fields, turns "" into one empty field and accepts separators longer than one
  // character.
  EXPECT_EQ(fnd::split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(fnd::split("", ","), (std::vector<std::string>{""}));
  EXPECT_EQ(fnd::split("a::b", "::"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TextTest, ARecordsDescriptionNamesItsClassAddressAndPropertiesInOrder) {
  int record = 0;
  char address[32];
  // The address is formatted with %p so that it matches describeObject's own form. Properties stay
  // in the given order, each on a new line as "key = value; ".
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&record));
  EXPECT_EQ(fnd::describeObject("DWThing", &record, {{"b", "2"}, {"a", "(null)"}}),
            std::string("\n<DWThing:") + address + ">\nb = 2; \na = (null); ");
  EXPECT_EQ(fnd::describeObject("DWThing", &record, {}), std::string("\n<DWThing:") + address + ">");
}

}  // namespace
