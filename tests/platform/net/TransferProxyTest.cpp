// A proxy named in the environment carries every transfer but those to the
// hosts the loopback check accepts: those go straight to the loopback
// address, and a name the check refuses ("localhost.", which the transfer
// asks the name server for) goes by the proxy as any other host does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "devserver/StubServer.h"
#include "net/Fetch.h"
#include "net/URL.h"
#include "support/PlatformTest.h"
#include "support/SiteNames.h"

namespace {

// An environment variable set for the test's length, and put back after.
class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  const char* name_;
  std::optional<std::string> old_;
};

class TransferProxyTest : public testing_support::PlatformTest {};

TEST_F(TransferProxyTest, EveryLoopbackHostBypassesTheProxyAndNoOtherDoes) {
  devserver::StubServer home;
  devserver::StubServer proxy;
  ASSERT_TRUE(home.start());
  ASSERT_TRUE(proxy.start());
  home.setReply("/x", devserver::Reply::text("home"));
  const std::string port = std::to_string(home.port());
  // libcurl reads the proxy of an http address from "http_proxy" (lower
  // case only) when the transfer starts.
  ScopedEnvironment httpProxy("http_proxy", proxy.baseURL());

  struct Case {
    std::string address;
    bool byProxy;
    bool reachesHome;  // the stub on 127.0.0.1 answers it directly
  };
  for (const Case& c : std::vector<Case>{
           {"http://127.0.0.1:" + port + "/x", false, true},
           {"http://localhost:" + port + "/x", false, true},
           {"http://LOCALHOST:" + port + "/x", false, true},
           {"http://" + std::string(testing_support::kSiteWebHost) + ":" + port + "/x", false, true},
           {"http://" + std::string(testing_support::kLookAlikeHost) + ":" + port + "/x", false, true},
           // Loopback addresses where nothing listens: refused directly.
           {"http://127.0.0.2:" + port + "/x", false, false},
           {"http://127.255.0.9:" + port + "/x", false, false},
           {"http://[::1]:9/x", false, false},
           // Not loopback by the check: by the proxy, as every other host.
           {"http://localhost.:" + port + "/x", true, false},
           {"http://" + std::string(testing_support::kSiteWebHost) + ".:" + port + "/x", true, false},
           {"http://tidewater.example/x", true, false},
           {"http://128.0.0.1:" + port + "/x", true, false},
       }) {
    SCOPED_TRACE(c.address);
    const auto url = net::URL::parse(c.address);
    ASSERT_TRUE(url);
    ASSERT_EQ(net::isLoopbackHost(url->host), !c.byProxy);
    home.clearRequests();
    proxy.clearRequests();
    net::URLRequest request;
    request.url = c.address;
    std::optional<net::FetchResult> result;
    net::fetch(request, [&](const net::FetchResult& r) { result = r; });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    const auto asked = proxy.requests();
    EXPECT_EQ(asked.size(), c.byProxy ? 1u : 0u);
    if (c.byProxy && asked.size() == 1) {
      EXPECT_EQ(asked[0].target, url->absoluteString());
    }
    EXPECT_EQ(home.requests().size(), c.reachesHome ? 1u : 0u);
    if (c.reachesHome) {
      EXPECT_TRUE(result->succeeded()) << (result->error ? result->error->localizedDescription : "");
      EXPECT_EQ(std::string(result->body.begin(), result->body.end()), "home");
    }
  }
  home.stop();
  proxy.stop();
}

}  // namespace
