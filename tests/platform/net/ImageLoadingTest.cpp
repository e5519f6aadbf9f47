#include "net/ImageLoading.h"

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "net/Errors.h"
#include "net/URLCache.h"
#include "support/GifWriter.h"
#include "support/PlatformTest.h"

namespace {

using devserver::Reply;

std::string png(int w, int h, gfx::Color color = gfx::Color::redColor()) {
  auto bytes = *gfx::Image::make(w, h, color)->pngData();
  return std::string(bytes.begin(), bytes.end());
}

// What one load reported, and on which thread.
struct Outcome {
  int successes = 0;
  int failures = 0;
  std::shared_ptr<gfx::Image> image;
  std::optional<net::HTTPURLResponse> response;
  std::optional<fnd::Error> error;
  bool onMainThread = true;

  net::ImageSuccess success() {
    return [this](const net::URLRequest&, const std::optional<net::HTTPURLResponse>& r,
                  std::shared_ptr<gfx::Image> i) {
      ++successes;
      image = std::move(i);
      response = r;
      onMainThread = onMainThread && fnd::RunLoop::main().isMainThread();
    };
  }
  net::ImageFailure failure() {
    return [this](const net::URLRequest&, const std::optional<net::HTTPURLResponse>& r, const fnd::Error& e) {
      ++failures;
      error = e;
      response = r;
      onMainThread = onMainThread && fnd::RunLoop::main().isMainThread();
    };
  }
  bool done() const { return successes + failures > 0; }
};

class ImageLoadingTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server.start());
    server.setReply("/red.png", Reply::text(png(8, 6), 200, "image/png"));
    server.setReply("/blue.png", Reply::text(png(4, 4, gfx::Color::blueColor()), 200, "image/png"));
  }
  void TearDown() override {
    server.stop();
    PlatformTest::TearDown();
  }
  std::string url(const std::string& path) const { return server.baseURL() + path; }
  void load(const std::shared_ptr<ui::ImageView>& view, const std::string& path, Outcome& out,
            std::shared_ptr<gfx::Image> placeholder = nullptr) {
    net::setImageWithURLRequest(view, net::imageRequestWithURL(url(path)), std::move(placeholder), out.success(),
                                out.failure());
  }
  // The reply for `path` waits until the returned handle lets it go.
  std::shared_ptr<devserver::HeldReplies> hold(const std::string& path) {
    server.setReply(path, Reply::text(png(2, 2), 200, "image/png"));
    return server.holdReplies(path);
  }

  devserver::StubServer server;
};

TEST_F(ImageLoadingTest, AnUncachedPictureShowsThePlaceholderThenArrivesOnTheMainLoop) {
  auto view = ui::make<ui::ImageView>();
  view->setImage(gfx::Image::make(1, 1));
  auto placeholder = gfx::Image::make(2, 2);
  Outcome out;
  load(view, "/red.png", out, placeholder);
  EXPECT_FALSE(out.done());
  EXPECT_EQ(view->image(), placeholder);
  ASSERT_TRUE(runUntil([&] { return out.done(); }));
  EXPECT_EQ(out.successes, 1);
  EXPECT_TRUE(out.onMainThread);
  ASSERT_TRUE(out.image);
  EXPECT_EQ(out.image->pixelWidth(), 8);
  EXPECT_EQ(out.image->pixel(0, 0), gfx::Pixel::fromColor(gfx::Color::redColor()));
  ASSERT_TRUE(out.response);
  EXPECT_EQ(out.response->statusCode, 200);
  // With a success callback the callback decides what the view shows.
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_FALSE(view->remoteLoad());
}

TEST_F(ImageLoadingTest, ACachedPictureReachesSuccessBeforeTheCallReturns) {
  auto first = ui::make<ui::ImageView>();
  Outcome out1;
  load(first, "/red.png", out1);
  ASSERT_TRUE(runUntil([&] { return out1.done(); }));

  auto second = ui::make<ui::ImageView>();
  Outcome out2;
  load(second, "/red.png", out2);
  EXPECT_EQ(out2.successes, 1) << "delivered during the call";
  EXPECT_EQ(out2.image, out1.image);
  EXPECT_FALSE(out2.response);
  EXPECT_EQ(server.requestsForPath("/red.png").size(), 1u);
  EXPECT_EQ(net::ImageCache::shared()->count(), 1u);
}

