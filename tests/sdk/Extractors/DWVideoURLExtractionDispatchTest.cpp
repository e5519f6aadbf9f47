// The dispatcher: which extractor a video's source type, remote id and
// address lead to, and the failures it reports itself.
#include <gtest/gtest.h>

#include "ExtractionTestSupport.h"

namespace {

class DWVideoURLExtractionDispatchTest : public testing_support::ExtractionTest {};

// Each case records the first path the stub server is asked for, which shows which extractor
// started: /get_video_info for YouTube by id or address, /m/123 for Vimeo, and the page path for
// an aggregator address. The source type is matched without regard to case.
TEST_F(DWVideoURLExtractionDispatchTest, PicksTheExtractorBySourceType) {
  // Two YouTube videos with different streams let the "remote id wins" case show which id was
  // used: taking the address's fromURL would end at /media/url.mp4, not /media/rid.mp4.
  sites->setYoutubeVideo("rid", {{"medium", server.baseURL() + "/media/rid.mp4"}});
  sites->setYoutubeVideo("fromURL", {{"medium", server.baseURL() + "/media/url.mp4"}});
  sites->setVimeoVideo("123", server.baseURL() + "/cdn/123.mp4");
  // The aggregator page embeds rid, so that case asks /videos/9 first and then ends at the same
  // stream as the remote-id cases.
  sites->setMefeediaPage("/videos/9", devserver::mefeediaPage("https://www.youtube.com/embed/rid"));
  const std::string aggregator = server.baseURL() + "/videos/9";
  const struct {
    const char* name;
    std::optional<std::string> sourceType, remoteID, url;
    std::string requested;  // the first path asked for
    std::string streamURL;
  } cases[] = {
      {"youtube by remote id", "youtube", "rid", std::nullopt, "/get_video_info", "/media/rid.mp4"},
      {"remote id wins over the address", "YouTube", "rid", "https://youtu.be/fromURL", "/get_video_info",
       "/media/rid.mp4"},
      {"id in the address", "YOUTUBE", std::nullopt, "https://youtu.be/fromURL", "/get_video_info", "/media/url.mp4"},
      {"aggregator page", "YOUTUBE", std::nullopt, aggregator, "/videos/9", "/media/rid.mp4"},
      {"vimeo", "VIMEO", "123", std::nullopt, "/m/123", "/cdn/123.mp4"},
      {"vimeo in lower case", "vimeo", "123", std::nullopt, "/m/123", "/cdn/123.mp4"},
      {"vimeo in mixed case", "Vimeo", "123", std::nullopt, "/m/123", "/cdn/123.mp4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that front() is this case's first request and not one left over
    // from the case before.
    server.clearRequests();
    auto o = outcome();
    auto op = DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(
        video(c.sourceType, c.remoteID, c.url), 1, fnd::dataFromString("<html>backend page</html>"), success(o),
        failure(o));
    // A started extraction gives back a truthy operation; the failure test below shows false for
    // failures the dispatcher reports itself.
    EXPECT_TRUE(op);
    finish(o);
    EXPECT_EQ(o->calls, 1);
    EXPECT_FALSE(o->error);
    EXPECT_EQ(o->text(DWVideoURLExtractionOperationVideoURL), server.baseURL() + c.streamURL);
    // Asserted first so that front() is never read from an empty list.
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().front().path, c.requested);
  }
}

// All of these fail inside the start call: the callback count is already 1 when it returns, and no
// request reaches the server. An unknown or missing source type gives 4001, with the type's text
// at the end of the message, or nothing after "Type " when it is missing. Vimeo without a remote
// id of digits gives 5003, even when an address is given. YouTube without a usable id gives 2003.
TEST_F(DWVideoURLExtractionDispatchTest, FailuresOfItsOwnComeBeforeItReturnsAndStartNothing) {
  const struct {
    const char* name;
    std::optional<std::string> sourceType, remoteID, url;
    long code;
    std::string message;
  } cases[] = {
      {"dailymotion", "DAILYMOTION", "x2abc", std::nullopt, 4001, "Invalid source Type DAILYMOTION"},
      {"vimeo in lower case without remote id", "vimeo", std::nullopt, "https://vimeo.com/123", 5003,
       kDWInvalidVimeoIDMessage},
      {"no source type", std::nullopt, "123", std::nullopt, 4001, "Invalid source Type "},
      {"vimeo without remote id", "VIMEO", std::nullopt, "https://vimeo.com/123", 5003, kDWInvalidVimeoIDMessage},
      {"vimeo id that is no number", "VIMEO", "123&x", std::nullopt, 5003, kDWInvalidVimeoIDMessage},
      {"youtube without any id", "YOUTUBE", std::nullopt, "https://example.com/watch", 2003,
       kDWInvalidYoutubeURLMessage},
      {"youtube without an address", "YOUTUBE", std::nullopt, std::nullopt, 2003, kDWInvalidYoutubeURLMessage},
      {"youtube address with an empty id", "YOUTUBE", std::nullopt, "https://www.youtube.com/watch?v=", 2003,
       kDWInvalidYoutubeURLMessage},
      {"youtube remote id that is no id", "YOUTUBE", "a/b", std::nullopt, 2003, kDWInvalidYoutubeURLMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto o = outcome();
    EXPECT_FALSE(DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(
        video(c.sourceType, c.remoteID, c.url), 1, std::nullopt, success(o), failure(o)));
    ASSERT_EQ(o->calls, 1);
    ASSERT_TRUE(o->error);
    EXPECT_EQ(o->error->domain, DWVideoURLExtractionErrorDomain);
    EXPECT_EQ(o->error->code, c.code);
    EXPECT_EQ(o->error->localizedDescription, c.message);
  }
  // With a null video and no callbacks, the call still returns false and has nothing to report to.
  EXPECT_FALSE(DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(nullptr, 1, std::nullopt, nullptr,
                                                                                  nullptr));
  // settle() lets any queued work run, so a request started by mistake would reach the server
  // before the count is read.
  EXPECT_TRUE(settle());
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
