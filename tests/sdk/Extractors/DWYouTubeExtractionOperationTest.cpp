// YouTube extraction against the stub video sites: ids from every address
// form, the video-info request and the decoding of its reply, and the
// aggregator page's embedded frame.
#include <gtest/gtest.h>

#include "ExtractionTestSupport.h"
#include "net/Errors.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "sdk/Extractors/DWYouTubeExtractionOperation.h"

namespace {

using devserver::Reply;
using devserver::VideoInfoStream;
using Op = DWYouTubeExtractionOperation;

// Content type given to the stub's video-info replies.
constexpr const char* kFormType = "application/x-www-form-urlencoded";

class DWYouTubeExtractionTest : public testing_support::ExtractionTest {
protected:
  // The return value is not checked; quality is passed through as given.
  std::shared_ptr<Outcome> extractByID(const std::string& id, std::int32_t quality) {
    auto o = outcome();
    Op::startExtractionOperationWithYoutubeID(id, quality, success(o), failure(o));
    finish(o);
    return o;
  }
  std::string media(const std::string& name) const { return server.baseURL() + "/media/" + name; }
};

// youtu.be takes the first path segment, and its host is matched in any case. /embed/ takes its
// segment even when a v parameter is present. /watch takes the first v value. A v with "=" but no
// value is found as "", while a bare v or no v is not found. An address without a scheme is never
// read.
TEST_F(DWYouTubeExtractionTest, VideoIDFromEveryAddressForm) {
  const struct {
    const char* address;
    std::optional<std::string> id;
  } cases[] = {
      {"https://youtu.be/abc_DEF-123", "abc_DEF-123"},
      {"https://youtu.be/abc_DEF-123?t=30", "abc_DEF-123"},
      {"http://YOUTU.BE/abc_DEF-123/more", "abc_DEF-123"},
      {"https://youtu.be/", std::nullopt},
      {"https://www.youtube.com/embed/abc_DEF-123", "abc_DEF-123"},
      {"https://www.youtube.com/embed/abc_DEF-123?v=other&autoplay=1", "abc_DEF-123"},  // the path wins
      {"https://www.youtube.com/embed/", std::nullopt},
      {"https://www.youtube.com/watch?v=abc_DEF-123&feature=share", "abc_DEF-123"},
      {"https://www.youtube.com/watch?feature=share&v=first&v=second", "first"},
      {"https://m.youtube.com/watch?v=abc_DEF-123", "abc_DEF-123"},
      {"https://www.youtube.com/watch?v=", ""},  // found, but empty
      {"https://www.youtube.com/watch?v", std::nullopt},
      {"https://www.youtube.com/watch?feature=share", std::nullopt},
      {"https://www.youtube.com/user/tidewater", std::nullopt},
      {"youtu.be/abc", std::nullopt},
  };
  // Comparing optionals tells "not found" apart from an empty id.
  for (const auto& c : cases) EXPECT_EQ(Op::youtubeIDFromYoutubeURL(c.address), c.id) << c.address;
}

// Once the short-link host is set, youtu.be no longer matches, so the setting replaces the default
// host.
TEST_F(DWYouTubeExtractionTest, TheShortLinkAndMainHostsAreSettings) {
  fnd::Bundle::main()->setInfoValue(kDWYouTubeShortLinkHostInfoKey, "yt.example");
  fnd::Bundle::main()->setInfoValue(kDWYouTubeHostInfoKey, "video.example");
  EXPECT_EQ(Op::youtubeIDFromYoutubeURL("https://yt.example/abc"), "abc");
  EXPECT_EQ(Op::youtubeIDFromYoutubeURL("https://video.example/embed/abc?v=x"), "abc");
  EXPECT_EQ(Op::youtubeIDFromYoutubeURL("https://youtu.be/abc"), std::nullopt);
}

// Quality 0 picks small, 1 picks medium and 2 picks hd270; any other value fails with 2005. WebM
// and FLV entries are skipped, and a later entry of the same quality replaces an earlier one. A
// signature is appended as &signature=. Only http or https addresses are kept. A refusal or an
// empty reply gives 2005, and a body that is not UTF-8 gives 2004.
TEST_F(DWYouTubeExtractionTest, DecodesTheVideoInfoReply) {
  const std::vector<VideoInfoStream> all = {
      {"small", media("s.mp4")},
      {"medium", media("m-webm.webm"), "video/webm; codecs=\"vp8.0, vorbis\""},
      {"medium", media("m.mp4")},
      {"hd270", media("h.mp4")},
      {"large", media("l.flv"), "video/x-flv"},
  };
  const struct {
    const char* name;
    std::string body;
    std::int32_t quality;
    std::optional<std::string> url;  // or the error code below
    long code = 0;
  } cases[] = {
      {"small", devserver::youtubeVideoInfoBody(all), 0, media("s.mp4")},
      {"medium, WebM skipped", devserver::youtubeVideoInfoBody(all), 1, media("m.mp4")},
      {"hd270", devserver::youtubeVideoInfoBody(all), 2, media("h.mp4")},
      {"unknown quality", devserver::youtubeVideoInfoBody(all), 3, std::nullopt, 2005},
      {"negative quality", devserver::youtubeVideoInfoBody(all), -1, std::nullopt, 2005},
      {"FLV only", devserver::youtubeVideoInfoBody({{"medium", media("m.flv"), "video/x-flv"}}), 1, std::nullopt,
       2005},
      {"quality missing", devserver::youtubeVideoInfoBody({{"small", media("s.mp4")}}), 1, std::nullopt, 2005},
      {"later entry wins",
       devserver::youtubeVideoInfoBody({{"medium", media("first.mp4")}, {"medium", media("second.mp4")}}), 1,
       media("second.mp4")},
      {"signature", devserver::youtubeVideoInfoBody({{"medium", media("m.mp4?id=7"), "video/mp4", "AB.CD"}}), 1,
       media("m.mp4?id=7") + "&signature=AB.CD"},
      {"not an http address", devserver::youtubeVideoInfoBody({{"medium", "javascript:alert(1)"}}), 1,
       std::nullopt, 2005},
      {"ftp address", devserver::youtubeVideoInfoBody({{"medium", "ftp://media.example/m.mp4"}}), 1, std::nullopt,
       2005},
      {"rtsp address", devserver::youtubeVideoInfoBody({{"medium", "rtsp://media.example/m.mp4"}}), 1, std::nullopt,
       2005},
      {"custom scheme", devserver::youtubeVideoInfoBody({{"medium", "custom://media.example/m.mp4"}}), 1,
       std::nullopt, 2005},
      {"refusal", devserver::youtubeVideoInfoRefusal("This video is private."), 1, std::nullopt, 2005},
      {"empty reply", "", 1, std::nullopt, 2005},
      {"not UTF-8", "url_encoded_fmt_stream_map=\xff\xfe&status=ok", 1, std::nullopt, 2004},
  };
  // Each case gets its own id so that its reply stays separate.
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "case" + std::to_string(++n);
    sites->setVideoInfo(id, Reply::text(c.body, 200, kFormType));
    auto o = extractByID(id, c.quality);
    EXPECT_EQ(o->calls, 1) << c.name;
    EXPECT_FALSE(o->offMain) << c.name;
    if (c.url) {
      EXPECT_EQ(o->text(DWVideoURLExtractionOperationVideoURL), *c.url) << c.name;
      EXPECT_FALSE(o->error) << c.name;
    } else {
      ASSERT_TRUE(o->error) << c.name;
      EXPECT_EQ(o->error->domain, DWVideoURLExtractionErrorDomain) << c.name;
      EXPECT_EQ(o->error->code, c.code) << c.name;
      // The message follows the code: 2004 gives the invalid-info message, and 2005 the
      // missing-quality message.
      EXPECT_EQ(o->error->localizedDescription,
                c.code == 2004 ? kDWInvalidVideoInfoMessage : kDWMissingQualityMessage)
          << c.name;
    }
  }
}

