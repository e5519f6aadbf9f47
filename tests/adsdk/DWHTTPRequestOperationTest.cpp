// The ad SDK's request operations: one send, retries counted on the request
// object, and the network word.
#include "adsdk/DWHTTPRequestOperation.h"

#include <atomic>

#include "AdSDKTest.h"
#include "adsdk/Reachability+NetworkType.h"

namespace {

using namespace adsdk_test;

// Fixture whose helpers all work on the "/pixel" path, so sent() counts only the sends these tests
// make, retries included.
class DWHTTPRequestOperationTest : public AdSDKTest {
protected:
  // "/pixel" fails (500) `failures` times, then answers "ok".
  void failFirst(int failures) {
    // The counter is shared by every copy of the handler, so one count lasts across calls;
    // fetch_sub returns the old value, so with failures = 2 the replies are 500 (old 2), 500 (old
    // 1), then "ok" (old 0) and "ok" from then on.
    auto left = std::make_shared<std::atomic<int>>(failures);
    server.setHandler("/pixel", [left](const RecordedRequest&) {
      if (left->fetch_sub(1) > 0) return Reply::text("no", 500);
      return Reply::text("ok");
    });
  }
  // Each call makes a new request object with no retry count yet; a test that needs one count
  // across starts keeps the returned pointer.
  DWURLRequestPtr pixelRequest() {
    auto r = std::make_shared<net::URLRequest>();
    r->url = server.baseURL() + "/pixel";
    return r;
  }
  // Counts what the server recorded for "/pixel"; server.clearRequests() sets it back to zero.
  std::size_t sent() const { return server.requestsForPath("/pixel").size(); }

