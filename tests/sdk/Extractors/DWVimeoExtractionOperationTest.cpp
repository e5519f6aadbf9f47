// Vimeo extraction against the stub video sites: the mobile page, its player
// element's source, and the capture of the source's first redirect.
#include <gtest/gtest.h>

#include "ExtractionTestSupport.h"
#include "fnd/Device.h"
#include "net/Errors.h"
#include "sdk/Extractors/DWVimeoExtractionOperation.h"

namespace {

using devserver::Reply;
using VimeoOp = DWVimeoExtractionOperation;

// Content type given to the stub's Vimeo pages.
constexpr const char* kHTMLType = "text/html; charset=utf-8";

class DWVimeoExtractionTest : public testing_support::ExtractionTest {
protected:
  // Quality is always 1 here, and the start is expected to return a truthy operation.
  std::shared_ptr<Outcome> extract(const std::string& id) {
    auto o = outcome();
    EXPECT_TRUE(VimeoOp::startExtractionOperationWithVimeoID(id, 1, success(o), failure(o))) << id;
    finish(o);
    return o;
  }
  // Where the stub's player source redirects for an id.
  std::string cdn(const std::string& id) const { return server.baseURL() + "/cdn/" + id + ".mp4"; }
  // Checks for exactly one callback, on the main thread, carrying this error.
  void expectError(const std::shared_ptr<Outcome>& o, long code, const std::string& message) {
    EXPECT_EQ(o->calls, 1);
    EXPECT_FALSE(o->offMain);
    ASSERT_TRUE(o->error);
    EXPECT_EQ(o->error->domain, DWVideoURLExtractionErrorDomain);
    EXPECT_EQ(o->error->code, code);
    EXPECT_EQ(o->error->localizedDescription, message);
  }
};

TEST_F(DWVimeoExtractionTest, TheFirstRedirectOfThePlayerSourceIsTheStreamAddress) {
  // The pad profile makes the User-Agent checks below cover a device that is not a phone.
  fnd::Device::setCurrent(fnd::DeviceProfile::pad());
  sites->setVimeoVideo("76979871", cdn("76979871"));
  auto o = extract("76979871");
  EXPECT_EQ(o->calls, 1);  // the refused redirect's own end reports nothing
  EXPECT_FALSE(o->offMain);
  ASSERT_TRUE(o->result);
  // Only the video address is returned: no thumbnail or duration entries.
  EXPECT_EQ(o->result->size(), 1u);
  EXPECT_EQ(o->text(DWVideoURLExtractionOperationVideoURL), cdn("76979871"));

  // The mobile page and the player source are each asked once.
  auto page = server.requestsForPath("/m/76979871");
  auto source = server.requestsForPath(devserver::VideoSiteStubs::vimeoSourcePath("76979871"));
  ASSERT_EQ(page.size(), 1u);
  ASSERT_EQ(source.size(), 1u);
  EXPECT_EQ(page[0].header("User-Agent"), VimeoOp::userAgent());  // the iPhone's, also on a pad
  EXPECT_NE(VimeoOp::userAgent().find("iPhone"), std::string::npos);
  EXPECT_EQ(source[0].header("User-Agent"), VimeoOp::userAgent());
  EXPECT_TRUE(server.requestsForPath("/cdn/76979871.mp4").empty());  // captured, not followed

  // Another kind of redirect is captured the same way, and its end reports
  // nothing either.
  sites->setVimeoVideo("5", cdn("5"));
  // The source path answers with a 307 in place of the stub's own redirect.
  server.setReply(devserver::VideoSiteStubs::vimeoSourcePath("5"), Reply::redirect(cdn("5"), 307));
  auto temporary = extract("5");
  EXPECT_EQ(temporary->calls, 1);
  EXPECT_EQ(temporary->text(DWVideoURLExtractionOperationVideoURL), cdn("5"));
}

// Every page without a usable data-src fails with 5001 after the page request alone. Five cases
// give five requests, so no player source is ever asked.
TEST_F(DWVimeoExtractionTest, PagesWithoutAUsablePlayerSourceFailWithoutASecondRequest) {
  const struct {
    const char* name;
    Reply page;
  } cases[] = {
      {"no player element", Reply::text("<html><body><div id=\"wrapper\"><p>Private video</p></div></body></html>",
                                        200, kHTMLType)},
      {"no data-src", Reply::text(devserver::vimeoMobilePage(std::nullopt), 200, kHTMLType)},
      {"data-src that is no web address", Reply::text(devserver::vimeoMobilePage("javascript:alert(1)"), 200,
                                                      kHTMLType)},
      {"data-src of another scheme", Reply::text(devserver::vimeoMobilePage("rtsp://player.example/5"), 200,
                                                 kHTMLType)},
      {"empty page", Reply::text("", 200, kHTMLType)},
  };
  // Ids 101 to 105 give each case its own page.
  int n = 100;
  for (const auto& c : cases) {
    const std::string id = std::to_string(++n);
    sites->setVimeoPage(id, c.page);
    SCOPED_TRACE(c.name);
    expectError(extract(id), 5001, kDWInvalidVimeoHTMLMessage);
  }
  EXPECT_EQ(server.requestCount(), 5u);
}

// A 200 reply and a 302 without a Location header both fail with 5002. A 500 passes the URL error
// on instead.
TEST_F(DWVimeoExtractionTest, SourceRepliesOtherThanARedirect) {
  auto source = [&](const std::string& id, Reply reply) {
    sites->setVimeoVideo(id, cdn(id));
    server.setReply(devserver::VideoSiteStubs::vimeoSourcePath(id), std::move(reply));
  };
  source("201", Reply::text("a page, not a redirect", 200, "text/html"));
  source("202", Reply::text("", 302, "text/plain"));  // a redirect that names no target
  source("203", Reply::text("", 500, "text/plain"));
  {
    SCOPED_TRACE("200");
    expectError(extract("201"), 5002, kDWVimeoRedirectMessage);
  }
  {
    SCOPED_TRACE("302 without Location");
    expectError(extract("202"), 5002, kDWVimeoRedirectMessage);
  }
  auto failed = extract("203");
  EXPECT_EQ(failed->calls, 1);
  ASSERT_TRUE(failed->error);
  EXPECT_EQ(failed->error->domain, net::kURLErrorDomain);
  EXPECT_EQ(failed->error->code, net::kURLErrorBadServerResponse);
}

// A page that is JSON, not HTML, passes on the decode error unchanged.
TEST_F(DWVimeoExtractionTest, PageFailuresPassTheHTTPErrorOn) {
  sites->setVimeoPage("301", Reply::json({{"video", 301}}));
  auto o = extract("301");
  EXPECT_EQ(o->calls, 1);
  ASSERT_TRUE(o->error);
  EXPECT_EQ(o->error->code, net::kURLErrorCannotDecodeContentData);
}

// The empty id and any id with a letter, slash, dot, query or minus sign fail with InvalidVimeoID
// before the call returns, and the server gets no request.
TEST_F(DWVimeoExtractionTest, AnIDThatIsNotAllDigitsIsNeverRequested) {
  for (const char* id : {"", "12a", "1/../2", "76979871?x=1", "-5"}) {
    auto o = outcome();
    EXPECT_FALSE(VimeoOp::startExtractionOperationWithVimeoID(id, 1, success(o), failure(o))) << id;
    ASSERT_EQ(o->calls, 1) << id;  // before the call returns
    EXPECT_EQ(o->error->code, DWVideoURLExtractionErrorInvalidVimeoID) << id;
    EXPECT_EQ(o->error->localizedDescription, kDWInvalidVimeoIDMessage) << id;
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

// A source starting with // takes https by default, or the scheme given as the last argument. An
// absolute source keeps its own scheme whatever is given.
TEST_F(DWVimeoExtractionTest, ASchemeRelativeSourceTakesThePagesScheme) {
  const auto page = fnd::dataFromString(devserver::vimeoMobilePage("//player.example.com/play/7?s=1"));
  std::optional<fnd::Error> error;
  EXPECT_EQ(VimeoOp::extractVideoRedirectURLFromResponseData(page, "7", 1, &error),
            "https://player.example.com/play/7?s=1");
  EXPECT_EQ(VimeoOp::extractVideoRedirectURLFromResponseData(page, "7", 1, &error, "http"),
            "http://player.example.com/play/7?s=1");
  // Neither scheme-relative parse sets the error.
  EXPECT_FALSE(error);
  const auto absolute = fnd::dataFromString(devserver::vimeoMobilePage("https://player.example.com/play/7"));
  EXPECT_EQ(VimeoOp::extractVideoRedirectURLFromResponseData(absolute, "7", 1, &error, "http"),
            "https://player.example.com/play/7");
}

}  // namespace
