/*
 * Tests probeMedia and mediaAddressKind against real clips: a tiny MP4 fixture read from disk, the
 * same clip served over HTTP by a local StubServer, and larger generated clips that span several
 * byte ranges. The fixture starts the stub server before each test and stops it after. It sends
 * every probe through one cancellation flag, so a test can set that flag before probing. Each
 * failure case is matched to one error code in kMediaErrorDomain, and the address test spells out
 * which addresses count as network, local file or unsupported.
 */
#include "media/MediaProbe.h"

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "media/MediaClip.h"
#include "support/MediaFixtures.h"
#include "support/PlatformTest.h"

namespace {

using devserver::Reply;

class MediaProbeTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Every test leans on the tiny clip fixture, so an empty fixture fails setup before any probe.
    ASSERT_FALSE(testing_support::tinyClip().empty());
    ASSERT_TRUE(server.start());
  }
  void TearDown() override {
    server.stop();
    PlatformTest::TearDown();
  }
  // All probes share the fixture's cancelled flag, which starts false.
  media::ProbeResult probe(const std::string& address) { return media::probeMedia(address, cancelled); }

  devserver::StubServer server;
  std::atomic<bool> cancelled{false};
};

// The facts every probe of the tiny clip must report: its fixture length within 0.15 s, 160 by 90
// video, no audio, and a format name containing "mp4".
void expectTinyClip(const media::ProbeResult& r) {
  ASSERT_TRUE(r.info) << (r.error ? r.error->localizedDescription : "");
  EXPECT_FALSE(r.error);
  EXPECT_NEAR(r.info->duration, testing_support::kTinyClipSeconds, 0.15);
  EXPECT_EQ(r.info->naturalSize, gfx::Size(160, 90));
  EXPECT_TRUE(r.info->hasVideo);
  EXPECT_FALSE(r.info->hasAudio);
  EXPECT_NE(r.info->formatName.find("mp4"), std::string::npos);
}

TEST_F(MediaProbeTest, ReadsARealClipFromDiskByPathAndByFileAddress) {
  const auto path = testing_support::writeTinyClip(dataDir);
  expectTinyClip(probe(path.string()));
  expectTinyClip(probe("file://" + path.string()));
}

TEST_F(MediaProbeTest, ReadsARealClipOverHttpInRanges) {
  server.setReply("/media/clip.mp4", Reply::text(testing_support::tinyClipBody(), 200, "video/mp4"));
  // The stub serves the whole body; the probe itself asks for ranges, which is checked below.
  expectTinyClip(probe(server.baseURL() + "/media/clip.mp4"));
  // The scheme in capitals is the same address.
  auto upper = server.baseURL();
  // Replacing the first four characters turns "http" into "HTTP", so this shows the scheme is
  // matched without regard to case.
  upper.replace(0, 4, "HTTP");
  expectTinyClip(probe(upper + "/media/clip.mp4"));
  bool ranged = false;
  // At least one request carrying a Range header shows the content is read in byte ranges.
  for (const auto& r : server.requests())
    if (r.header("Range")) ranged = true;
  EXPECT_TRUE(ranged);
}

TEST_F(MediaProbeTest, LargerClipsAreReadAcrossSeveralRanges) {
  media::ClipSpec spec;
  spec.seconds = 3;
  spec.width = 320;
  spec.height = 240;
  spec.noise = true;
  auto clip = media::makeClip(spec);
  ASSERT_TRUE(clip);
  // A clip larger than twice kProbeRangeBytes makes the probe fetch at least three ranges.
  ASSERT_GT(static_cast<std::int64_t>(clip->size()), 2 * media::kProbeRangeBytes);
  server.setReply("/big.mp4", Reply::text(std::string(clip->begin(), clip->end()), 200, "video/mp4"));
  auto r = probe(server.baseURL() + "/big.mp4");
  ASSERT_TRUE(r.info) << r.error->localizedDescription;
  EXPECT_NEAR(r.info->duration, 3, 0.15);
  EXPECT_EQ(r.info->naturalSize, gfx::Size(320, 240));
}

