#pragma once
// The local stub backend as builder host and as every video site the
// extraction reads, and a recorder of the one outcome of an extraction.
#include <memory>
#include <optional>

#include "devserver/VideoSiteStubs.h"
#include "fnd/Bundle.h"
#include "fnd/Dictionary.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Extractors/DWVideoURLExtractionOperation.h"
#include "support/InfoSettings.h"

namespace testing_support {

class ExtractionTest : public BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    sites = std::make_unique<devserver::VideoSiteStubs>(server);
    testing_support::applyInfoSettings(sites->infoSettings());
  }
  void TearDown() override {
    sites.reset();
    BackendTest::TearDown();
  }

  // Every call an extraction made, and where.
  struct Outcome {
    int calls = 0;
    bool offMain = false;
    std::optional<fnd::Dictionary> result;
    std::optional<fnd::Error> error;
    std::string text(const char* key) const {
      auto v = result ? result->value<std::string>(key) : std::nullopt;
      return v.value_or("(none)");
    }
  };
  std::shared_ptr<Outcome> outcome() { return std::make_shared<Outcome>(); }
  static DWVideoURLExtractionOperation::Success success(const std::shared_ptr<Outcome>& o) {
    return [o](const fnd::Dictionary& result) {
      ++o->calls;
      o->offMain |= !fnd::RunLoop::main().isMainThread();
      o->result = result;
    };
  }
  static DWVideoURLExtractionOperation::Failure failure(const std::shared_ptr<Outcome>& o) {
    return [o](const fnd::Error& error) {
      ++o->calls;
      o->offMain |= !fnd::RunLoop::main().isMainThread();
      o->error = error;
    };
  }
  // Waits for the first call, then until nothing is in flight any more, so
  // that a second call would show.
  void finish(const std::shared_ptr<Outcome>& o) {
    EXPECT_TRUE(runUntil([&] { return o->calls > 0; }));
    EXPECT_TRUE(settle());
  }

  static std::shared_ptr<DWVideo> video(std::optional<std::string> sourceType, std::optional<std::string> remoteID,
                                        std::optional<std::string> url = std::nullopt) {
    auto v = std::make_shared<DWVideo>();
    v->setSourceType(std::move(sourceType));
    v->setRemoteId(std::move(remoteID));
    v->setUrl(std::move(url));
    return v;
  }

  std::unique_ptr<devserver::VideoSiteStubs> sites;
};

}  // namespace testing_support
