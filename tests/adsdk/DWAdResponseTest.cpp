// Reading the ad server's reply into a record.
#include "adsdk/DWAdResponse.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::json;

// Result "OK" becomes result 0. Every list field is kept as the same JSON array, and Duration and
// CloseDelay become integers. IsInteractive 1 reads as true, and the Background text is parsed as
// JSON into an object.
TEST(DWAdResponse, ACompleteReplyFillsEveryField) {
  const json elements = json::array({{{"Type", "phone"}, {"ActionUrl", "555-0100"}, {"Text", "Call"}}});
  const json reply = {{"Result", "OK"},
                      {"Start", {"https://t.example/start"}},
                      {"Impression", {"https://t.example/imp1", "https://t.example/imp2"}},
                      {"FirstQuartile", {"https://t.example/q1"}},
                      {"MidPoint", {"https://t.example/mid"}},
                      {"ThirdQuartile", {"https://t.example/q3"}},
                      {"Complete", {"https://t.example/done"}},
                      {"ClickTracking", {"https://t.example/click"}},
                      {"ClickThrough", {"https://shop.example/"}},
                      {"MediaFiles", {"https://cdn.example/ad.mp4"}},
                      {"Duration", 30},
                      {"CloseDelay", 5},
                      {"IsInteractive", 1},
                      {"InteractiveElements", elements},
                      {"Background", R"({"iphone_high_both":"https://cdn.example/bg.jpg","src":"x"})"}};
  auto r = DWAdResponse::initWithJSONDictionary(reply);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->result(), 0);
  EXPECT_EQ(r->start(), json({"https://t.example/start"}));
  EXPECT_EQ(r->impression()->size(), 2u);
  EXPECT_EQ(r->firstQuartile(), json({"https://t.example/q1"}));
  EXPECT_EQ(r->midPoint(), json({"https://t.example/mid"}));
  EXPECT_EQ(r->thirdQuartile(), json({"https://t.example/q3"}));
  EXPECT_EQ(r->complete(), json({"https://t.example/done"}));
  EXPECT_EQ(r->clickTracking(), json({"https://t.example/click"}));
  EXPECT_EQ(r->clickThrough(), json({"https://shop.example/"}));
  EXPECT_EQ(r->mediaFiles(), json({"https://cdn.example/ad.mp4"}));
  EXPECT_EQ(r->duration(), 30);
  EXPECT_EQ(r->closeDelay(), 5);
  EXPECT_TRUE(r->isInteractive());
  EXPECT_EQ(r->interactiveElements(), elements);
  ASSERT_TRUE(r->interactiveBackground());
  EXPECT_EQ((*r->interactiveBackground())["iphone_high_both"], "https://cdn.example/bg.jpg");
  // These checks pass only because kInteractiveKeyType, kInteractiveKeyURL and kInteractiveKeyText
  // match the reply keys "Type", "ActionUrl" and "Text", and kInteractiveTypePhone matches
  // "phone".
  EXPECT_EQ((*r->interactiveElements())[0][kInteractiveKeyType], kInteractiveTypePhone);
  EXPECT_EQ((*r->interactiveElements())[0][kInteractiveKeyURL], "555-0100");
  EXPECT_EQ((*r->interactiveElements())[0][kInteractiveKeyText], "Call");
}

// An empty object, any array, a text, null and a number all give no record. Objects with entries
// do give one even without a Result, as the table below shows.
TEST(DWAdResponse, NoRecordForWhatIsNotAnObjectWithEntries) {
  for (const json& value : {json::object(), json::array(), json::array({json{{"Result", "OK"}}}), json("OK"),
                            json(nullptr), json(1)})
    EXPECT_FALSE(DWAdResponse::initWithJSONDictionary(value)) << value.dump();
}

// One expected record. A background of nullopt means no interactiveBackground at all, which
// differs from an empty object.
struct Row {
  const char* name;
  json reply;
  int result;
  long duration;
  long closeDelay;
  bool interactive;
  bool hasStart;
  bool hasMedia;
  std::optional<json> background;
};

TEST(DWAdResponse, RecordTable) {
  const json media = {"https://cdn.example/ad.mp4"};
  // Result is 0 only for the exact text "OK". A lower-case "ok", a missing Result or a non-text
  // Result gives 1, and the Duration of 30 beside "ok" still reads 0. Numbers are cut toward zero,
  // so 30.9 gives 30 and 5.5 gives 5. A Duration given as text reads 0. IsInteractive is true for
  // true or 1 but not for 0 or "1".
  const Row rows[] = {
      {"only an empty background", {{"Result", "OK"}, {"Background", "{}"}}, 0, 0, 0, false, false, false,
       json::object()},
      {"lower-case ok is no ad", {{"Result", "ok"}, {"MediaFiles", media}, {"Duration", 30}}, 1, 0, 0, false, false,
       false, std::nullopt},
      {"missing result", {{"MediaFiles", media}}, 1, 0, 0, false, false, false, std::nullopt},
      {"result not a text", {{"Result", 0}, {"MediaFiles", media}}, 1, 0, 0, false, false, false, std::nullopt},
      {"duration as text", {{"Result", "OK"}, {"Duration", "30"}, {"Background", "{}"}}, 0, 0, 0, false, false, false,
       json::object()},
      {"duration 30.9 and close delay 5.5", {{"Result", "OK"}, {"Duration", 30.9}, {"CloseDelay", 5.5}}, 0, 30, 5,
       false, false, false, std::nullopt},
      {"background an empty array", {{"Result", "OK"}, {"Background", "[]"}, {"MediaFiles", media}}, 0, 0, 0, false,
       false, true, std::nullopt},
      {"background not JSON", {{"Result", "OK"}, {"Background", "{oops"}, {"MediaFiles", media}}, 0, 0, 0, false,
       false, true, std::nullopt},
      // No usable background: read as an ad without one, every other field kept.
      {"background missing", {{"Result", "OK"}, {"MediaFiles", media}, {"Start", {"s"}}, {"Duration", 15}}, 0, 15,
       0, false, true, true, std::nullopt},
      {"background an object, not a text",
       {{"Result", "OK"}, {"Background", json::object()}, {"MediaFiles", media}, {"CloseDelay", 3}}, 0, 0, 3, false,
       false, true, std::nullopt},
      {"interactive true", {{"Result", "OK"}, {"IsInteractive", true}}, 0, 0, 0, true, false, false, std::nullopt},
      {"interactive 0", {{"Result", "OK"}, {"IsInteractive", 0}}, 0, 0, 0, false, false, false, std::nullopt},
      {"interactive as text", {{"Result", "OK"}, {"IsInteractive", "1"}}, 0, 0, 0, false, false, false,
       std::nullopt},
      {"lists of the wrong kind", {{"Result", "OK"}, {"Start", "s"}, {"MediaFiles", {{"a", 1}}}}, 0, 0, 0, false,
       false, false, std::nullopt},
  };
  // The background text "{}" gives an empty object. "[]", unparsable text, a missing key or an
  // object in place of text all give no background, and the other fields are still kept. A list
  // field holding a text or an object is dropped.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto r = DWAdResponse::initWithJSONDictionary(row.reply);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result(), row.result);
    EXPECT_EQ(r->duration(), row.duration);
    EXPECT_EQ(r->closeDelay(), row.closeDelay);
    EXPECT_EQ(r->isInteractive(), row.interactive);
    EXPECT_EQ(r->start().has_value(), row.hasStart);
    EXPECT_EQ(r->mediaFiles().has_value(), row.hasMedia);
    EXPECT_EQ(r->interactiveBackground(), row.background);
    // A reply that is no ad keeps none of its lists. With "ok", even the given MediaFiles is
    // dropped.
    if (row.result == 1) {
      EXPECT_FALSE(r->impression() || r->complete() || r->clickThrough() || r->interactiveElements());
    }
  }
}

