#include "ui/TextLinks.h"

#include <gtest/gtest.h>

#include "fnd/testing/TextTestPeer.h"
#include "net/URL.h"
#include "support/PlatformTest.h"
#include "ui/OpenOutside.h"

namespace {

class TextLinksTest : public testing_support::PlatformTest {};

namespace Types = ui::DataDetectorTypes;

struct Shown {
  std::string text;  // the part of the text drawn as the link
  std::string url;
  friend bool operator==(const Shown&, const Shown&) = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << "{" << s.text << " -> " << s.url << "}"; }

std::vector<Shown> shown(const std::string& text, unsigned types) {
  std::vector<Shown> out;
  for (const auto& link : ui::detectTextLinks(text, types))
    out.push_back({text.substr(link.location, link.length), link.url});
  return out;
}

// Where an address ends: a parenthesis it opens closes inside it, the
// sentence's own punctuation (a closing curly quote, an ellipsis, a full
// stop of either script) and what follows it do not belong to it.
TEST_F(TextLinksTest, AnAddressEndsWhereTheSentenceTakesOver) {
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"see https://wiki.example/Tide_(sea) for more",
       {{"https://wiki.example/Tide_(sea)", "https://wiki.example/Tide_(sea)"}}},
      {"(see https://wiki.example/Tide_(sea)).",
       {{"https://wiki.example/Tide_(sea)", "https://wiki.example/Tide_(sea)"}}},
      {"(see https://tide.example/x)", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"www.tide.example/a_(b)_(c)!", {{"www.tide.example/a_(b)_(c)", "http://www.tide.example/a_(b)_(c)"}}},
      {"\u201chttps://tide.example/x\u201d she said", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"at https://tide.example/x\u2019s page", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"https://tide.example/x\u2026and more", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"https://tide.example/x\u3002\u6b21\u3078", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"https://tide.example/x\u3000next", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"https://tide.example/x\uff01\u8c22\u8c22", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"https://tide.example/x\uff0c\u7136\u540e", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"\u00abhttps://tide.example/x\u00bb", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"\u2018https://tide.example/x\u2019.", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"https://tide.example/x\u2013", {{"https://tide.example/x", "https://tide.example/x"}}},
      // Letters beyond ASCII are the address's own.
      {"https://tide.example/Hafenstra\u00dfe.",
       {{"https://tide.example/Hafenstra\u00dfe", "https://tide.example/Hafenstra\u00dfe"}}},
      // So is punctuation inside it: only at its end is it the sentence's.
      {"see https://en.tidewater.example/wiki/Bose\u2013Einstein_condensate today",
       {{"https://en.tidewater.example/wiki/Bose\u2013Einstein_condensate",
         "https://en.tidewater.example/wiki/Bose\u2013Einstein_condensate"}}},
      {"https://ca.tidewater.example/wiki/Col\u00b7lecci\u00f3.",
       {{"https://ca.tidewater.example/wiki/Col\u00b7lecci\u00f3", "https://ca.tidewater.example/wiki/Col\u00b7lecci\u00f3"}}},
      {"https://fr.tidewater.example/wiki/L\u2019\u00cele-d\u2019Yeu is an island",
       {{"https://fr.tidewater.example/wiki/L\u2019\u00cele-d\u2019Yeu",
         "https://fr.tidewater.example/wiki/L\u2019\u00cele-d\u2019Yeu"}}},
      {"https://es.tidewater.example/wiki/\u00bfQui\u00e9n_es?",
       {{"https://es.tidewater.example/wiki/\u00bfQui\u00e9n_es", "https://es.tidewater.example/wiki/\u00bfQui\u00e9n_es"}}},
      {"https://ja.tidewater.example/wiki/\u6771\u4eac\u30fb\u5927\u962a\u3002",
       {{"https://ja.tidewater.example/wiki/\u6771\u4eac\u30fb\u5927\u962a",
         "https://ja.tidewater.example/wiki/\u6771\u4eac\u30fb\u5927\u962a"}}},
      // A "]" that closes a "[" of the address, a "'" that closes one opened
      // in it, are its own.
      {"https://tidewater.example/list[1]", {{"https://tidewater.example/list[1]", "https://tidewater.example/list[1]"}}},
      {"[see https://tidewater.example/list[1]].",
       {{"https://tidewater.example/list[1]", "https://tidewater.example/list[1]"}}},
      {"[https://tide.example/x]", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"https://tidewater.example/?x=1&y='2'",
       {{"https://tidewater.example/?x=1&y='2'", "https://tidewater.example/?x=1&y='2'"}}},
      {"'https://tide.example/x'", {{"https://tide.example/x", "https://tide.example/x"}}},
      {"https://tide.example/x?y='2'')", {{"https://tide.example/x?y='2'", "https://tide.example/x?y='2'"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// Text that reads as an address but opens nothing is no link, and no other
// link is carved out of it; what starts first holds its text.
TEST_F(TextLinksTest, OneAddressIsReadOneWay) {
  const struct {
    std::string text;
    unsigned types;
    std::vector<Shown> links;
  } rows[] = {
      {"https://me@tide.example/x", Types::All, {}},
      {"https://me@host/x", Types::All, {}},
      {"https://me@tide.example/0161-496-0000", Types::All, {}},
      {"https://tide.example/call/0161-496-0000", Types::PhoneNumber, {}},
      {"info@www.tidewater.example", Types::All, {{"info@www.tidewater.example", "mailto:info@www.tidewater.example"}}},
      {"mail info@www.tidewater.example or see www.tidewater.example",
       Types::Link,
       {{"info@www.tidewater.example", "mailto:info@www.tidewater.example"},
        {"www.tidewater.example", "http://www.tidewater.example"}}},
      {"www.crew@tide.example", Types::Link, {{"www.crew@tide.example", "mailto:www.crew@tide.example"}}},
      {"https://tide.example/?to=crew@tide.example",
       Types::Link,
       {{"https://tide.example/?to=crew@tide.example", "https://tide.example/?to=crew@tide.example"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, row.types), row.links) << row.text;
}

// A link is drawn only where a tap would open it: every link found passes
// the check made before an address is opened outside (a mail address whose
// host the address reader refuses, a number too long to dial, are text).
TEST_F(TextLinksTest, EveryLinkPassesTheCheckItsTapMakes) {
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"mail crew@xn--zz.example", {}},
      {"mail crew@tide.example", {{"crew@tide.example", "mailto:crew@tide.example"}}},
      {"dial +" + std::string(70, '4'), {}},
      {"dial +44 20 7946 0958", {{"+44 20 7946 0958", "tel:+442079460958"}}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
    for (const auto& link : ui::detectTextLinks(row.text, Types::All))
      EXPECT_TRUE(ui::mayOpenOutsideAddress(link.url, {"mailto", "tel"})) << link.url;
  }
}

// Year ranges, dates, times and book numbers are not numbers to dial;
// numbers written as people write them are, with their parentheses.
TEST_F(TextLinksTest, TelephoneNumbersButNoYearsOrTimes) {
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"the 2019-2020 season", {}},
      {"the 2019-20 season", {}},
      {"from 2019 - 2020", {}},
      {"on 2019-05-17 at noon", {}},
      {"open 10:30 - 11:45 daily", {}},
      {"at 10:30 2019", {}},
      {"pi is 3.14159 26535", {}},
      {"on 17-05-2019 at noon", {}},
      {"on 05-17-2019 at noon", {}},
      {"on 17 05 2019 at noon", {}},
      {"on 1-5-2019", {}},
      {"the 1998-1999-2000 seasons", {}},
      {"ISBN 978-3-16-148410-0", {}},
      {"ISBN 978 3 16 148410 0", {}},
      {"ISBN 0-8044-2957-X", {}},
      {"ISBN 0-306-40615-2.", {}},
      {"call +44 20 7946 0958 today", {{"+44 20 7946 0958", "tel:+442079460958"}}},
      {"call 0161 496 0000 at 10:30", {{"0161 496 0000", "tel:01614960000"}}},
      {"Tel:0161 496 0000", {{"0161 496 0000", "tel:01614960000"}}},
      {"call 555-0100", {{"555-0100", "tel:5550100"}}},
      {"call 1-800-555-0199 in 2019-2020", {{"1-800-555-0199", "tel:18005550199"}}},
      {"call (0161) 496 0000", {{"(0161) 496 0000", "tel:01614960000"}}},
      {"call (555) 555-0100.", {{"(555) 555-0100", "tel:5555550100"}}},
      {"call +44 (0)20 7946 0958", {{"+44 (0)20 7946 0958", "tel:+4402079460958"}}},
      {"(call 0161 496 0000)", {{"0161 496 0000", "tel:01614960000"}}},
      {"call 020 7946 0958 (office)", {{"020 7946 0958", "tel:02079460958"}}},
      {"call 1-800-555-0199 or 978-3-16-148410-0", {{"1-800-555-0199", "tel:18005550199"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::PhoneNumber), row.links) << row.text;
}

// An address is a link up to the length its opener takes, however long,
// and the addresses after it are too; a longer one is none and holds its
// text, and the finder goes on after it.
TEST_F(TextLinksTest, ALongAddressIsALinkAndSoIsTheNext) {
  const std::string site = "https://tide.example/";
  const auto address = [&](std::size_t length) { return site + std::string(length - site.size(), 'a'); };
  const std::string next = "https://tide.example/next";
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {address(4000) + " and " + next, {{address(4000), address(4000)}, {next, next}}},
      {address(4000) + "). Then " + next + ".", {{address(4000), address(4000)}, {next, next}}},
      {"(" + address(4000) + "/x_(y)) " + next, {{address(4000) + "/x_(y)", address(4000) + "/x_(y)"}, {next, next}}},
      {address(net::kMaxURLLength) + " " + next,
       {{address(net::kMaxURLLength), address(net::kMaxURLLength)}, {next, next}}},
      {address(net::kMaxURLLength + 1) + " " + next, {{next, next}}},
      {address(net::kMaxURLLength + 1) + "/0161-496-0000 " + next, {{next, next}}},
      {"www.tide.example/" + std::string(net::kMaxURLLength - 24, 'a') + " " + next,
       {{"www.tide.example/" + std::string(net::kMaxURLLength - 24, 'a'),
         "http://www.tide.example/" + std::string(net::kMaxURLLength - 24, 'a')},
        {next, next}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text.substr(0, 80);
}

// A telephone number is read whole or not at all: after a label in a script
// written with no blanks, right after an address that ends in digits, from
// a five-digit area code's "(", with a "/" after its area code or dots
// between its groups; an amount, a list, a date, a version or a network
// address is none, nor is any part of one.
TEST_F(TextLinksTest, TheWholeNumberOrNone) {
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"\u7535\u8bdd0161 496 0000", {{"0161 496 0000", "tel:01614960000"}}},
      {"\u96fb\u8a71+44 20 7946 0958", {{"+44 20 7946 0958", "tel:+442079460958"}}},
      {"\u96fb\u8a71 0161 496 0000\u307e\u3067", {{"0161 496 0000", "tel:01614960000"}}},
      {"https://tidewater.example/2019 0161 496 0000",
       {{"https://tidewater.example/2019", "https://tidewater.example/2019"}, {"0161 496 0000", "tel:01614960000"}}},
      {"call (01632) 960 001", {{"(01632) 960 001", "tel:01632960001"}}},
      {"call 030/1234567", {{"030/1234567", "tel:0301234567"}}},
      {"call 555.555.0100.", {{"555.555.0100", "tel:5555550100"}}},
      {"call +1 201-555-0123 or 8 (301) 123-45-67",
       {{"+1 201-555-0123", "tel:+12015550123"}, {"8 (301) 123-45-67", "tel:83011234567"}}},
      {"1 000 000", {}},
      {"\u00a31 234 567", {}},
      {"500 000 people", {}},
      {"2001 2002 2003 2004", {}},
      {"rooms 101 102 103", {}},
      {"on 17-05-19", {}},
      {"on 12.05.2019", {}},
      {"version 1.2.3", {}},
      {"host 192.168.0.1", {}},
      {"abc0161 496 0000", {}},
      {"Tel+44 20 7946 0958", {}},
      {"x(0161) 496 0000", {}},
      {"x+(0161) 496 0000", {}},
      {"call ++44 20 7946 0958", {}},
      // Seven digits at the least, fifteen at the most, and no "+" glued after.
      {"call 0161-49", {}},
      {"call 0161 496", {{"0161 496", "tel:0161496"}}},
      {"card 4111 1111 1111 1111", {}},
      {"call +1 (201) 555-0123-45678", {}},
      {"call 0161 496 0000+ later", {}},
      {"0161 496 0000@tidewater.example", {{"0000@tidewater.example", "mailto:0000@tidewater.example"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// A search the engine gives up on (here: its match limit, reached on a run
// of a thousand years) skips that run, and the numbers and addresses after
// it are still found; no part of the run becomes a number.
TEST_F(TextLinksTest, ASearchTheEngineGivesUpOnGoesOnAfterThatStretch) {
  fnd::RegexTestPeer::setMatchLimit(500);
  std::string years, numbers;
  for (int i = 0; i < 1000; ++i) years += "2019-";
  for (int i = 0; i < 300; ++i) numbers += "0161 496 0000 ";
  const std::vector<Shown> after = {{"0161 496 0000", "tel:01614960000"},
                                    {"https://tidewater.example/a", "https://tidewater.example/a"}};
  EXPECT_EQ(shown(years + "x then call 0161 496 0000 or see https://tidewater.example/a", Types::All), after);
  EXPECT_EQ(shown(numbers + "then call 0161 496 0000 or see https://tidewater.example/a", Types::All), after);
  EXPECT_EQ(shown("call 0161 496 0000, " + numbers, Types::All), std::vector<Shown>{after[0]});
}

// A mark that parts words ends an address, with or without a blank after
// it, also after the sentence's own punctuation; right after the host any
// mark does. The marks that stand inside words stay (see above).
TEST_F(TextLinksTest, AMarkThatPartsWordsEndsTheAddress) {
  const std::string page = "https://tidewater.example/page";
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"Read it at https://tidewater.example\u2014it is long.",
       {{"https://tidewater.example", "https://tidewater.example"}}},
      {"Read it (https://tidewater.example/report)\u2014it is long.",
       {{"https://tidewater.example/report", "https://tidewater.example/report"}}},
      {"Links: https://tidewater.example/a\u2022https://tidewater.example/b",
       {{"https://tidewater.example/a", "https://tidewater.example/a"},
        {"https://tidewater.example/b", "https://tidewater.example/b"}}},
      {"\u201ehttps://tidewater.example/seite\u201csagte er",
       {{"https://tidewater.example/seite", "https://tidewater.example/seite"}}},
      {"\u00abhttps://tidewater.example/page\u00bb,puis", {{page, page}}},
      {"\u0631\u0627\u0628\u0637 https://tidewater.example/page\u061f\u0646\u0639\u0645", {{page, page}}},
      {"https://tidewater.example/a\u3001\u6b21", {{"https://tidewater.example/a", "https://tidewater.example/a"}}},
      {"\u201chttps://tidewater.example/a\u201dsaid", {{"https://tidewater.example/a", "https://tidewater.example/a"}}},
      {"https://tidewater.example\u2013it", {{"https://tidewater.example", "https://tidewater.example"}}},
      {"https://tidewater.example\u2019s page", {{"https://tidewater.example", "https://tidewater.example"}}},
      {"www.tidewater.example\u00b7next", {{"www.tidewater.example", "http://www.tidewater.example"}}},
      {"**https://tidewater.example**.next", {{"https://tidewater.example", "https://tidewater.example"}}},
      {"https://tidewater.example{next}", {{"https://tidewater.example", "https://tidewater.example"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
  // Each mark, glued to the next word, alone and after the sentence's own
  // punctuation; and right after the host.
  for (const std::string mark : {"\u2014", "\u2015", "\u2022", "\u201c", "\u201e", "\u00ab", "\u00bb", "\u2039",
                                 "\u203a", "\u00a7", "\u00b6", "\u00a1", "\u0964", "\u203b", "\u061f", "\u3001"}) {
    for (const std::string punctuation : {"", ")", "'", "?", "!", ",", "]", ".", ";", ":"}) {
      const std::string text = "see " + page + punctuation + mark + "next one";
      EXPECT_EQ(shown(text, Types::All), (std::vector<Shown>{{page, page}})) << text;
    }
    const std::string text = "see https://tidewater.example" + mark + "next";
    EXPECT_EQ(shown(text, Types::All),
              (std::vector<Shown>{{"https://tidewater.example", "https://tidewater.example"}}))
        << text;
  }
}

// A "'" that closes a quote opened before the address is the sentence's;
// an apostrophe in a word opens and closes nothing.
TEST_F(TextLinksTest, AQuoteThatClosedBeforeTheAddressEndsIt) {
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"'see https://tidewater.example/it's'",
       {{"https://tidewater.example/it's", "https://tidewater.example/it's"}}},
      {"'https://tidewater.example/rock'n'roll'",
       {{"https://tidewater.example/rock'n'roll", "https://tidewater.example/rock'n'roll"}}},
      {"'see https://tidewater.example/?q='tide''.",
       {{"https://tidewater.example/?q='tide'", "https://tidewater.example/?q='tide'"}}},
      {"https://tidewater.example/the_'90s", {{"https://tidewater.example/the_'90s", "https://tidewater.example/the_'90s"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// Markup around an address: what closes before the address opened ends
// it, and the marks around it are not its own. A link written as
// "[address](address)" gives both, each opening what it shows.
TEST_F(TextLinksTest, MarkupAroundAnAddressIsNotItsOwn) {
  const std::string a = "https://tidewater.example/a";
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"[www.tidewater.example](https://www.tidewater.example/)",
       {{"www.tidewater.example", "http://www.tidewater.example"},
        {"https://www.tidewater.example/", "https://www.tidewater.example/"}}},
      {"[![badge](https://tidewater.example/b.svg)](https://tidewater.example/ci)",
       {{"https://tidewater.example/b.svg", "https://tidewater.example/b.svg"},
        {"https://tidewater.example/ci", "https://tidewater.example/ci"}}},
      {"[TAP](https://tidewater.example/)-compliant", {{"https://tidewater.example/", "https://tidewater.example/"}}},
      {"(see [the tables](https://tidewater.example/t_(2019)))",
       {{"https://tidewater.example/t_(2019)", "https://tidewater.example/t_(2019)"}}},
      {"**" + a + "**", {{a, a}}},
      {"`" + a + "`", {{a, a}}},
      {"~~" + a + "~~", {{a, a}}},
      {"_" + a + "_", {{a, a}}},
      {"**_" + a + "_**.", {{a, a}}},
      {a + "\U0001F389", {{a, a}}},
      {"https://tidewater.example\U0001F30A", {{"https://tidewater.example", "https://tidewater.example"}}},
      // Marks with none of them before the address are its own.
      {a + "_", {{a + "_", a + "_"}}},
      {"**" + a + "_**", {{a + "_", a + "_"}}},
      {a + "_(b)**x", {{a + "_(b)**x", a + "_(b)**x"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// A mail link is the whole address as written, or there is none: never a
// shorter address, and never the user of an address with a scheme.
TEST_F(TextLinksTest, AMailAddressIsWholeOrNone) {
  const std::string crew = "crew@tidewater.example";
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"mail o'brien@tidewater.example", {{"o'brien@tidewater.example", "mailto:o'brien@tidewater.example"}}},
      {"mail vi\u0441s@tidewater.example", {}},
      {"mail o\u2019brien@tidewater.example", {}},
      {"mail crew@tidewater.ex\u00e4mple", {}},
      {"git+ssh://iano@git.tidewater.example/", {}},
      {"ssh://iano@www.tidewater.example", {}},
      {"ftp://iano:secret@tidewater.example/", {}},
      {"'" + crew + "'", {{crew, "mailto:" + crew}}},
      {"mailto:" + crew, {{crew, "mailto:" + crew}}},
      {"_" + crew + "_", {{crew, "mailto:" + crew}}},
      {"__'x@tidewater.example__", {{"_'x@tidewater.example", "mailto:_'x@tidewater.example"}}},
      {crew + "\u2014next", {{crew, "mailto:" + crew}}},
      {"mail " + crew + "- or call", {{crew, "mailto:" + crew}}},
      {"\u2764\ufe0f" + crew, {{crew, "mailto:" + crew}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// A mail address glued to letters of another script starts where its own
// script starts and ends where its host's last name changes script; a mark
// beyond ASCII parts a web address from a mail address after it; a mark
// kept inside a path stands between letters, digits or "_".
TEST_F(TextLinksTest, AnAddressGluedToAnotherScriptOrMarkIsFound) {
  const std::string site = "tidewater.example";
  const auto mail = [](const std::string& a) { return Shown{a, "mailto:" + a}; };
  const auto web = [](const std::string& a) { return Shown{a, a}; };
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"\u8054\u7cfb\u6211\u4eecinfo@" + site, {mail("info@" + site)}},
      {"info@" + site + "\u8c22\u8c22", {mail("info@" + site)}},
      {"apt@" + site + "\ub85c", {mail("apt@" + site)}},
      {"bug-list@" + site + "\uc5d0", {mail("bug-list@" + site)}},
      {"apt@" + site + "-ra", {mail("apt@" + site)}},
      {"\u7f51\u5740\uff1ahttp://" + site + "\uff0c\u90ae\u7bb1\uff1ainfo@" + site,
       {web("http://" + site), mail("info@" + site)}},
      {"\u30db\u30fc\u30e0\u30da\u30fc\u30b8\uff1ahttps://" + site + "\uff08\u30e1\u30fc\u30eb\uff1ainfo@" + site +
           "\uff09",
       {web("https://" + site), mail("info@" + site)}},
      {"[read more](http://" + site + ")\u3002(press@" + site + ")", {web("http://" + site), mail("press@" + site)}},
      {"\u66f4\u591a\u4fe1\u606finfo@" + site + "\u8054\u7cfb\u6211\u4eec\u8be6\u60c5\u8bf7\u770bHTTPS://" + site +
           "/wiki/x",
       {mail("info@" + site), web("HTTPS://" + site + "/wiki/x")}},
      {"https://" + site + "/wiki/Harbour_Tales:_Part_IV_\u2013_The_Long_Tide",
       {web("https://" + site + "/wiki/Harbour_Tales:_Part_IV_\u2013_The_Long_Tide")}},
      {"https://" + site + "/wiki/2019_\u2013_20", {web("https://" + site + "/wiki/2019_\u2013_20")}},
      // Letters that look like Latin ones glued before it part no word; a
      // word glued after the host is no part of its last name.
      {"\u0430pple@" + site, {}},
      {"\u8054\u7cfb\u6211\u4eeccrew@" + site + "Date: 1", {mail("crew@" + site)}},
      {"JOHN.DOE@TIDEWATER.EXAMPLEplan", {mail("JOHN.DOE@TIDEWATER.EXAMPLE")}},
      {"crew@" + site + "Date-line", {mail("crew@" + site)}},
      {"\u8054\u7cfb\u6211\u4eeca_b@sub.tidewater.orgof of", {mail("a_b@sub.tidewater.org")}},
      {"\u8054\u7cfb\u6211\u4eeca_b@sub.tidewater.qqzz of", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// Numbers written with the country code in parentheses, with a trunk "0"
// before groups of one size, or after years; a number never takes a group
// that reads as something else, a year, a PIN, an amount.
TEST_F(TextLinksTest, ANumberAfterYearsOrWithItsCountryCodeInParentheses) {
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"Tel: (+44) 20 7946 0958", {{"(+44) 20 7946 0958", "tel:+442079460958"}}},
      {"call (+1) 201-555-0123", {{"(+1) 201-555-0123", "tel:+12015550123"}}},
      {"call 030 123 456", {{"030 123 456", "tel:030123456"}}},
      {"\u00a9 1914-1918 0161 496 0000", {{"0161 496 0000", "tel:01614960000"}}},
      {"1998-1999-2000 0800 123 456", {{"0800 123 456", "tel:0800123456"}}},
      {"PIN 1234 020 7946 0958", {{"020 7946 0958", "tel:02079460958"}}},
      {"(2019) 0161 496 0000", {{"0161 496 0000", "tel:01614960000"}}},
      {"Ausgabe 2019 030 1234567", {{"030 1234567", "tel:0301234567"}}},
      {"1 000 000 555-0100", {}},
      {"1998 -1999 03-1234-5678", {{"03-1234-5678", "tel:0312345678"}}},
      {"2019-05-17 01 23 45 67 89", {}},
      {"12 2019 2020:03-1234-5678, +972-3-123-4567", {{"+972-3-123-4567", "tel:+97231234567"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// A number is whole or none next to another number or an address: where an
// address holds the number's head, there is no number.
TEST_F(TextLinksTest, NoTailOfANumberNextToAnAddressOrAnotherNumber) {
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"Tel. 0161 496 0000,0161 496 0001", {}},
      {"see https://tidewater.example/watch?v=x;+44 20 7946 0958",
       {{"https://tidewater.example/watch?v=x;+44", "https://tidewater.example/watch?v=x;+44"}}},
      {"https://tidewater.example/list,0161 496 0000",
       {{"https://tidewater.example/list,0161", "https://tidewater.example/list,0161"}}},
      {"www.0161 496 0000", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// A web address's host ends where its last name changes script; a second
// address glued after "," or ";" or a kept mark is its own; "www." inside
// a word starts none.
TEST_F(TextLinksTest, AHostEndsWhereItsScriptChangesAndTheNextAddressIsItsOwn) {
  const std::string a = "https://tidewater.example/a", b = "https://lantern.example/b";
  const auto web = [](const std::string& address) { return Shown{address, address}; };
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"\u8a73\u3057\u304f\u306fhttps://tidewater.example\u3092\u3054\u89a7\u304f\u3060\u3055\u3044",
       {web("https://tidewater.example")}},
      {"https://tidewater.example\u83b7\u53d6", {web("https://tidewater.example")}},
      {"https://tidewater.example\u83b7\u53d6.", {web("https://tidewater.example")}},
      // Or where it changes case as no name of the top level does.
      {"https://lantern.bizNews", {web("https://lantern.biz")}},
      {"https://lantern.TVguide", {web("https://lantern.TV")}},
      {"https://\u4f8b\u3048.\u30c6\u30b9\u30c8/", {web("https://\u4f8b\u3048.\u30c6\u30b9\u30c8/")}},
      {"https://\u043f\u0440\u0438\u043c\u0435\u0440.\u0438\u0441\u043f\u044b\u0442\u0430\u043d\u0438\u0435/",
       {web("https://\u043f\u0440\u0438\u043c\u0435\u0440.\u0438\u0441\u043f\u044b\u0442\u0430\u043d\u0438\u0435/")}},
      {"https://\u0909\u0926\u093e\u0939\u0930\u0923.\u092a\u0930\u0940\u0915\u094d\u0937\u093e/",
       {web("https://\u0909\u0926\u093e\u0939\u0930\u0923.\u092a\u0930\u0940\u0915\u094d\u0937\u093e/")}},
      {a + "," + b, {web(a), web(b)}},
      {a + ";" + b, {web(a), web(b)}},
      {a + "\u2013" + b, {web(a), web(b)}},
      {a + "_Tidehttps://lantern.example/b", {web(a + "_Tide"), web(b)}},
      {"https://tidewater.example/?ref=rsshttp://lantern.example/b",
       {web("https://tidewater.example/?ref=rss"), web("http://lantern.example/b")}},
      {"http://www.tidewater.example-\u0634\u0627\u0647\u062f", {{"http://www.tidewater.example", "http://www.tidewater.example"}}},
      {"https://tidewater.example/go?to=https://lantern.example/",
       {web("https://tidewater.example/go?to=https://lantern.example/")}},
      {"https://tidewater.example/web/2019/https://lantern.example/",
       {web("https://tidewater.example/web/2019/https://lantern.example/")}},
      // A user before the host makes no link, whatever the host's end.
      {"https://ww.y~xW@r\x12.example", {}},
      {"https://tide\u0639\u0645:secret@lantern.example", {}},
      // A "/" or a control character ends what could be a user: the "@"
      // after it is a mail address's.
      {"see https://tidewater.example/a`b@lantern.example",
       {web("https://tidewater.example/a"), {"b@lantern.example", "mailto:b@lantern.example"}}},
      {"see https://tidewater.example\x01" "crew@lantern.example",
       {web("https://tidewater.example"), {"crew@lantern.example", "mailto:crew@lantern.example"}}},
      // A name of mixed letters is no name and a word glued after it.
      {"see https://g\u040bod.", {web("https://g\u040bod")}},
      {"mywww.tidewater.example", {}},
      {"awww.so cute", {}},
      {"\u7f51\u5740www.tidewater.example", {{"www.tidewater.example", "http://www.tidewater.example"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// Identity numbers, dates, ids and issue numbers in real text are no
// numbers to dial; numbers that look a little like them still are.
TEST_F(TextLinksTest, DatesIdsAndIssueNumbersAreNoNumbers) {
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"\u8bf7\u770bSSN 123-45-6789", {}},
      {"1914-1918 116 123", {}},
      {"on 2014.07.32", {}},
      {"at 52.227.19", {}},
      {"released 20190512 today", {}},
      {"Closes: #1026829", {}},
      {"CVE-2021-44228", {}},
      {"part K-555-0100", {}},
      {"call 555.555.0100", {{"555.555.0100", "tel:5555550100"}}},
      {"call 01 23 45 67 89", {{"01 23 45 67 89", "tel:0123456789"}}},
      {"call 12345678", {{"12345678", "tel:12345678"}}},
      {"call 123 45-6789", {{"123 45-6789", "tel:123456789"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// Each row stands where a rule of the finder would let a tap go elsewhere
// if it were lost: the host's "_", a path's "~", the kept marks, what is
// left out at an address's end, brackets two deep and unclosed ones, the
// labels before a number, and what a number's groups may be.
TEST_F(TextLinksTest, EachRuleOfTheFinderHolds) {
  const auto web = [](const std::string& address) { return Shown{address, address}; };
  const struct {
    std::string text;
    std::vector<Shown> links;
  } rows[] = {
      {"https://my_site.example/a", {web("https://my_site.example/a")}},
      {"https://tidewater.example/~user/page.html", {web("https://tidewater.example/~user/page.html")}},
      {"https://tidewater.example/wiki/non\u2011stop", {web("https://tidewater.example/wiki/non\u2011stop")}},
      {"{see https://tidewater.example/a}", {web("https://tidewater.example/a")}},
      {"https://tidewater.example/wiki/A_(b_(c))", {web("https://tidewater.example/wiki/A_(b_(c))")}},
      {"https://tidewater.example/a(b", {web("https://tidewater.example/a(b")}},
      {"https://tidewater.example/a[b", {web("https://tidewater.example/a[b")}},
      {"\u30c6\u30eb0161 496 0000", {{"0161 496 0000", "tel:01614960000"}}},
      {"call 555.5550100", {}},
      {"host 10.100.200.255", {}},
      {"call 555/1234567", {}},
      {"on 31 12 2019", {}},
      {"cost $12345678", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text, Types::All), row.links) << row.text;
}

// A stretch one detector gave up on is held from the others: no number and
// no web address is carved out of what could not be read as an address.
TEST_F(TextLinksTest, AStretchOneDetectorGaveUpOnIsHeldFromTheOthers) {
  const auto urls = [](const std::string& text) {
    std::vector<std::string> out;
    for (const auto& link : ui::detectTextLinks(text, Types::All)) out.push_back(link.url);
    return out;
  };
  const struct {
    std::string pattern;  // a part of the pattern whose search gives up
    std::string text;
    std::vector<std::string> urls;
  } rows[] = {
      {"https?://", "https://tidewater.example/2019 0161 496 0000", {"tel:01614960000"}},
      {"(*SKIP)", "info@www.tidewater.example", {}},
      {"(*SKIP)", "info@www.tidewater.example and www.lantern.example", {"http://www.lantern.example"}},
  };
  for (const auto& row : rows) {
    fnd::RegexTestPeer::setMatchLimit(5, row.pattern);
    EXPECT_EQ(urls(row.text), row.urls) << row.text;
    fnd::RegexTestPeer::setMatchLimit(0);
    EXPECT_NE(urls(row.text), row.urls) << row.text;
  }
}

// Giving up costs a bounded number of searches, however long the stretch
// the engine gave up on; what follows a stretch given up on is searched
// after its end, never from inside it.
TEST_F(TextLinksTest, GivingUpCostsABoundedNumberOfSearches) {
  fnd::RegexTestPeer::setMatchLimit(500);
  const auto searches = [](const std::string& unit, std::size_t size) {
    std::string text = "https://tidewater.example/";
    while (text.size() < size) text += unit;
    const auto before = fnd::RegexTestPeer::searchesMade();
    EXPECT_EQ(shown(text, Types::All), std::vector<Shown>{}) << unit;
    return fnd::RegexTestPeer::searchesMade() - before;
  };
  EXPECT_EQ(searches("((a[b", 1 << 10), searches("((a[b", 64 << 10));
  // No tail of a run of numbers the engine gave up on.
  std::string years;
  for (int i = 0; i < 1000; ++i) years += "2019 ";
  EXPECT_EQ(shown(years + "0161 496 0000", Types::All), std::vector<Shown>{});
}

}  // namespace