TEST_F(ImageLoadingTest, ARequestIgnoringLocalCacheDataAsksNeitherCache) {
  auto first = ui::make<ui::ImageView>();
  Outcome out1;
  load(first, "/red.png", out1);
  ASSERT_TRUE(runUntil([&] { return out1.done(); }));
  ASSERT_TRUE(net::ImageCache::shared()->cachedImageForURL(url("/red.png")));
  ASSERT_TRUE(net::URLCache::shared()->cachedResponseForURL(url("/red.png")));

  server.setReply("/red.png", Reply::text(png(7, 7, gfx::Color::greenColor()), 200, "image/png"));
  auto request = net::imageRequestWithURL(url("/red.png"));
  request.cachePolicy = net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
  auto second = ui::make<ui::ImageView>();
  Outcome out2;
  net::setImageWithURLRequest(second, request, nullptr, out2.success(), out2.failure());
  EXPECT_FALSE(out2.done()) << "not from the image cache";
  ASSERT_TRUE(runUntil([&] { return out2.done(); }));
  ASSERT_TRUE(out2.image);
  EXPECT_EQ(out2.image->pixelWidth(), 7);
  EXPECT_EQ(server.requestsForPath("/red.png").size(), 2u);
}

TEST_F(ImageLoadingTest, WithoutCallbacksTheViewShowsThePicture) {
  auto view = ui::make<ui::ImageView>();
  net::setImageWithURL(view, url("/blue.png"));
  EXPECT_FALSE(view->image());
  ASSERT_TRUE(runUntil([&] { return view->image() != nullptr; }));
  EXPECT_EQ(view->image()->pixelWidth(), 4);
  EXPECT_EQ(server.lastRequest()->header("Accept"), "image/*");
}

TEST_F(ImageLoadingTest, ANewLoadCancelsTheEarlierOne) {
  auto held = hold("/slow.png");
  auto view = ui::make<ui::ImageView>();
  Outcome slow, fast;
  load(view, "/slow.png", slow);
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  load(view, "/blue.png", fast);
  ASSERT_TRUE(runUntil([&] { return fast.done(); }));
  held->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(fast.successes, 1);
  EXPECT_EQ(slow.successes + slow.failures, 0);
  EXPECT_EQ(fast.image->pixelWidth(), 4);
}

TEST_F(ImageLoadingTest, CancellingOrLosingTheViewCallsNothingBack) {
  auto held = hold("/slow.png");
  Outcome cancelled, lost;
  auto view = ui::make<ui::ImageView>();
  load(view, "/slow.png", cancelled);
  net::cancelImageRequestOperation(view);
  {
    auto gone = ui::make<ui::ImageView>();
    load(gone, "/slow.png", lost);
  }
  held->open();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(cancelled.done());
  EXPECT_FALSE(lost.done());
}

TEST_F(ImageLoadingTest, FailuresReachTheFailureCallbackOnTheMainLoop) {
  struct Row {
    const char* name;
    Reply reply;
    long code;
  };
  const Row rows[] = {
      {"missing", Reply::text("no", 404, "text/plain"), net::kURLErrorBadServerResponse},
      {"not a picture", Reply::text("<html>hi</html>", 200, "text/html"), net::kURLErrorCannotParseResponse},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    server.setReply("/bad.png", r.reply);
    auto view = ui::make<ui::ImageView>();
    auto placeholder = gfx::Image::make(1, 1);
    Outcome out;
    load(view, "/bad.png", out, placeholder);
    ASSERT_TRUE(runUntil([&] { return out.done(); }));
    EXPECT_EQ(out.failures, 1);
    EXPECT_TRUE(out.onMainThread);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, r.code);
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(net::ImageCache::shared()->count(), 0u);
  }
}