// A thumbnail and a duration are returned only when the reply names them. With empty values, the
// result holds just the video address.
TEST_F(DWYouTubeExtractionTest, ThumbnailAndLengthOnlyWhenTheReplyNamesThem) {
  sites->setYoutubeVideo("full", {{"medium", media("m.mp4")}}, media("t.jpg"), "245");
  auto full = extractByID("full", 1);
  ASSERT_TRUE(full->result);
  EXPECT_EQ(full->result->size(), 3u);
  EXPECT_EQ(full->text(DWVideoURLExtractionOperationThumbnailURL), media("t.jpg"));
  EXPECT_EQ(full->text(DWVideoURLExtractionOperationDuration), "245");

  sites->setYoutubeVideo("bare", {{"medium", media("m.mp4")}}, std::string(), std::string());
  auto bare = extractByID("bare", 1);
  ASSERT_TRUE(bare->result);
  EXPECT_EQ(bare->result->size(), 1u);
  EXPECT_FALSE(bare->result->has(DWVideoURLExtractionOperationThumbnailURL));
  EXPECT_FALSE(bare->result->has(DWVideoURLExtractionOperationDuration));
}

// One GET whose query is exactly video_id with the id, sent with the operation's own User-Agent.
TEST_F(DWYouTubeExtractionTest, TheVideoInfoRequest) {
  sites->setYoutubeVideo("abc_DEF-123", {{"medium", media("m.mp4")}});
  auto o = extractByID("abc_DEF-123", 1);
  auto asked = server.requestsForPath("/get_video_info");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].method, "GET");
  EXPECT_EQ(asked[0].query, "video_id=abc_DEF-123");
  EXPECT_EQ(asked[0].header("User-Agent"), Op::kUserAgent);
}