  // One record shared by a test's success and failure callbacks; status stays 0 when a callback
  // gets no response.
  struct Heard {
    int successes = 0, failures = 0;
    std::string body;
    int status = 0;
    std::optional<fnd::Error> error;
  };
  // The callback copies the body bytes into a string, so tests can compare the body with text.
  DWHTTPRequestOperation::Success success(const std::shared_ptr<Heard>& h) {
    return [h](const DWURLRequestPtr&, const std::optional<net::HTTPURLResponse>& response, const fnd::Data& body) {
      ++h->successes;
      h->body.assign(body.begin(), body.end());
      h->status = response ? response->statusCode : 0;
    };
  }
  // Each call overwrites the error and status, so after several retries the record holds the last
  // failure's values.
  DWHTTPRequestOperation::Failure failure(const std::shared_ptr<Heard>& h) {
    return [h](const DWURLRequestPtr&, const std::optional<net::HTTPURLResponse>& response, const fnd::Error& e) {
      ++h->failures;
      h->error = e;
      h->status = response ? response->statusCode : 0;
    };
  }
};

// A plain start has no retries: the first 500 reaches the failure callback once, and the request
// is not sent again.
TEST_F(DWHTTPRequestOperationTest, OneSendHandsOverTheBodyOrTheError) {
  failFirst(1);
  auto heard = std::make_shared<Heard>();
  auto request = pixelRequest();
  auto op = DWHTTPRequestOperation::startOperationWithRequestSuccessFailure(request, success(heard), failure(heard));
  ASSERT_TRUE(op);
  // The started operation hands back the very request object it was given.
  EXPECT_EQ(op->urlRequest(), request);
  ASSERT_TRUE(settle());
  EXPECT_EQ(heard->failures, 1);
  EXPECT_EQ(heard->status, 500);
  EXPECT_EQ(sent(), 1u);  // never sent again

  // failFirst(1) has used up its one failure, so this second operation gets "ok" with 200; the
  // same record collects both runs.
  DWHTTPRequestOperation::startOperationWithRequestSuccessFailure(pixelRequest(), success(heard), failure(heard));
  ASSERT_TRUE(settle());
  EXPECT_EQ(heard->successes, 1);
  EXPECT_EQ(heard->body, "ok");
  EXPECT_EQ(heard->status, 200);
  // A null request gives no operation at all.
  EXPECT_FALSE(DWHTTPRequestOperation::startOperationWithRequestSuccessFailure(nullptr, nullptr, nullptr));
}

// Sends, callbacks and the retry count stored on the request, for each retry limit and each number
// of server failures.
TEST_F(DWHTTPRequestOperationTest, RetryTable) {
  struct Row {
    const char* name;
    long timesRetry;
    int serverFailures;
    bool withFailure;
    std::size_t sends;
    int successes, failures;
    long timesRetried;
  };
  // Traced: 100 failures with 3 retries give 1 + 3 = 4 sends and one failure call; 2 failures give
  // fail, fail, "ok", so 3 sends and a count of 2; without a failure callback the request is not
  // retried, so only 1 send.
  const Row rows[] = {
      {"fails every time, 3 retries", 3, 100, true, 4, 0, 1, 3},
      {"no retry", 0, 100, true, 1, 0, 1, 0},
      {"two failures, then success", 3, 2, true, 3, 1, 0, 2},
      {"no failure callback: not sent again", 3, 100, false, 1, 0, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Forgets the earlier rows' sends and installs a fresh failure counter for this row.
    server.clearRequests();
    failFirst(row.serverFailures);
    auto heard = std::make_shared<Heard>();
    auto request = pixelRequest();
    DWHTTPRequestOperation::startOperationWithRequestTimesRetrySuccessFailure(
        request, row.timesRetry, success(heard), row.withFailure ? failure(heard) : nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent(), row.sends);
    EXPECT_EQ(heard->successes, row.successes);
    EXPECT_EQ(heard->failures, row.failures);
    EXPECT_EQ(timesRetried(*request), row.timesRetried);
    // The failure callback runs once, after the last allowed retry, with that send's 500 response.
    if (row.failures) {
      ASSERT_TRUE(heard->error);
      EXPECT_EQ(heard->status, 500);  // the last failure's response
    }
  }
}

TEST_F(DWHTTPRequestOperationTest, TheCountStaysWithTheRequestObject) {
  auto request = pixelRequest();
  EXPECT_EQ(timesRetried(*request), 0);
  // Reading the count of a new request stores 0 under timesRetriedKey in its properties.
  EXPECT_EQ(request->properties.at(timesRetriedKey), 0);  // reading stored it

  failFirst(100);
  auto heard = std::make_shared<Heard>();
  DWHTTPRequestOperation::startOperationWithRequestTimesRetrySuccessFailure(request, 3, success(heard),
                                                                            failure(heard));
  ASSERT_TRUE(settle());
  // Three retries on a server that keeps failing: 1 + 3 = 4 sends, and the count ends at 3.
  EXPECT_EQ(sent(), 4u);
  // Started again later, the same request object goes on from its count.
  DWHTTPRequestOperation::startOperationWithRequestTimesRetrySuccessFailure(request, 3, success(heard),
                                                                            failure(heard));
  ASSERT_TRUE(settle());
  // The count is already at the limit of 3, so the second start sends once (4 + 1 = 5) and fails
  // at once, the second failure call overall.
  EXPECT_EQ(sent(), 5u);
  EXPECT_EQ(heard->failures, 2);
  // The count can also be written directly; the next read returns the value set.
  setTimesRetried(*request, 1);
  EXPECT_EQ(timesRetried(*request), 1);
}

// Each reachability status maps to one network word: WWAN gives "c", WiFi gives "w", and both
// NotReachable and Unknown give "u".
TEST_F(DWHTTPRequestOperationTest, NetworkTypeOfTheReachabilityMonitor) {
  struct Row {
    net::ReachabilityStatus status;
    const char* word;
  };
  const Row rows[] = {{net::ReachabilityStatus::ReachableViaWWAN, "c"},
                      {net::ReachabilityStatus::ReachableViaWiFi, "w"},
                      {net::ReachabilityStatus::NotReachable, "u"},
                      {net::ReachabilityStatus::Unknown, "u"}};
  for (const auto& row : rows) {
    // Each row installs a monitor with the row's status before the word is read.
    net::ManualReachability::install(row.status);
    // Read at once, without waiting for the monitor's first report.
    EXPECT_EQ(getNetworkType(*net::Reachability::forInternetConnection()), row.word) << row.word;
  }
  // A started monitor answers with what it reported last.
  net::ManualReachability::install(net::ReachabilityStatus::ReachableViaWiFi);
  auto monitor = net::Reachability::forInternetConnection();
  monitor->startNotifier();
  // Lets the started notifier deliver its first report before the status is changed.
  runUntilIdle();
  // The change to WWAN is then read as "c" by the same monitor.
  net::ManualReachability::setStatus(net::ReachabilityStatus::ReachableViaWWAN);
  EXPECT_EQ(getNetworkType(*monitor), "c");
}

}  // namespace