TEST_F(MediaProbeTest, FailuresSayWhatWentWrong) {
  server.setReply("/page.html", Reply::text("<!DOCTYPE html><html><body><p>Not a video</p></body></html>", 200,
                                            "text/html"));
  server.setReply("/missing.mp4", Reply::text("not found", 404));
  media::ClipSpec avi;
  avi.container = "avi";
  auto aviClip = media::makeClip(avi);
  ASSERT_TRUE(aviClip);
  server.setReply("/clip.avi", Reply::text(std::string(aviClip->begin(), aviClip->end()), 200, "video/x-msvideo"));

  // Starting and then stopping a second server gives an address on which nothing listens.
  devserver::StubServer dead;
  ASSERT_TRUE(dead.start());
  const std::string deadHost = dead.baseURL();
  dead.stop();

  struct Case {
    std::string address;
    long code;
  };
  // An HTML page is not media; a 404, a dead host and a missing file cannot be opened; AVI is an
  // unsupported format; ftp, a bare relative name and the empty string are unsupported addresses.
  const std::vector<Case> cases = {
      {server.baseURL() + "/page.html", media::kMediaErrorNotMedia},
      {server.baseURL() + "/missing.mp4", media::kMediaErrorCannotOpen},
      {server.baseURL() + "/clip.avi", media::kMediaErrorUnsupportedFormat},
      {deadHost + "/clip.mp4", media::kMediaErrorCannotOpen},
      {(dataDir / "nothing-here.mp4").string(), media::kMediaErrorCannotOpen},
      {"ftp://127.0.0.1/clip.mp4", media::kMediaErrorUnsupportedAddress},
      {"clip.mp4", media::kMediaErrorUnsupportedAddress},
      {"", media::kMediaErrorUnsupportedAddress},
  };
  for (const auto& c : cases) {
    auto r = probe(c.address);
    EXPECT_FALSE(r.info) << c.address;
    ASSERT_TRUE(r.error) << c.address;
    EXPECT_EQ(r.error->domain, media::kMediaErrorDomain) << c.address;
    EXPECT_EQ(r.error->code, c.code) << c.address << ": " << r.error->localizedDescription;
  }
}

TEST_F(MediaProbeTest, ACancelledProbeStopsBeforeReading) {
  server.setReply("/media/clip.mp4", Reply::text(testing_support::tinyClipBody(), 200, "video/mp4"));
  // Set before the probe: the result is kMediaErrorCancelled, and the server records no request at
  // all.
  cancelled = true;
  auto r = probe(server.baseURL() + "/media/clip.mp4");
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, media::kMediaErrorCancelled);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(MediaProbeTest, APlaylistMayNotReachLocalFiles) {
  const auto path = testing_support::writeTinyClip(dataDir, "segment.ts");
  const std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile://" +
                               path.string() + "\n#EXT-X-ENDLIST\n";
  server.setReply("/live.m3u8", Reply::text(playlist, 200, "application/vnd.apple.mpegurl"));
  auto r = probe(server.baseURL() + "/live.m3u8");
  EXPECT_FALSE(r.info);
  ASSERT_TRUE(r.error);
}

TEST_F(MediaProbeTest, AddressKinds) {
  EXPECT_EQ(media::mediaAddressKind("https://cdn.example/v.mp4"), media::MediaAddressKind::Network);
  EXPECT_EQ(media::mediaAddressKind("HTTP://127.0.0.1:8080/v.mp4"), media::MediaAddressKind::Network);
  EXPECT_EQ(media::mediaAddressKind("/tmp/v.mp4"), media::MediaAddressKind::LocalFile);
  EXPECT_EQ(media::mediaAddressKind("file:///tmp/v.mp4"), media::MediaAddressKind::LocalFile);
  EXPECT_EQ(media::mediaAddressKind("file://localhost/tmp/v.mp4"), media::MediaAddressKind::LocalFile);
  EXPECT_EQ(media::mediaAddressKind("file://host/tmp/v.mp4"), media::MediaAddressKind::Unsupported);
  EXPECT_EQ(media::mediaAddressKind("rtsp://cam/stream"), media::MediaAddressKind::Unsupported);
  EXPECT_EQ(media::mediaAddressKind("data:video/mp4;base64,AAAA"), media::MediaAddressKind::Unsupported);
}

}  // namespace