// An HTML reply fails to decode and a 500 is a bad server response; both come through in the URL
// error domain.
TEST_F(DWYouTubeExtractionTest, RequestFailuresPassTheHTTPErrorOn) {
  sites->setVideoInfo("html", Reply::text("<html></html>", 200, "text/html"));
  sites->setVideoInfo("gone", Reply::text("", 500, kFormType));
  for (auto [id, code] : {std::pair{"html", net::kURLErrorCannotDecodeContentData},
                          std::pair{"gone", net::kURLErrorBadServerResponse}}) {
    auto o = extractByID(id, 1);
    EXPECT_EQ(o->calls, 1) << id;
    ASSERT_TRUE(o->error) << id;
    EXPECT_EQ(o->error->domain, net::kURLErrorDomain) << id;
    EXPECT_EQ(o->error->code, code) << id;
  }
}

// Ids that are empty or hold &, /, ., a space, # or non-ASCII bytes fail with 2003 before the call
// returns. A URL whose v is empty is refused the same way, and the server gets no request.
TEST_F(DWYouTubeExtractionTest, AnIDThatIsNoYoutubeIDIsNeverRequested) {
  for (const char* id : {"", "abc&el=embedded", "../get_video_info", "abc def", "abc#x", "\xc3\xa9t\xc3\xa9"}) {
    auto o = outcome();
    EXPECT_FALSE(Op::startExtractionOperationWithYoutubeID(id, 1, success(o), failure(o))) << id;
    ASSERT_EQ(o->calls, 1) << id;  // before the call returns
    ASSERT_TRUE(o->error) << id;
    EXPECT_EQ(o->error->code, 2003) << id;
    EXPECT_EQ(o->error->localizedDescription, kDWInvalidYoutubeURLMessage) << id;
  }
  auto empty = outcome();
  EXPECT_FALSE(Op::startExtractionOperationWithYoutubeURL("https://www.youtube.com/watch?v=", 1, success(empty),
                                                          failure(empty)));
  ASSERT_EQ(empty->calls, 1);
  EXPECT_EQ(empty->error->code, 2003);
  EXPECT_EQ(server.requestCount(), 0u);
}

// The aggregator page's embed frame gives the id, and a frame starting with // is accepted. A
// missing frame, or one that is not a web address, fails with the invalid-page message; a frame
// without an id fails with the invalid-address message. All of these use code 2003.
TEST_F(DWYouTubeExtractionTest, AggregatorPageLeadsToItsEmbeddedVideo) {
  sites->setYoutubeVideo("abc_DEF-123", {{"medium", media("m.mp4")}});
  const struct {
    const char* name;
    std::optional<std::string> frame;
    std::optional<std::string> url;
    std::string message;  // of the 2003 error otherwise
  } cases[] = {
      {"embed frame", "https://www.youtube.com/embed/abc_DEF-123?rel=0", media("m.mp4"), ""},
      {"scheme-relative frame", "//www.youtube.com/embed/abc_DEF-123", media("m.mp4"), ""},
      {"no frame", std::nullopt, std::nullopt, kDWInvalidMefeediaHTMLMessage},
      {"frame that is no web address", "javascript:alert(1)", std::nullopt, kDWInvalidMefeediaHTMLMessage},
      {"frame without a video id", "https://www.youtube.com/embed/", std::nullopt, kDWInvalidYoutubeURLMessage},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = "/videos/" + std::to_string(++n);
    sites->setMefeediaPage(path, devserver::mefeediaPage(c.frame, 2000));
    auto o = outcome();
    // Start succeeds even for pages that fail later, since the page must be fetched first.
    EXPECT_TRUE(Op::startExtractionOperationWithMefeediaURL(server.baseURL() + path, 1, success(o), failure(o)));
    finish(o);
    EXPECT_EQ(o->calls, 1) << c.name;
    EXPECT_FALSE(o->offMain) << c.name;
    if (c.url) {
      EXPECT_EQ(o->text(DWVideoURLExtractionOperationVideoURL), *c.url) << c.name;
    } else {
      ASSERT_TRUE(o->error) << c.name;
      EXPECT_EQ(o->error->code, 2003) << c.name;
      EXPECT_EQ(o->error->localizedDescription, c.message) << c.name;
    }
  }
  // Only the two cases with a usable frame go on to ask for video info.
  EXPECT_EQ(server.requestsForPath("/get_video_info").size(), 2u);

  // A page path the stub does not serve passes the URL error on.
  auto missing = outcome();
  Op::startExtractionOperationWithMefeediaURL(server.baseURL() + "/videos/none", 1, success(missing), failure(missing));
  finish(missing);
  ASSERT_TRUE(missing->error);
  EXPECT_EQ(missing->error->domain, net::kURLErrorDomain);
}

}  // namespace