TEST_F(ImageLoadingTest, ReplyBytesInTheURLCacheAreDecodedWithoutTheNetwork) {
  net::CachedResponse stored;
  stored.url = url("/kept.png");
  const std::string bytes = png(3, 5);
  stored.data.assign(bytes.begin(), bytes.end());
  net::URLCache::shared()->storeCachedResponse(stored);

  auto view = ui::make<ui::ImageView>();
  Outcome out;
  load(view, "/kept.png", out);
  EXPECT_FALSE(out.done()) << "decoded off the main loop, so after the call";
  ASSERT_TRUE(runUntil([&] { return out.done(); }));
  EXPECT_EQ(out.successes, 1);
  EXPECT_EQ(out.image->pixelHeight(), 5);
  EXPECT_TRUE(server.requests().empty());

  // A network reply lands in the URL cache too.
  Outcome fetched;
  load(view, "/red.png", fetched);
  ASSERT_TRUE(runUntil([&] { return fetched.done(); }));
  EXPECT_TRUE(net::URLCache::shared()->cachedResponseForURL(url("/red.png")));
}

TEST_F(ImageLoadingTest, TheImageCacheIsBoundedInBytes) {
  auto picture = [](int side) { return gfx::Image::make(side, side); };
  net::ImageCache cache(3 * 100 * 100 * 4);
  EXPECT_EQ(net::ImageCache::costOf(*picture(100)), 40000u);
  cache.cacheImage(picture(100), "a");
  cache.cacheImage(picture(100), "b");
  cache.cacheImage(picture(100), "c");
  EXPECT_TRUE(cache.cachedImageForURL("a"));  // a is now the most recently used
  cache.cacheImage(picture(100), "d");
  EXPECT_FALSE(cache.cachedImageForURL("b"));
  EXPECT_TRUE(cache.cachedImageForURL("a"));
  EXPECT_EQ(cache.count(), 3u);
  EXPECT_EQ(cache.totalCost(), 120000u);
  cache.cacheImage(picture(200), "huge");
  EXPECT_FALSE(cache.cachedImageForURL("huge"));
  EXPECT_EQ(cache.count(), 3u);
  cache.setCapacity(40000);
  EXPECT_EQ(cache.count(), 1u);

  auto animated = gfx::Image::animatedImage({picture(10), picture(10)}, {0.1, 0.1});
  EXPECT_EQ(net::ImageCache::costOf(*animated), 3u * 400u);
}

// Pictures without a view: fetched every time, decoded off the main loop,
// no cache asked or filled.
TEST_F(ImageLoadingTest, APictureWithoutAViewIsFetchedEveryTimeAndNeverCached) {
  const auto gif = testing_support::writePlainGif(4, 3, 3);
  server.setReply("/anim.gif", Reply::text(std::string(gif.begin(), gif.end()), 200, "image/gif"));
  struct Row {
    const char* name;
    std::string path;
    int frames;  // 0: a still picture; -1: no picture
    long code;
  };
  const Row rows[] = {
      {"still", "/red.png", 0, 0},
      {"animated keeps every frame", "/anim.gif", 3, 0},
      {"missing", "/none.png", -1, net::kURLErrorBadServerResponse},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    for (int round = 0; round < 2; ++round) {
      std::shared_ptr<gfx::Image> image;
      std::optional<fnd::Error> error;
      bool done = false, onMain = false;
      net::loadImageWithURLRequest(net::imageRequestWithURL(url(r.path)),
                                   [&](std::shared_ptr<gfx::Image> i, const std::optional<fnd::Error>& e) {
                                     image = std::move(i);
                                     error = e;
                                     done = true;
                                     onMain = fnd::RunLoop::main().isMainThread();
                                   });
      EXPECT_FALSE(done) << "the result comes later, on the main loop";
      ASSERT_TRUE(runUntil([&] { return done; }));
      EXPECT_TRUE(onMain);
      if (r.frames < 0) {
        EXPECT_FALSE(image);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, r.code);
      } else {
        ASSERT_TRUE(image);
        EXPECT_FALSE(error);
        EXPECT_EQ(image->images().size(), static_cast<std::size_t>(r.frames));
      }
    }
    EXPECT_EQ(server.requestsForPath(r.path).size(), 2u) << "fetched on every call";
    EXPECT_FALSE(net::URLCache::shared()->cachedResponseForURL(url(r.path)));
    EXPECT_EQ(net::ImageCache::shared()->count(), 0u);
  }
}

}  // namespace