// Array elements are not checked: a number, an address and a null inside Start all survive, in
// their order.
TEST(DWAdResponse, ArrayElementsAreTakenAsTheyCome) {
  auto r = DWAdResponse::initWithJSONDictionary({{"Result", "OK"}, {"Start", {1, "https://t.example/s", nullptr}}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->start(), json({1, "https://t.example/s", nullptr}));
}

TEST(DWAdResponse, DescriptionListsThePropertiesInOrder) {
  auto r = DWAdResponse::initWithJSONDictionary({{"Result", "OK"}, {"Duration", 12}, {"MediaFiles", {"m.mp4"}}});
  ASSERT_TRUE(r);
  const std::string d = r->description();
  // The text opens with a newline and the record's address in hex. Each property then follows on
  // its own line as "name = value; ", with absent values shown as (null) and the boolean as 0.
  EXPECT_EQ(d.rfind("\n<DWAdResponse:0x", 0), 0u) << d;
  const char* order[] = {"\nresult = 0; ", "\nclickThrough = (null); ", "\nmediaFiles = [\"m.mp4\"]; ",
                         "\nstart = (null); ", "\nduration = 12; ", "\ncloseDelay = 0; ",
                         "\nisInteractive = 0; ", "\ninteractiveElements = (null); ",
                         "\ninteractiveBackground = (null); "};
  std::size_t at = 0;
  for (const char* part : order) {
    auto found = d.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " in " << d;
    // The search resumes from the previous match's start, so each part must appear no earlier than
    // the one before it.
    at = found;
  }
}

}  // namespace
